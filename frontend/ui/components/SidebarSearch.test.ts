import { fireEvent, render } from '@testing-library/svelte';
import { tick } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import SidebarSearch from './SidebarSearch.svelte';

function search(value: string) {
  const onClear = vi.fn();
  const view = render(SidebarSearch, { label: 'Search vault', value, onClear });
  const input = view.getByRole('searchbox', { name: 'Search vault' }) as HTMLInputElement;
  const clearButton = () => view.queryByRole('button', { name: 'Clear search vault' });
  return { ...view, input, clearButton, onClear };
}

describe('SidebarSearch', () => {
  it('names the region and the input, with the default placeholder', () => {
    const { getByRole, input, clearButton } = search('');
    expect(getByRole('search', { name: 'Search vault' })).toBeTruthy();
    expect([input.placeholder, input.type, clearButton()]).toEqual(['Search…', 'search', null]);
  });

  it('the clear button empties the field, reports it and puts the focus back', async () => {
    const { input, clearButton, onClear } = search('mail');
    await fireEvent.click(clearButton()!);
    expect([input.value, onClear.mock.calls.length, document.activeElement, clearButton()]).toEqual(['', 1, input, null]);
  });

  it.each([
    ['with text, Escape clears and goes no further', 'mail', true, ''],
    ['empty, Escape is left alone', '', false, ''],
  ])('%s', async (_, value, handled, after) => {
    const { input, onClear } = search(value);
    const outside = vi.fn();
    window.addEventListener('keydown', outside);
    const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    input.dispatchEvent(event);
    window.removeEventListener('keydown', outside);
    await tick();
    expect([event.defaultPrevented, outside.mock.calls.length === 0, onClear.mock.calls.length, input.value]).toEqual([
      handled,
      handled,
      handled ? 1 : 0,
      after,
    ]);
  });
});
