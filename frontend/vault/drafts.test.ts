import { describe, expect, test } from 'vitest';
import {
  applyAction,
  deletePermanentlyAction,
  duplicateDraft,
  editDraft,
  emptyFields,
  entrySnapshot,
  hasUnsavedChanges,
  historyClearAction,
  historyRestoreAction,
  moveToTrashAction,
  newEntryDraft,
  now,
  restoreFromTrashAction,
  saveDraftAction,
  securityChangeAction,
  switchThemeAction,
  toggleArchiveAction,
  toggleBookmarkAction,
  validateDocument,
  withWebScheme,
  type EntryKind,
  type VaultEntry,
} from './index.ts';
import { at, documentOf, entryOf } from './test-fixtures.ts';

const time = '2025-05-05T05:05:05.555Z';
const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

test('now is a UTC timestamp with milliseconds', () => {
  expect(now()).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
});

describe('new entry drafts', () => {
  test.each<[string | null, string | null, EntryKind]>([
    ['ssh', 'card', 'ssh'],
    [null, 'identity', 'identity'],
    ['note', 'card', 'card'],
    [null, 'favorites', 'login'],
    [null, null, 'login'],
  ])('requested %s in category %s gives %s', (requested, category, kind) => {
    const { entry, baseline } = newEntryDraft(requested, category, time);
    expect(baseline).toBeNull();
    expect(entry.kind).toBe(kind);
    expect(entry.id).toMatch(uuidV4);
    expect(entry).toMatchObject({ title: '', username: '', password: '', website: '', notes: '', favorite: false, deleted: false, created: time, updated: time });
    expect(Object.hasOwn(entry, 'archived')).toBe(false);
    if (kind === 'login') expect(Object.hasOwn(entry, 'fields')).toBe(false);
    else expect(entry.fields).toEqual(emptyFields(kind as 'card'));
  });

  test('two drafts get different ids', () => {
    expect(newEntryDraft().entry.id).not.toBe(newEntryDraft().entry.id);
  });
});

describe('duplicates', () => {
  const source = entryOf(6, 'login', {
    title: 'x'.repeat(200),
    favorite: true,
    deleted: true,
    archived: true,
    passwordHistory: [{ password: 'old', at }],
    totp: 'otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30',
    customFields: [{ name: 'PIN', value: '1234', type: 'hidden' }],
    tags: ['Work'],
  });

  test('a copy with its key, fields and tags but without history, flags cleared, times and id new, the title cut to fit', () => {
    const { entry, baseline } = duplicateDraft(source, time);
    expect(baseline).toBeNull();
    expect(entry.title).toBe(`${'x'.repeat(193)} (copy)`);
    expect(entry.id).toMatch(uuidV4);
    expect(entry.id).not.toBe(source.id);
    const { passwordHistory: _, ...kept } = source;
    expect(entry).toEqual({ ...kept, id: entry.id, title: entry.title, favorite: false, deleted: false, archived: false, created: time, updated: time });
    expect(Object.hasOwn(entry, 'passwordHistory')).toBe(false);
  });

  test('archived stays absent on an older entry; a short title just gains the suffix', () => {
    const { entry } = duplicateDraft(entryOf(1, 'login', { title: 'Mail' }), time);
    expect(Object.hasOwn(entry, 'archived')).toBe(false);
    expect(entry.title).toBe('Mail (copy)');
  });

  test('the cut never splits a character written as a surrogate pair', () => {
    const title = `${'x'.repeat(192)}😀${'y'.repeat(6)}`;
    expect(duplicateDraft(entryOf(1, 'login', { title }), time).entry.title).toBe(`${'x'.repeat(192)} (copy)`);
  });

  test('the copy shares nothing with its source', () => {
    const card = entryOf(4, 'card');
    duplicateDraft(card, time).entry.fields!.pin = '1234';
    expect(card.fields!.pin).toBe('');
  });

  test('it saves as a new entry next to its source', () => {
    const document = documentOf(6, [source]);
    const next = applyAction(document, saveDraftAction(duplicateDraft(source, time), time));
    expect(next.entries[1]).toMatchObject({ customFields: source.customFields, tags: source.tags });
    expect(next.entries).toHaveLength(2);
    expect(next.entries[1]!.passwordHistory).toBeUndefined();
  });
});

describe('edit drafts and unsaved changes', () => {
  test('an edit starts clean and turns dirty on any change', () => {
    const card = entryOf(4, 'card');
    const draft = editDraft(card);
    expect(draft.baseline).toBe(entrySnapshot(card));
    expect(hasUnsavedChanges(draft)).toBe(false);
    draft.entry.fields!.number = '4111';
    expect(hasUnsavedChanges(draft)).toBe(true);
    expect(card.fields!.number).toBe('');
    draft.entry.fields!.number = '';
    expect(hasUnsavedChanges(draft)).toBe(false);
  });

  test('a new draft is unsaved even untouched', () => {
    expect(hasUnsavedChanges(newEntryDraft())).toBe(true);
  });

  test('saving an edit stamps the time and carries the baseline', () => {
    const login = entryOf(3);
    const draft = editDraft(login);
    draft.entry.notes = 'changed';
    const action = saveDraftAction(draft, time);
    expect(action).toEqual({ type: 'entry.put', entry: { ...login, notes: 'changed', updated: time }, expected: entrySnapshot(login) });
    expect(applyAction(documentOf(3, [login]), action).entries[0]!.notes).toBe('changed');
  });
});

describe('websites typed without a scheme', () => {
  test.each([
    ['example.com', 'https://example.com'],
    ['  mail.example.com/inbox ', 'https://mail.example.com/inbox'],
    ['example.com:8080/x', 'https://example.com:8080/x'],
    ['localhost:3000', 'https://localhost:3000'],
    ['//example.com', 'https://example.com'],
    ['http://example.com', 'http://example.com'],
    ['HTTPS://Example.com', 'HTTPS://Example.com'],
    // Other schemes stay, so the document rules refuse them rather than a host named "ftp".
    ['ftp://example.com', 'ftp://example.com'],
    ['mailto:ann@example.com', 'mailto:ann@example.com'],
    ['', ''],
    ['   ', ''],
  ])('%j becomes %j', (typed, stored) => {
    expect(withWebScheme(typed)).toBe(stored);
  });

  test('saving a draft adds the scheme, and the result passes the document rules', () => {
    const login = entryOf(3);
    const draft = editDraft(login);
    draft.entry.website = 'example.com';
    const action = saveDraftAction(draft, time);
    expect(action.entry.website).toBe('https://example.com');
    expect(applyAction(documentOf(3, [login]), action).entries[0]!.website).toBe('https://example.com');
  });
});

describe('saving the authenticator key and custom fields', () => {
  const draftOf = (change: Partial<VaultEntry>, kind: VaultEntry['kind'] = 'login') => {
    const draft = newEntryDraft(kind, null, time);
    Object.assign(draft.entry, { title: 'Bank', ...change });
    return draft;
  };

  test('a key is sent in its kept form, an empty one not at all, and field names trimmed', () => {
    const { entry } = saveDraftAction(draftOf({ totp: ' jbsw y3dp ehpk 3pxp ', customFields: [{ name: ' PIN ', value: ' 1 ', type: 'hidden' }] }), time);
    expect(entry.totp).toBe('otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30');
    expect(entry.customFields).toEqual([{ name: 'PIN', value: ' 1 ', type: 'hidden' }]);
    expect(Object.hasOwn(saveDraftAction(draftOf({ totp: '  ' }), time).entry, 'totp')).toBe(false);
    // A draft redrafted from a login to a card leaves the key behind.
    expect(Object.hasOwn(saveDraftAction(draftOf({ totp: 'JBSWY3DPEHPK3PXP' }, 'card'), time).entry, 'totp')).toBe(false);
  });

  test('a key that does not parse is refused before anything is sent, by its code', () => {
    expect(() => saveDraftAction(draftOf({ totp: 'not-a-key' }), time)).toThrow(expect.objectContaining({ name: 'TotpKeyError', code: 'totp-key', problem: 'secret' }));
  });
});

describe('command actions', () => {
  const entry = entryOf(5, 'login', { password: 'current', passwordHistory: [{ password: 'old', at }] });
  const document = validateDocument(documentOf(5, [entry]));
  const stored = document.entries[0]!;

  test.each<[string, (entry: VaultEntry, time: string) => { entry: VaultEntry }, Partial<VaultEntry>]>([
    ['bookmark', toggleBookmarkAction, { favorite: true }],
    ['archive', toggleArchiveAction, { archived: true }],
    ['move to Trash', moveToTrashAction, { deleted: true }],
    ['restore from Trash', restoreFromTrashAction, { deleted: false }],
  ])('%s replaces one member and the update time', (_, build, change) => {
    const action = build(stored, time);
    expect(action).toEqual({ type: 'entry.put', entry: { ...stored, ...change, updated: time }, expected: entrySnapshot(stored) });
    expect(applyAction(document, action as never).entries[0]).toEqual({ ...stored, ...change, updated: time });
  });

  test('archiving an entry without the member archives it', () => {
    expect(toggleArchiveAction(entryOf(1), time).entry.archived).toBe(true);
    expect(toggleArchiveAction(entryOf(3, 'login', { archived: true }), time).entry.archived).toBe(false);
  });

  test('permanent deletion of the trashed entry', () => {
    const trashed = applyAction(document, moveToTrashAction(stored, time));
    expect(applyAction(trashed, deletePermanentlyAction(trashed.entries[0]!)).entries).toEqual([]);
  });

  test('history restore and clear carry the entry snapshot', () => {
    expect(applyAction(document, historyRestoreAction(stored, 0, time)).entries[0]!.password).toBe('old');
    expect(applyAction(document, historyClearAction(stored)).entries[0]!.passwordHistory).toBeUndefined();
  });

  test('the theme switches to the other of what is on screen', () => {
    expect(switchThemeAction(false)).toEqual({ type: 'theme.set', theme: 'dark' });
    expect(switchThemeAction(true)).toEqual({ type: 'theme.set', theme: 'light' });
  });

  test('a security change replaces one member of the preferences in force', () => {
    const action = securityChangeAction(documentOf(1), 'clipboardSeconds', 0);
    expect(action.security).toEqual({ ...documentOf(2).preferences.security, clipboardSeconds: 0 });
    expect(applyAction(documentOf(1), action).version).toBe(2);
  });
});
