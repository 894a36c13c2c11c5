import { beforeAll, describe, expect, test, vi } from 'vitest';
import { pageEvents } from '../../shell-contract/index.ts';
import { draftMessages, newEntryDraft, saveDraftAction, type VaultEntry } from '../../vault/index.ts';
import { failureMessage, frameMessages, type FrameState } from './index.ts';
import { confirmationDuration } from './feedback.svelte.ts';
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
    ['selectCategory', (f: FrameState) => f.selection.selectCategory('favorites'), draftMessages.editFirst],
    ['selectEntry', (f: FrameState) => f.selection.selectEntry(ids.active), draftMessages.editBeforeOpening],
    ['newEntry', (f: FrameState) => f.editor.newEntry('card'), draftMessages.editFirst],
    ['editSelected', (f: FrameState) => f.editor.editSelected(), draftMessages.editFirst],
    ['openRestoreDialog', (f: FrameState) => f.restore.openDialog(), frameMessages.editBeforeRestoring],
  ])('%s is refused even for an untouched new draft, and the pane is shown', async (_, attempt, message) => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.card);
    frame.editor.newEntry();
    const draft = frame.draft.entry;
    frame.pane.close();
    attempt(frame);
    expect([
      frame.feedback.errorText,
      frame.pane.open,
      frame.draft.entry,
      frame.list.currentView,
      frame.restore.open,
    ]).toEqual([
      message,
      true,
      draft,
      'all',
      false,
    ]);
  });

  test('openFromSearch returns its refusal and changes nothing', async () => {
    const { frame } = await open();
    frame.editor.newEntry();
    expect(frame.selection.openFromSearch(ids.archived)).toBe(draftMessages.editBeforeOpening);
    expect([frame.list.currentView, frame.draft.editing, frame.feedback.errorText]).toEqual(['all', true, '']);
  });

  test('duplicating is ignored', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.editor.newEntry();
    const draft = frame.draft.entry;
    frame.editor.duplicateSelected();
    expect([frame.draft.entry, frame.feedback.statusText]).toEqual([draft, '']);
  });
});

describe('navigation', () => {
  test('an unchanged edit closes silently when another row or category is chosen', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.editor.editSelected();
    expect([frame.draft.editing, frame.draft.dirty]).toEqual([true, false]);
    frame.selection.selectEntry(ids.card);
    expect([
      frame.draft.editing,
      frame.draft.entry,
      frame.selection.selectedEntry?.title,
      frame.feedback.errorText,
    ]).toEqual([false, null, 'card', '']);
    frame.editor.editSelected();
    frame.selection.selectCategory('login');
    expect([frame.draft.editing, frame.selection.selectedId, frame.list.currentView]).toEqual([false, '', 'login']);
  });

  test('choosing the current category again empties the search and closes the entry', async () => {
    const { frame } = await open();
    frame.list.search('CAR');
    expect(frame.list.visibleEntries.map((entry) => entry.title)).toEqual(['card']);
    frame.selection.selectEntry(ids.active);
    frame.selection.selectCategory('all');
    expect([frame.list.searchText, frame.selection.selectedId, frame.pane.available]).toEqual(['', '', false]);
  });

  test.each([
    ['an archived entry opens under Archive', 'archived', 'archive'],
    ['an entry in Trash opens under Trash', 'trashed', 'trash'],
    ['an active entry opens under All items', 'active', 'all'],
  ] as const)('openFromSearch: %s', async (_, name, view) => {
    const { frame } = await open();
    frame.selection.selectCategory('card');
    frame.list.search('x');
    expect(frame.selection.openFromSearch(ids[name])).toBe('');
    expect([
      frame.list.currentView,
      frame.list.searchText,
      frame.selection.selectedId,
      frame.pane.open,
    ]).toEqual([view, '', ids[name], true]);
    expect(frame.list.visibleEntries.map((entry) => entry.id)).toContain(ids[name]);
    expect(frame.focus.current?.target).toBe('entry-name');
  });

  test('openFromSearch refuses while busy and for a vanished entry', async () => {
    const { frame } = await open();
    expect(frame.selection.openFromSearch('00000000-0000-4000-8000-000000000000')).toBe(frameMessages.entryGone);
    void frame.gate.runVaultAction(() => new Promise(() => {}));
    expect(frame.selection.openFromSearch(ids.active)).toBe(frameMessages.waitForAction);
  });

  test('closing the entry keeps the selection; the pane button brings it back', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.reveal.revealed = true;
    frame.pane.close();
    expect([
      frame.selection.selectedId,
      frame.pane.available,
      frame.pane.open,
      frame.reveal.revealed,
      frame.focus.current?.target,
    ]).toEqual([ids.active, true, false, false, 'pane-toggle']);
    frame.pane.toggle();
    expect(frame.pane.open).toBe(true);
  });

  test('cancelling an edit sends the focus back to the entry, or to the list after a new draft', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.editor.editSelected();
    frame.discard.discard();
    expect(frame.focus.current?.target).toBe('entry-name');
    frame.selection.selectCategory('all');
    frame.editor.newEntry();
    frame.discard.discard();
    expect(frame.focus.current?.target).toBe('list');
  });

  test('cancelling an unchanged edit closes it; a changed one asks, and only Discard drops it', async () => {
    const { frame } = await open();
    const { editor, draft, discard } = frame;
    frame.selection.selectEntry(ids.active);
    editor.editSelected();
    discard.request();
    expect([draft.open, discard.asked]).toEqual([false, false]);

    editor.editSelected();
    draft.entry!.username = 'changed';
    discard.request();
    expect([draft.open, discard.asked]).toEqual([true, true]);
    discard.keep();
    expect([draft.open, discard.asked, draft.entry?.username]).toEqual([true, false, 'changed']);
    discard.request();
    discard.discard();
    expect([draft.open, discard.asked, frame.selection.selectedEntry?.username]).toEqual([false, false, 'alice']);

    // A new draft is changed from the start; one saved meanwhile (by a lock) takes the question with it.
    editor.newEntry();
    discard.request();
    expect(discard.asked).toBe(true);
    editor.closeDraft();
    editor.newEntry();
    expect(discard.asked).toBe(false);
  });

  test('back from Settings, the focus goes to the open entry, or to the list', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    await frame.panels.openSettings();
    frame.panels.backToVault();
    expect([frame.panels.settingsOpen, frame.focus.current?.target]).toEqual([false, 'entry-name']);
    frame.pane.close();
    await frame.panels.openSettings();
    frame.panels.backToVault();
    expect(frame.focus.current?.target).toBe('list');
  });

  test('the quick search opens neither while busy nor while locking', async () => {
    const { frame } = await open();
    void frame.gate.runVaultAction(() => new Promise(() => {}));
    frame.panels.openQuickSearch();
    expect(frame.panels.quickSearchOpen).toBe(false);
  });

  test('the revealed password hides itself after remaskSeconds', async () => {
    const { frame, clock } = await open();
    await frame.preferences.setSecurity({ remaskSeconds: 5 });
    frame.reveal.revealed = true;
    clock.advance(4_999);
    expect(frame.reveal.revealed).toBe(true);
    clock.advance(1);
    expect(frame.reveal.revealed).toBe(false);
  });

  test('the revealed password is masked again when another entry opens', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.reveal.toggle();
    expect(frame.reveal.revealed).toBe(true);
    frame.selection.selectEntry(ids.archived);
    expect(frame.reveal.revealed).toBe(false);
  });

  test('the phone flag follows the viewport width', async () => {
    const harness = await open();
    harness.win.innerWidth = 760;
    harness.win.dispatchEvent(new Event('resize'));
    expect(harness.frame.viewport.phone).toBe(true);
    harness.win.innerWidth = 761;
    harness.win.dispatchEvent(new Event('resize'));
    expect(harness.frame.viewport.phone).toBe(false);
  });

  test('Enter in the search opens the first match in place, and takes the focus along where the pane covers the list', async () => {
    const { frame, win } = await open();
    // The unlock's own move: the workspace opens on a named region a screen reader announces.
    expect(frame.focus.current?.target).toBe('vault-list');
    frame.focus.done(frame.focus.current!);
    frame.selection.openMatch(ids.active);
    expect([frame.selection.selectedId, frame.focus.current]).toEqual([ids.active, null]);
    win.innerWidth = 760;
    win.dispatchEvent(new Event('resize'));
    frame.selection.openMatch(ids.card);
    expect([frame.selection.selectedId, frame.focus.current?.target]).toEqual([ids.card, 'entry-name']);
  });

  test('a failed window command is shown', async () => {
    const harness = await open();
    harness.win.dispatchEvent(new Event(pageEvents.frameError));
    expect(harness.frame.feedback.errorText).toBe(frameMessages.windowControl);
  });
});

describe('feedback', () => {
  test('a confirmation leaves after a few seconds, an error stays; the next action or selection empties both', async () => {
    const { frame, clock } = await open();
    const { feedback } = frame;
    frame.selection.selectEntry(ids.active);
    frame.editor.duplicateSelected();
    expect(feedback.statusText).toBe(draftMessages.duplicateReview);
    feedback.errorText = 'Save failed.';
    clock.advance(confirmationDuration - 1);
    expect([feedback.statusText, feedback.errorText]).toEqual([draftMessages.duplicateReview, 'Save failed.']);
    clock.advance(1);
    expect([feedback.statusText, feedback.errorText]).toEqual(['', 'Save failed.']);
    clock.advance(60_000);
    expect(feedback.errorText).toBe('Save failed.');

    frame.discard.discard();
    feedback.statusText = 'Done.';
    frame.selection.selectCategory('favorites');
    expect([feedback.statusText, feedback.errorText]).toEqual(['', '']);

    feedback.statusText = 'Done.';
    feedback.errorText = 'Refused.';
    await frame.gate.runVaultAction(() => {});
    expect([feedback.statusText, feedback.errorText]).toEqual(['', '']);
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
    frame.selection.selectCategory(view);
    frame.editor.newEntry(kind);
    expect([frame.draft.entry?.kind, frame.draft.editing, frame.draft.baseline, frame.focus.current?.target]).toEqual([
      expected,
      true,
      null,
      'draft-name',
    ]);
  });

  test('a saved new draft becomes the selected entry', async () => {
    const { frame } = await open();
    frame.editor.newEntry();
    frame.draft.entry!.title = 'Bank';
    await frame.editor.submitDraft();
    expect([
      frame.feedback.errorText,
      frame.draft.editing,
      frame.draft.entry,
      frame.selection.selectedEntry?.title,
    ]).toEqual(['', false, null, 'Bank']);
  });

  test('an entry reads as saved until the pane opens an entry again, the same one included', async () => {
    const { frame } = await open();
    const { editor, selection } = frame;
    editor.newEntry();
    frame.draft.entry!.title = 'Bank';
    await editor.submitDraft();
    const saved = selection.selectedId;
    expect(editor.savedId).toBe(saved);
    selection.selectEntry(ids.active);
    expect(editor.savedId).toBe('');
    selection.selectEntry(saved);
    expect(editor.savedId).toBe('');
  });

  test('a new draft changes kind, keeping what was typed, and saves as a secure note', async () => {
    const { frame } = await open();
    const { editor, draft, feedback, selection } = frame;
    editor.newEntry();
    Object.assign(draft.entry!, { title: 'Wifi', notes: 'on the router', username: 'admin' });
    editor.changeDraftKind('note');
    expect([draft.entry?.kind, draft.entry?.title, draft.entry?.notes, draft.entry?.username, draft.editing]).toEqual([
      'note',
      'Wifi',
      'on the router',
      '',
      true,
    ]);
    await editor.submitDraft();
    expect([feedback.errorText, selection.selectedEntry?.kind, selection.selectedEntry?.notes]).toEqual([
      '',
      'note',
      'on the router',
    ]);
  });

  test('the kind of an edited entry stays', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.card);
    frame.editor.editSelected();
    frame.editor.changeDraftKind('note');
    expect([frame.draft.entry?.kind, frame.draft.dirty]).toEqual(['card', false]);
  });

  test('saving an unchanged edit writes nothing', async () => {
    const { frame } = await open();
    const before = frame.session.record.envelope;
    frame.selection.selectEntry(ids.active);
    frame.editor.editSelected();
    await frame.editor.submitDraft();
    expect([frame.draft.editing, frame.session.record.envelope]).toEqual([false, before]);
  });

  test.each([
    ['a website of another scheme', { website: 'ftp://example.com' }, frameMessages.validation],
    // Spaces pass the field's required check and are trimmed away on saving.
    ['a custom field named only by spaces', { customFields: [{ name: '   ', value: 'x', type: 'text' as const }] }, frameMessages.customFieldValidation],
  ])('a failed save for %s keeps the draft with its values, shows the pane and names the cause', async (_, change, message) => {
    const { frame } = await open();
    frame.editor.newEntry();
    Object.assign(frame.draft.entry!, change);
    frame.draft.entry!.title = 'Files';
    frame.pane.close();
    await frame.editor.submitDraft();
    expect([frame.feedback.errorText, frame.draft.entry?.title, frame.draft.editing, frame.pane.open]).toEqual([
      message,
      'Files',
      true,
      true,
    ]);
  });

  test('an edit whose entry changed meanwhile is refused and stays open', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.editor.editSelected();
    frame.draft.entry!.username = 'bob';
    await frame.commands.patchSelected({ favorite: true });
    await frame.editor.submitDraft();
    expect([
      frame.feedback.errorText,
      frame.draft.editing,
      frame.draft.entry?.username,
      frame.selection.selectedEntry?.username,
    ]).toEqual([
      'This entry changed. Reopen it before editing.',
      true,
      'bob',
      'alice',
    ]);
  });

  test('moving the open entry to Trash keeps it open; the history stays', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.editor.editSelected();
    frame.draft.entry!.password = 'second';
    await frame.editor.submitDraft();
    await frame.commands.patchSelected({ deleted: true });
    expect([
      frame.feedback.errorText,
      frame.selection.selectedId,
      frame.selection.selectedEntry?.deleted,
      frame.pane.open,
    ]).toEqual([
      '',
      ids.active,
      true,
      true,
    ]);
    expect(frame.selection.selectedEntry?.passwordHistory?.map((item) => item.password)).toEqual(['first']);
  });

  test('deleting permanently clears the selection and closes the dialog', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.trashed);
    frame.commands.openDeleteDialog();
    await frame.commands.deletePermanently();
    expect([frame.feedback.errorText, frame.selection.selectedId, frame.commands.deleteOpen]).toEqual(['', '', false]);
    expect(frame.session.view?.entries.some((entry) => entry.id === ids.trashed)).toBe(false);
  });

  test('the delete confirmation opens without an older error and with the password hidden', async () => {
    const { frame } = await open();
    const { commands, reveal, feedback } = frame;
    frame.selection.selectEntry(ids.trashed);
    reveal.revealed = true;
    feedback.errorText = 'an older failure';
    commands.openDeleteDialog();
    expect([commands.deleteOpen, feedback.errorText, reveal.revealed]).toEqual([true, '', false]);
  });

  test('deleting an entry outside Trash is refused and removes nothing', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.commands.openDeleteDialog();
    await frame.commands.deletePermanently();
    expect(frame.feedback.errorText).toBe('Only an unchanged entry in Trash can be permanently deleted.');
    expect([frame.selection.selectedId, frame.commands.deleteOpen]).toEqual([ids.active, true]);
  });

  test('duplicating opens a new draft with the review notice', async () => {
    const { frame } = await open();
    frame.selection.selectEntry(ids.active);
    frame.editor.duplicateSelected();
    expect([frame.draft.entry?.title, frame.draft.baseline, frame.draft.dirty, frame.feedback.statusText]).toEqual([
      'active (copy)',
      null,
      true,
      draftMessages.duplicateReview,
    ]);
    expect(frame.draft.entry?.id).not.toBe(ids.active);
  });

  test('opening Settings saves a changed draft first; a failing one keeps Settings closed', async () => {
    const { frame } = await open();
    frame.editor.newEntry();
    await frame.panels.openSettings();
    expect([
      frame.panels.settingsOpen,
      frame.feedback.errorText,
      frame.pane.open,
    ]).toEqual([false, frameMessages.validation, true]);
    frame.draft.entry!.title = 'Named';
    await frame.panels.openSettings();
    expect([frame.panels.settingsOpen, frame.draft.editing, frame.selection.selectedEntry?.title]).toEqual([true, false, 'Named']);
  });

  test('a refused security change fails with its message', async () => {
    const { frame } = await open();
    expect(failureMessage(await frame.preferences.setSecurity({ idleSeconds: 7 }))).toBe(frameMessages.validation);
    expect(frame.preferences.security.idleSeconds).toBe(300);
  });
});

describe('keyboard shortcuts', () => {
  const ctrl = (k: string, extra: KeyboardEventInit = {}) => key({ key: k, ctrlKey: true, ...extra });
  type ShortcutCase = [string, (f: FrameState) => unknown, KeyboardEvent, boolean, (f: FrameState) => boolean];

  test.each<ShortcutCase>([
    ['Ctrl+N starts a new entry', (f: FrameState) => f, ctrl('n'), true, (f: FrameState) => f.draft.editing],
    ['⌘+N counts alike', (f: FrameState) => f, key({ key: 'N', metaKey: true }), true, (f: FrameState) => f.draft.editing],
    ['Ctrl+Shift+N is not a shortcut', (f: FrameState) => f, ctrl('N', { shiftKey: true }), false, (f: FrameState) => !f.draft.editing],
    [
      'Ctrl+N with the quick search open does nothing',
      (f: FrameState) => f.panels.openQuickSearch(),
      ctrl('n'),
      true,
      (f: FrameState) => !f.draft.editing && f.panels.quickSearchOpen,
    ],
    [
      'Ctrl+N with the delete dialog open is left alone',
      (f: FrameState) => {
        f.selection.selectEntry(ids.trashed);
        f.commands.openDeleteDialog();
      },
      ctrl('n'),
      false,
      (f: FrameState) => !f.draft.editing,
    ],
    ...['k', ',', 's'].map(
      (k): ShortcutCase => [
          `Ctrl+${k} with the discard prompt open is left alone`,
          (f: FrameState) => {
            f.editor.newEntry();
            f.draft.entry!.title = 'Unsaved';
            f.discard.request();
          },
          ctrl(k),
          false,
        (f: FrameState) =>
          f.discard.asked && f.draft.entry?.title === 'Unsaved' && !f.panels.quickSearchOpen && !f.panels.settingsOpen,
      ],
    ),
    ['Ctrl+K opens the quick search', (f: FrameState) => f, ctrl('k'), true, (f: FrameState) => f.panels.quickSearchOpen],
    [
      'Ctrl+K closes it again',
      (f: FrameState) => f.panels.openQuickSearch(),
      ctrl('K'),
      true,
      (f: FrameState) => !f.panels.quickSearchOpen,
    ],
    [
      'Ctrl+K while busy does not open it',
      (f: FrameState) => void f.gate.runVaultAction(() => new Promise(() => {})),
      ctrl('k'),
      true,
      (f: FrameState) => !f.panels.quickSearchOpen,
    ],
    [
      'Ctrl+Alt+Shift+F toggles focus mode',
      (f: FrameState) => f,
      ctrl('F', { altKey: true, shiftKey: true }),
      true,
      (f: FrameState) => !f.viewport.navigationVisible,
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
    harness.frame.editor.newEntry();
    harness.frame.draft.entry!.title = 'Saved by key';
    harness.win.dispatchEvent(ctrl('s'));
    await settle(40);
    expect([harness.frame.draft.editing, harness.frame.selection.selectedEntry?.title]).toEqual([false, 'Saved by key']);
    harness.win.dispatchEvent(ctrl(','));
    await settle(40);
    expect(harness.frame.panels.settingsOpen).toBe(true);
  });

  test('leaving the page asks first while a draft is unsaved or an action runs', async () => {
    const harness = await open();
    const leave = () => {
      const event = new Event('beforeunload', { cancelable: true });
      harness.win.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(leave()).toBe(false);
    harness.frame.editor.newEntry();
    expect(leave()).toBe(true);
    harness.frame.discard.discard();
    void harness.frame.gate.runVaultAction(() => new Promise(() => {}));
    expect(leave()).toBe(true);
  });
});
