import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterAll, beforeAll, describe, expect, test, vi } from 'vitest';
import { draftMessages, newEntryDraft, saveDraftAction, type VaultEntry } from '../../vault/index.ts';
import { testEntry } from '../state/test-entries.ts';
import { key, prepareRecord, settle, unlockedFrame, type Harness } from '../state/test-support.ts';
import AppFrame from './AppFrame.svelte';
import QuickSearch from './QuickSearch.svelte';

vi.setConfig({ testTimeout: 30_000 });

// jsdom has no modal dialogs and no scrolling; these stand in for the platform's.
const platform = {
  showModal: HTMLDialogElement.prototype.showModal,
  close: HTMLDialogElement.prototype.close,
  scrollIntoView: Element.prototype.scrollIntoView,
};

beforeAll(() => {
  HTMLDialogElement.prototype.showModal = function (this: HTMLDialogElement) {
    this.open = true;
  };
  HTMLDialogElement.prototype.close = function (this: HTMLDialogElement) {
    if (!this.open) return;
    this.open = false;
    setTimeout(() => this.dispatchEvent(new Event('close')));
  };
  Element.prototype.scrollIntoView = () => undefined;
});

afterAll(() => Object.assign(HTMLDialogElement.prototype, { showModal: platform.showModal, close: platform.close }));
afterAll(() => Object.assign(Element.prototype, { scrollIntoView: platform.scrollIntoView }));

const entry = (title: string, change: Partial<VaultEntry> = {}) => testEntry(`id-${title}`, { title, ...change });

const input = () => screen.getByRole('combobox', { name: 'Search passwords' });
const activeId = () => input().getAttribute('aria-activedescendant');
const selectedIds = () => [...document.querySelectorAll('[role="option"][aria-selected="true"]')].map((option) => option.id);
const emptyLines = () => [...document.querySelectorAll('.search-empty p')].map((line) => line.textContent);
const press = (target: Element, init: KeyboardEventInit) => fireEvent.keyDown(target, init);

function renderSearch(entries: VaultEntry[], hideUsernames = false) {
  const onSelect = vi.fn((_id: string) => '');
  const onClose = vi.fn();
  const view = render(QuickSearch, { entries, hideUsernames, onSelect, onClose });
  return { ...view, onSelect, onClose };
}

describe('the active result', () => {
  const three = [entry('Charlie'), entry('Alpha', { username: 'ada' }), entry('Bravo', { website: 'https://b.example' })];

  test('follows the arrows with wrapping, and the input names it', async () => {
    renderSearch(three);
    const seen: (string | null)[][] = [];
    const note = () => seen.push([activeId(), ...selectedIds()]);
    note();
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp']) {
      await press(input(), { key });
      note();
    }
    expect(seen).toEqual([
      ['vault-result-0', 'vault-result-0'],
      ['vault-result-1', 'vault-result-1'],
      ['vault-result-2', 'vault-result-2'],
      ['vault-result-0', 'vault-result-0'],
      ['vault-result-2', 'vault-result-2'],
    ]);
  });

  test('returns to the first result when the query or the scope changes, and is named only while there are results', async () => {
    renderSearch(three);
    await press(input(), { key: 'ArrowUp' });
    await fireEvent.input(input(), { target: { value: 'a' } });
    const afterQuery = activeId();
    await press(input(), { key: 'ArrowDown' });
    await fireEvent.click(screen.getByRole('button', { name: 'Bookmarks' }));
    expect([afterQuery, input().hasAttribute('aria-activedescendant'), document.activeElement === input()]).toEqual([
      'vault-result-0',
      false,
      true,
    ]);
  });

  test('is left alone while an input method composes', async () => {
    const { onSelect } = renderSearch(three);
    await press(input(), { key: 'ArrowDown', isComposing: true });
    await press(input(), { key: 'Enter', isComposing: true });
    expect([activeId(), onSelect.mock.calls.length]).toEqual(['vault-result-0', 0]);
  });

  test('opens with Enter by its id; Enter without results does nothing', async () => {
    const { onSelect } = renderSearch(three);
    await press(input(), { key: 'ArrowDown' });
    await press(input(), { key: 'Enter' });
    await fireEvent.input(input(), { target: { value: 'nothing like it' } });
    await press(input(), { key: 'Enter' });
    expect(onSelect.mock.calls).toEqual([['id-Bravo']]);
  });

  test('among 10,000 results only a window is drawn, and the one named is always drawn', async () => {
    const many = Array.from({ length: 10_000 }, (_, i) => entry(`Item ${i}`));
    renderSearch(many);
    const drawnAtStart = document.querySelectorAll('[role="option"]').length;
    await press(input(), { key: 'ArrowUp' });
    expect([
      screen.getByText('10000 results') !== null,
      drawnAtStart < 50,
      activeId(),
      document.querySelector('#vault-result-9999 .search-result-text')?.textContent?.trim(),
      document.querySelectorAll('[role="option"]').length < 50,
    ]).toEqual([true, true, 'vault-result-9999', 'Item 9999', true]);
  });
});

describe('the contents', () => {
  test('each result shows its title, second line and marks; counts and empty states follow scope and query', async () => {
    renderSearch(
      [
        entry('Mail', { username: 'ada', website: 'https://mail.example', favorite: true }),
        entry('Bank', { website: 'https://bank.example' }),
        entry('Old', { deleted: true }),
      ],
      true,
    );
    const rows = () =>
      [...document.querySelectorAll('[role="option"]')].map((option) => [
        [...option.querySelectorAll('.search-result-text > span')].map((line) => line.textContent),
        option.querySelectorAll('svg').length,
      ]);
    const count = () => document.querySelector('.search-count')?.textContent;
    const scopes = within(screen.getByRole('group', { name: 'Search scope' }));
    expect([rows(), count(), scopes.getAllByRole('button').map((b) => [b.textContent, b.getAttribute('aria-pressed')])]).toEqual([
      [
        [['Bank', 'https://bank.example'], 2],
        [['Mail', 'https://mail.example'], 3],
      ],
      '2 results',
      [
        ['All items', 'true'],
        ['Bookmarks', 'false'],
        ['Archive', 'false'],
        ['Trash', 'false'],
      ],
    ]);
    await fireEvent.click(scopes.getByRole('button', { name: 'Trash' }));
    const trash = [rows(), count()];
    await fireEvent.input(input(), { target: { value: ' ' } });
    const spaces = [rows().length, document.querySelector('.search-empty')];
    await fireEvent.click(scopes.getByRole('button', { name: 'Archive' }));
    const typed = emptyLines();
    await fireEvent.input(input(), { target: { value: '' } });
    expect([trash, spaces, typed, emptyLines(), count()]).toEqual([
      [[[['Old'], 2]], '1 result'],
      [1, null],
      ['No matching entries', 'Try another name, username or website.'],
      ['No entries yet', 'Your saved entries will appear here.'],
      '0 results',
    ]);
  });
});

describe('the focus', () => {
  test('stays inside the dialog: Tab on the last control goes to the input, Shift+Tab on the input to the last', async () => {
    renderSearch([entry('Alpha')]);
    const trash = screen.getByRole('button', { name: 'Trash' });
    trash.focus();
    const forward = await press(trash, { key: 'Tab' });
    const wrappedForward = document.activeElement === input();
    const backward = await press(input(), { key: 'Tab', shiftKey: true });
    const wrappedBackward = document.activeElement === trash;
    // In between the platform moves the focus itself.
    const close = screen.getByRole('button', { name: 'Close search' });
    close.focus();
    const inside = await press(close, { key: 'Tab' });
    expect([forward, wrappedForward, backward, wrappedBackward, inside]).toEqual([false, true, false, true, true]);
  });

  test('leaves the results out of the tab order, with no control nested in an option', () => {
    renderSearch([entry('Alpha')]);
    expect(document.querySelectorAll('#vault-search-results :is(button, input, a, [tabindex])')).toHaveLength(0);
  });
});

describe('inside the frame', () => {
  let record: string;
  const ids: Record<string, string> = {};

  beforeAll(async () => {
    record = await prepareRecord(async (keeper) => {
      for (const [title, change] of [
        ['Mail', {}],
        ['Shelved', { archived: true }],
      ] as const) {
        const draft = newEntryDraft(null);
        Object.assign(draft.entry, { title, ...change });
        ids[title] = draft.entry.id;
        await keeper.dispatch(saveDraftAction(draft));
      }
    });
  }, 30_000);

  async function mounted(): Promise<Harness> {
    const harness = await unlockedFrame(record);
    render(AppFrame, { frame: harness.frame });
    await settle();
    return harness;
  }

  const dialog = () => document.querySelector('dialog.search-cover');
  const ctrl = (k: string) => key({ key: k, ctrlKey: true });

  test.each([
    ['Escape', async () => press(input(), { key: 'Escape' })],
    ['the close button', async () => fireEvent.click(screen.getByRole('button', { name: 'Close search' }))],
    ['a press on the dimmed area', async () => fireEvent.pointerDown(dialog()!)],
    ['the platform cancel', async () => fireEvent(dialog()!, new Event('cancel', { cancelable: true }))],
    // the platform may close a modal dialog without asking first
    ['the platform closing it outright', async () => (dialog() as HTMLDialogElement).close()],
    ['a chosen result', async () => press(input(), { key: 'Enter' })],
    ['Ctrl+K', async (harness: Harness) => harness.win.dispatchEvent(ctrl('k'))],
  ])('closed by %s, the dialog leaves and Ctrl+N works again', async (_, closeIt) => {
    const harness = await mounted();
    harness.win.dispatchEvent(ctrl('k'));
    await tick();
    const shown = dialog() !== null;
    const newWhileOpen = ctrl('n');
    harness.win.dispatchEvent(newWhileOpen);
    await closeIt(harness);
    await settle();
    const closed = [dialog(), harness.frame.panels.quickSearchOpen];
    harness.win.dispatchEvent(ctrl('n'));
    expect([shown, newWhileOpen.defaultPrevented, closed, harness.frame.draft.editing]).toEqual([true, true, [null, false], true]);
  });

  test('a press inside the panel does not close it', async () => {
    const harness = await mounted();
    harness.frame.panels.openQuickSearch();
    await tick();
    await fireEvent.pointerDown(document.querySelector('.search-panel')!);
    expect(dialog()).not.toBeNull();
  });

  test('a chosen archived entry opens in the Archive', async () => {
    const harness = await mounted();
    harness.frame.panels.openQuickSearch();
    await tick();
    await fireEvent.click(within(dialog() as HTMLElement).getByRole('button', { name: 'Archive' }));
    await fireEvent.click(screen.getByText('Shelved'));
    await settle();
    expect([dialog(), harness.frame.selection.selectedId, harness.frame.list.currentView]).toEqual([null, ids.Shelved, 'archive']);
  });

  test('a refused result shows why inside the dialog, which stays open until the query changes', async () => {
    const harness = await mounted();
    harness.frame.editor.newEntry();
    harness.frame.panels.openQuickSearch();
    await tick();
    await press(input(), { key: 'Enter' });
    const refused = [screen.getByRole('alert').textContent, dialog() !== null, harness.frame.selection.selectedId];
    await fireEvent.input(input(), { target: { value: 'm' } });
    expect([refused, screen.queryByRole('alert')]).toEqual([[draftMessages.editBeforeOpening, true, ''], null]);
  });

  test('gives the focus back to where it was', async () => {
    await mounted();
    const searchButton = screen.getByRole('button', { name: 'Search vault' });
    searchButton.focus();
    await fireEvent.click(searchButton);
    const inInput = document.activeElement === input();
    await press(input(), { key: 'Escape' });
    await settle();
    expect([inInput, document.activeElement === searchButton]).toEqual([true, true]);
  });
});
