import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, test, vi } from 'vitest';
import type { MenuItem } from './entry-menu.ts';
import EntryOptionsMenu from './EntryOptionsMenu.svelte';

function items(run = vi.fn()): MenuItem[] {
  return [
    { label: 'One', icon: 'pencil', run: () => run('One') },
    { label: 'Off', icon: 'link', disabled: true, run: () => run('Off') },
    { label: 'Two', icon: 'copy', run: () => run('Two') },
    { label: 'Three', icon: 'trash', danger: true, run: () => run('Three') },
  ];
}

const trigger = () => screen.getByRole('button', { name: 'Entry options' });
const focused = () => document.activeElement?.textContent?.trim();
const menu = () => screen.queryByRole('menu');

describe('entry options menu', () => {
  test.each([
    ['ArrowDown', 'One'],
    ['ArrowUp', 'Three'],
  ])('%s on the trigger opens it on %s', async (key, first) => {
    render(EntryOptionsMenu, { items: items() });
    await fireEvent.keyDown(trigger(), { key });
    expect([trigger().getAttribute('aria-expanded'), focused()]).toEqual(['true', first]);
  });

  test('arrows, Home and End skip disabled items and wrap', async () => {
    render(EntryOptionsMenu, { items: items() });
    await fireEvent.click(trigger());
    const seen = [focused()];
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'End', 'Home']) {
      await fireEvent.keyDown(document.activeElement!, { key });
      seen.push(focused());
    }
    expect(seen).toEqual(['One', 'Two', 'Three', 'One', 'Three', 'Three', 'One']);
  });

  test('Escape closes without reaching the page and gives the focus back to the trigger', async () => {
    const outer = vi.fn();
    window.addEventListener('keydown', outer);
    render(EntryOptionsMenu, { items: items() });
    await fireEvent.click(trigger());
    await fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    window.removeEventListener('keydown', outer);
    expect([menu(), document.activeElement, outer.mock.calls.length]).toEqual([null, trigger(), 0]);
  });

  test('an item closes the menu, focuses the trigger, then runs', async () => {
    const run = vi.fn();
    render(EntryOptionsMenu, { items: items(run) });
    await fireEvent.click(trigger());
    expect(screen.getByRole('menuitem', { name: 'Three' }).className).toContain('danger');
    expect(screen.getByRole<HTMLButtonElement>('menuitem', { name: 'Off' }).disabled).toBe(true);
    await fireEvent.click(screen.getByRole('menuitem', { name: 'Two' }));
    expect([run.mock.calls, menu(), document.activeElement]).toEqual([[['Two']], null, trigger()]);
  });

  test('a press outside and the disabled flag close it', async () => {
    const { rerender } = render(EntryOptionsMenu, { items: items() });
    await fireEvent.click(trigger());
    await fireEvent.pointerDown(document.body);
    expect(menu()).toBeNull();
    await fireEvent.click(trigger());
    await rerender({ disabled: true });
    expect([menu(), (trigger() as HTMLButtonElement).disabled]).toEqual([null, true]);
  });
});
