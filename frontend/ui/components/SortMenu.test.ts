import { fireEvent, render } from '@testing-library/svelte';
import { tick } from 'svelte';
import { describe, expect, it } from 'vitest';
import type { SortKey } from '../state/index.ts';
import SortMenu from './SortMenu.svelte';

function sortMenu(value: SortKey = 'updated') {
  const view = render(SortMenu, { value });
  const trigger = view.getByRole('button', { name: /^Sort entries/ });
  const items = () => view.queryAllByRole('menuitemradio');
  const focusedLabel = () => document.activeElement?.textContent?.trim();
  return { ...view, trigger, items, focusedLabel };
}

describe('SortMenu', () => {
  it('shows every order with the current one checked and the only one in the tab order', async () => {
    const { trigger, items, getByRole } = sortMenu();
    expect(trigger.getAttribute('aria-expanded')).toBe('false');
    expect(trigger.textContent?.trim()).toBe('Last modified');
    // A screen reader hears the order in force with the button's name; a menu button would be read as a combo box.
    expect([trigger.getAttribute('aria-label'), trigger.hasAttribute('aria-haspopup')]).toEqual(['Sort entries: Last modified', false]);
    await fireEvent.click(trigger);
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    expect(getByRole('menu', { name: 'Sort entries' }).tabIndex).toBe(-1);
    expect(items().map((item) => [item.textContent?.trim(), item.getAttribute('aria-checked'), item.tabIndex])).toEqual([
      ['Name, A–Z', 'false', -1],
      ['Name, Z–A', 'false', -1],
      ['Last modified', 'true', 0],
      ['Newest created', 'false', -1],
      ['Oldest created', 'false', -1],
    ]);
    expect(items()[2]!.querySelector('svg')).not.toBeNull();
  });

  it.each([
    ['ArrowDown', 'Last modified'],
    ['ArrowUp', 'Last modified'],
  ])('%s on the trigger opens on the current order', async (key, focused) => {
    const { trigger, focusedLabel } = sortMenu();
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    trigger.dispatchEvent(event);
    await tick();
    await tick();
    expect([event.defaultPrevented, focusedLabel()]).toEqual([true, focused]);
  });

  it.each([
    [['ArrowDown'], 'Newest created'],
    [['ArrowDown', 'ArrowDown', 'ArrowDown'], 'Name, A–Z'],
    [['ArrowUp', 'ArrowUp', 'ArrowUp'], 'Oldest created'],
    [['End'], 'Oldest created'],
    [['Home'], 'Name, A–Z'],
  ])('%j in the menu focuses %s', async (keys, focused) => {
    const { trigger, focusedLabel } = sortMenu();
    await fireEvent.click(trigger);
    await tick();
    for (const key of keys) {
      const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
      document.activeElement!.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(true);
    }
    expect(focusedLabel()).toBe(focused);
  });

  it('Escape closes the menu and gives the focus back to the trigger', async () => {
    const { trigger, items } = sortMenu();
    await fireEvent.click(trigger);
    await tick();
    await fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect([items().length, document.activeElement]).toEqual([0, trigger]);
  });

  it('a chosen order becomes the current one; the menu closes onto the trigger', async () => {
    const { trigger, items } = sortMenu();
    await fireEvent.click(trigger);
    await fireEvent.click(items()[0]!);
    expect([items().length, document.activeElement, trigger.textContent?.trim()]).toEqual([0, trigger, 'Name, A–Z']);
    await fireEvent.click(trigger);
    expect(items()[0]!.getAttribute('aria-checked')).toBe('true');
  });

  it.each([
    ['a second click on the trigger', (trigger: HTMLElement) => fireEvent.click(trigger)],
    ['a press outside', () => fireEvent.pointerDown(document.body)],
    ['the focus moving outside', (trigger: HTMLElement) => fireEvent.focusOut(trigger, { relatedTarget: document.body })],
  ])('%s closes the menu', async (_, act) => {
    const { trigger, items } = sortMenu();
    await fireEvent.click(trigger);
    await tick();
    await act(trigger);
    expect(items()).toHaveLength(0);
  });

  it('a press inside the menu keeps it open', async () => {
    const { trigger, items } = sortMenu();
    await fireEvent.click(trigger);
    await fireEvent.pointerDown(items()[1]!);
    expect(items()).toHaveLength(5);
  });
});
