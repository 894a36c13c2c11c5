import { beforeAll, describe, expect, test, vi } from 'vitest';
import { draftMessages, newEntryDraft, saveDraftAction, type VaultEntry } from '../../vault/index.ts';
import { frameMessages, type FrameState } from './index.ts';
import { key, prepareRecord, settle, unlockedFrame, type Harness } from './test-support.ts';

// Each unlock derives a key (some 0.3 s); the record itself is prepared once.
vi.setConfig({ testTimeout: 30_000 });

let record: string;
const ids: Record<'active' | 'archived' | 'trashed' | 'card', string> = { active: '', archived: '', trashed: '', card: '' };

beforeAll(async () => {
  record = await prepareRecord(async (keeper) => {
    const put = async (name: keyof typeof ids, kind: string | null, change: Partial<VaultEntry>) => {
      const draft = newEntryDraft(kind);
      Object.assign(draft.entry, { title: name, ...change });
      ids[name] = draft.entry.id;
      await keeper.dispatch(saveDraftAction(draft));
    };
    await put('active', null, { username: 'alice', password: 'first' });
    await put('archived', null, { archived: true });
    await put('trashed', null, { deleted: true });
    await put('card', 'card', {});
  });
}, 30_000);

async function open(): Promise<Harness> {
  return unlockedFrame(record);
}

describe('guards while a draft has unsaved changes', () => {
  test.each([
    ['selectCategory', (f: FrameState) => f.selectCategory('favorites'), draftMessages.editFirst],
    ['selectEntry', (f: FrameState) => f.selectEntry(ids.active), draftMessages.editBeforeOpening],
    ['newEntry', (f: FrameState) => f.newEntry('card'), draftMessages.editFirst],
    ['editSelected', (f: FrameState) => f.editSelected(), draftMessages.editFirst],
    ['openRestoreDialog', (f: FrameState) => f.openRestoreDialog(), frameMessages.editBeforeRestoring],
  ])('%s is refused even for an untouched new draft, and the pane is shown', async (_, attempt, message) => {
    const { frame } = await open();
    frame.selectEntry(ids.card);
    frame.newEntry();
    const draft = frame.draft;
    frame.closeEntry();
    attempt(frame);
    expect([frame.errorText, frame.paneOpen, frame.draft, frame.currentView, frame.restoreOpen]).toEqual([
      message,
      true,
      draft,
      'all',
      false,
    ]);
  });

  test('openFromSearch returns its refusal and changes nothing', async () => {
    const { frame } = await open();
    frame.newEntry();
    expect(frame.openFromSearch(ids.archived)).toBe(draftMessages.editBeforeOpening);
    expect([frame.currentView, frame.editing, frame.errorText]).toEqual(['all', true, '']);
  });

  test('duplicating is ignored', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.newEntry();
    const draft = frame.draft;
    frame.duplicateSelected();
    expect([frame.draft, frame.statusText]).toEqual([draft, '']);
  });
});

describe('navigation', () => {
  test('an unchanged edit closes silently when another row or category is chosen', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.editSelected();
    expect([frame.editing, frame.draftDirty]).toEqual([true, false]);
    frame.selectEntry(ids.card);
    expect([frame.editing, frame.draft, frame.selectedEntry?.title, frame.errorText]).toEqual([false, null, 'card', '']);
    frame.editSelected();
    frame.selectCategory('login');
    expect([frame.editing, frame.selectedId, frame.currentView]).toEqual([false, '', 'login']);
  });

  test('choosing the current category again empties the search and closes the entry', async () => {
    const { frame } = await open();
    frame.searchText = 'CAR';
    expect(frame.visibleEntries.map((entry) => entry.title)).toEqual(['card']);
    frame.selectEntry(ids.active);
    frame.selectCategory('all');
    expect([frame.searchText, frame.selectedId, frame.paneAvailable]).toEqual(['', '', false]);
  });

  test.each([
    ['an archived entry opens under Archive', 'archived', 'archive'],
    ['an entry in Trash opens under Trash', 'trashed', 'trash'],
    ['an active entry opens under All items', 'active', 'all'],
  ] as const)('openFromSearch: %s', async (_, name, view) => {
    const { frame } = await open();
    frame.selectCategory('card');
    frame.searchText = 'x';
    expect(frame.openFromSearch(ids[name])).toBe('');
    expect([frame.currentView, frame.searchText, frame.selectedId, frame.paneOpen]).toEqual([view, '', ids[name], true]);
    expect(frame.visibleEntries.map((entry) => entry.id)).toContain(ids[name]);
    expect(frame.focusRequest?.target).toBe('entry-name');
  });

  test('openFromSearch refuses while busy and for a vanished entry', async () => {
    const { frame } = await open();
    expect(frame.openFromSearch('00000000-0000-4000-8000-000000000000')).toBe(frameMessages.entryGone);
    void frame.runVaultAction(() => new Promise(() => {}));
    expect(frame.openFromSearch(ids.active)).toBe(frameMessages.waitForAction);
  });

  test('closing the entry keeps the selection; the pane button brings it back', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.revealed = true;
    frame.closeEntry();
    expect([frame.selectedId, frame.paneAvailable, frame.paneOpen, frame.revealed]).toEqual([ids.active, true, false, false]);
    frame.togglePane();
    expect(frame.paneOpen).toBe(true);
  });

  test('the quick search opens neither while busy nor while locking', async () => {
    const { frame } = await open();
    void frame.runVaultAction(() => new Promise(() => {}));
    frame.openQuickSearch();
    expect(frame.quickSearchOpen).toBe(false);
  });

  test('the revealed password hides itself after remaskSeconds', async () => {
    const { frame, clock } = await open();
    await frame.setSecurity({ remaskSeconds: 5 });
    frame.revealed = true;
    clock.advance(4_999);
    expect(frame.revealed).toBe(true);
    clock.advance(1);
    expect(frame.revealed).toBe(false);
  });

  test('the phone flag follows the viewport width', async () => {
    const harness = await open();
    harness.win.innerWidth = 760;
    harness.win.dispatchEvent(new Event('resize'));
    expect(harness.frame.phone).toBe(true);
    harness.win.innerWidth = 761;
    harness.win.dispatchEvent(new Event('resize'));
    expect(harness.frame.phone).toBe(false);
  });

  test('a failed window command is shown', async () => {
    const harness = await open();
    harness.win.dispatchEvent(new Event('kelvo-frame-error'));
    expect(harness.frame.errorText).toBe(frameMessages.windowControl);
  });
});

describe('entry commands', () => {
  test.each([
    ['a requested table kind', 'identity', 'all', 'identity'],
    ['the current table-kind category', undefined, 'ssh', 'ssh'],
    ['a login otherwise', undefined, 'favorites', 'login'],
    ['a login for a kind outside the table', 'note', 'archive', 'login'],
  ] as const)('newEntry takes %s', async (_, kind, view, expected) => {
    const { frame } = await open();
    frame.selectCategory(view);
    frame.newEntry(kind);
    expect([frame.draft?.kind, frame.editing, frame.draftBaseline, frame.focusRequest?.target]).toEqual([
      expected,
      true,
      null,
      'draft-name',
    ]);
  });

  test('a saved new draft becomes the selected entry', async () => {
    const { frame } = await open();
    frame.newEntry();
    frame.draft!.title = 'Bank';
    await frame.submitDraft();
    expect([frame.errorText, frame.editing, frame.draft, frame.selectedEntry?.title]).toEqual(['', false, null, 'Bank']);
  });

  test('a new draft changes kind, keeping what was typed, and saves as a secure note', async () => {
    const { frame } = await open();
    frame.newEntry();
    Object.assign(frame.draft!, { title: 'Wifi', notes: 'on the router', username: 'admin' });
    frame.changeDraftKind('note');
    expect([frame.draft?.kind, frame.draft?.title, frame.draft?.notes, frame.draft?.username, frame.editing]).toEqual([
      'note',
      'Wifi',
      'on the router',
      '',
      true,
    ]);
    await frame.submitDraft();
    expect([frame.errorText, frame.selectedEntry?.kind, frame.selectedEntry?.notes]).toEqual(['', 'note', 'on the router']);
  });

  test('the kind of an edited entry stays', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.card);
    frame.editSelected();
    frame.changeDraftKind('note');
    expect([frame.draft?.kind, frame.draftDirty]).toEqual(['card', false]);
  });

  test('saving an unchanged edit writes nothing', async () => {
    const { frame } = await open();
    const before = frame.envelope;
    frame.selectEntry(ids.active);
    frame.editSelected();
    await frame.submitDraft();
    expect([frame.editing, frame.envelope]).toEqual([false, before]);
  });

  test('a failed save keeps the draft with its values and shows the pane', async () => {
    const { frame } = await open();
    frame.newEntry();
    frame.draft!.website = 'ftp://example.com';
    frame.draft!.title = 'Files';
    frame.closeEntry();
    await frame.submitDraft();
    expect([frame.errorText, frame.draft?.title, frame.editing, frame.paneOpen]).toEqual([
      frameMessages.validation,
      'Files',
      true,
      true,
    ]);
  });

  test('an edit whose entry changed meanwhile is refused and stays open', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.editSelected();
    frame.draft!.username = 'bob';
    await frame.patchSelected({ favorite: true });
    await frame.submitDraft();
    expect([frame.errorText, frame.editing, frame.draft?.username, frame.selectedEntry?.username]).toEqual([
      'This entry changed. Reopen it before editing.',
      true,
      'bob',
      'alice',
    ]);
  });

  test('moving the open entry to Trash keeps it open; the history stays', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.editSelected();
    frame.draft!.password = 'second';
    await frame.submitDraft();
    await frame.patchSelected({ deleted: true });
    expect([frame.errorText, frame.selectedId, frame.selectedEntry?.deleted, frame.paneOpen]).toEqual([
      '',
      ids.active,
      true,
      true,
    ]);
    expect(frame.selectedEntry?.passwordHistory?.map((item) => item.password)).toEqual(['first']);
  });

  test('deleting permanently clears the selection and closes the dialog', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.trashed);
    frame.openDeleteDialog();
    await frame.deletePermanently();
    expect([frame.errorText, frame.selectedId, frame.deleteOpen]).toEqual(['', '', false]);
    expect(frame.view?.entries.some((entry) => entry.id === ids.trashed)).toBe(false);
  });

  test('the delete confirmation opens without an older error and with the password hidden', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.trashed);
    frame.revealed = true;
    frame.errorText = 'an older failure';
    frame.openDeleteDialog();
    expect([frame.deleteOpen, frame.errorText, frame.revealed]).toEqual([true, '', false]);
  });

  test('deleting an entry outside Trash is refused and removes nothing', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.openDeleteDialog();
    await frame.deletePermanently();
    expect(frame.errorText).toBe('Only an unchanged entry in Trash can be permanently deleted.');
    expect([frame.selectedId, frame.deleteOpen]).toEqual([ids.active, true]);
  });

  test('duplicating opens a new draft with the review notice', async () => {
    const { frame } = await open();
    frame.selectEntry(ids.active);
    frame.duplicateSelected();
    expect([frame.draft?.title, frame.draftBaseline, frame.draftDirty, frame.statusText]).toEqual([
      'active (copy)',
      null,
      true,
      draftMessages.duplicateReview,
    ]);
    expect(frame.draft?.id).not.toBe(ids.active);
  });

  test('opening Settings saves a changed draft first; a failing one keeps Settings closed', async () => {
    const { frame } = await open();
    frame.newEntry();
    await frame.openSettings();
    expect([frame.settingsOpen, frame.errorText, frame.paneOpen]).toEqual([false, frameMessages.validation, true]);
    frame.draft!.title = 'Named';
    await frame.openSettings();
    expect([frame.settingsOpen, frame.editing, frame.selectedEntry?.title]).toEqual([true, false, 'Named']);
  });

  test('a refused security change rejects with its message', async () => {
    const { frame } = await open();
    await expect(frame.setSecurity({ idleSeconds: 7 })).rejects.toThrow(frameMessages.validation);
    expect(frame.security.idleSeconds).toBe(300);
  });
});

describe('keyboard shortcuts', () => {
  const ctrl = (k: string, extra: KeyboardEventInit = {}) => key({ key: k, ctrlKey: true, ...extra });

  test.each([
    ['Ctrl+N starts a new entry', (f: FrameState) => f, ctrl('n'), true, (f: FrameState) => f.editing],
    ['⌘+N counts alike', (f: FrameState) => f, key({ key: 'N', metaKey: true }), true, (f: FrameState) => f.editing],
    ['Ctrl+Shift+N is not a shortcut', (f: FrameState) => f, ctrl('N', { shiftKey: true }), false, (f: FrameState) => !f.editing],
    [
      'Ctrl+N with the quick search open does nothing',
      (f: FrameState) => f.openQuickSearch(),
      ctrl('n'),
      true,
      (f: FrameState) => !f.editing && f.quickSearchOpen,
    ],
    [
      'Ctrl+N with the delete dialog open is left alone',
      (f: FrameState) => {
        f.selectEntry(ids.trashed);
        f.openDeleteDialog();
      },
      ctrl('n'),
      false,
      (f: FrameState) => !f.editing,
    ],
    ['Ctrl+K opens the quick search', (f: FrameState) => f, ctrl('k'), true, (f: FrameState) => f.quickSearchOpen],
    ['Ctrl+K closes it again', (f: FrameState) => f.openQuickSearch(), ctrl('K'), true, (f: FrameState) => !f.quickSearchOpen],
    [
      'Ctrl+K while busy does not open it',
      (f: FrameState) => void f.runVaultAction(() => new Promise(() => {})),
      ctrl('k'),
      true,
      (f: FrameState) => !f.quickSearchOpen,
    ],
    [
      'Ctrl+Alt+Shift+F toggles focus mode',
      (f: FrameState) => f,
      ctrl('F', { altKey: true, shiftKey: true }),
      true,
      (f: FrameState) => !f.navigationVisible,
    ],
    ['Ctrl+S without an edit is left alone', (f: FrameState) => f, ctrl('s'), false, () => true],
  ])('%s', async (_, prepare, event, prevented, holds) => {
    const harness = await open();
    prepare(harness.frame);
    harness.win.dispatchEvent(event);
    await settle();
    expect(event.defaultPrevented).toBe(prevented);
    expect(holds(harness.frame)).toBe(true);
  });

  test('Ctrl+, opens Settings; Ctrl+S saves the edit', async () => {
    const harness = await open();
    harness.frame.newEntry();
    harness.frame.draft!.title = 'Saved by key';
    harness.win.dispatchEvent(ctrl('s'));
    await settle(40);
    expect([harness.frame.editing, harness.frame.selectedEntry?.title]).toEqual([false, 'Saved by key']);
    harness.win.dispatchEvent(ctrl(','));
    await settle(40);
    expect(harness.frame.settingsOpen).toBe(true);
  });

  test('leaving the page asks first while a draft is unsaved or an action runs', async () => {
    const harness = await open();
    const leave = () => {
      const event = new Event('beforeunload', { cancelable: true });
      harness.win.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(leave()).toBe(false);
    harness.frame.newEntry();
    expect(leave()).toBe(true);
    harness.frame.cancelEdit();
    void harness.frame.runVaultAction(() => new Promise(() => {}));
    expect(leave()).toBe(true);
  });
});
