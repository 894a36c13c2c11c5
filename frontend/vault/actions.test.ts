import { describe, expect, test } from 'vitest';
import {
  applyAction,
  emptyFields,
  entriesSnapshot,
  entrySnapshot,
  newDocument,
  validateDocument,
  VaultValidationError,
  type PasswordHistoryItem,
  type VaultAction,
  type VaultDocument,
  type VaultEntry,
  VaultError,
  type VaultErrorCode,
} from './index.ts';
import { at, documentOf, entryOf } from './test-fixtures.ts';

const later = '2025-04-01T12:00:00.000Z';

function put(document: VaultDocument, entry: VaultEntry, stored: VaultEntry | null = null): VaultAction {
  return { type: 'entry.put', entry, expected: stored === null ? null : entrySnapshot(stored) };
}

/** Puts `entry` with `change` applied, against the entry's current snapshot. */
function edit(document: VaultDocument, id: string, change: Partial<VaultEntry>): VaultDocument {
  const stored = document.entries.find((entry) => entry.id === id)!;
  return applyAction(document, { type: 'entry.put', entry: { ...stored, ...change }, expected: entrySnapshot(stored) });
}

function history(count: number, prefix = 'old'): PasswordHistoryItem[] {
  return Array.from({ length: count }, (_, i) => ({ password: `${prefix}-${i}`, at }));
}

function failure(run: () => unknown): unknown {
  try {
    run();
  } catch (error) {
    return error;
  }
  throw new Error('the action succeeded');
}

describe('failures', () => {
  const login = entryOf(5, 'login', { passwordHistory: history(2) });
  const trashed = entryOf(5, 'login', { deleted: true, passwordHistory: history(1) });
  const card = entryOf(5, 'card');
  const document = validateDocument(documentOf(5, [login, trashed, card]));
  const [storedLogin, storedTrashed, storedCard] = document.entries as [VaultEntry, VaultEntry, VaultEntry];
  const stale = entrySnapshot({ ...storedLogin, notes: 'seen earlier' });
  const missingId = '7d444840-9dc0-11d1-b245-5ffdce74fad2';
  const token = entriesSnapshot(document);
  const newLogin = () => entryOf(1, 'login');

  const cases: [string, VaultAction, VaultErrorCode][] = [
    ['put against a stale snapshot', { type: 'entry.put', entry: storedLogin, expected: stale }, 'entry-changed'],
    ['put of an entry deleted meanwhile', { type: 'entry.put', entry: { ...storedLogin, id: missingId }, expected: entrySnapshot(storedLogin) }, 'entry-changed'],
    ['put of a new entry whose id exists', { type: 'entry.put', entry: { ...storedLogin, title: 'Other' }, expected: null }, 'entry-changed'],
    ['remove of a missing entry', { type: 'entry.remove', id: missingId, expected: entrySnapshot(storedTrashed) }, 'remove-refused'],
    ['remove of a changed entry', { type: 'entry.remove', id: storedTrashed.id, expected: stale }, 'remove-refused'],
    ['remove outside Trash', { type: 'entry.remove', id: storedLogin.id, expected: entrySnapshot(storedLogin) }, 'remove-refused'],
    ['an unknown type outside Trash', { type: 'entry.purge', id: storedLogin.id, expected: entrySnapshot(storedLogin) } as unknown as VaultAction, 'unknown-action'],
    ['an unknown type for an unchanged entry in Trash', { type: 'entry.purge', id: storedTrashed.id, expected: entrySnapshot(storedTrashed) } as unknown as VaultAction, 'unknown-action'],
    ['a type in another letter case', { type: 'Entry.Remove', id: storedTrashed.id, expected: entrySnapshot(storedTrashed) } as unknown as VaultAction, 'unknown-action'],
    ['history of a missing entry', { type: 'history.clear', id: missingId, expected: entrySnapshot(storedLogin) }, 'history-changed'],
    ['history of a card', { type: 'history.clear', id: storedCard.id, expected: entrySnapshot(storedCard) }, 'history-changed'],
    ['history of an entry in Trash', { type: 'history.restore', id: storedTrashed.id, index: 0, expected: entrySnapshot(storedTrashed), at: later }, 'history-changed'],
    ['history of a changed entry', { type: 'history.restore', id: storedLogin.id, index: 0, expected: stale, at: later }, 'history-changed'],
    ['restore past the end', { type: 'history.restore', id: storedLogin.id, index: 2, expected: entrySnapshot(storedLogin), at: later }, 'history-item-missing'],
    ['restore of a negative index', { type: 'history.restore', id: storedLogin.id, index: -1, expected: entrySnapshot(storedLogin), at: later }, 'history-item-missing'],
    ['restore of a fractional index', { type: 'history.restore', id: storedLogin.id, index: 0.5, expected: entrySnapshot(storedLogin), at: later }, 'history-item-missing'],
    ['import after the entries changed', { type: 'entries.import', entries: [newLogin()], expected: entriesSnapshot({ ...document, version: 4 }) }, 'import-changed'],
    ['import of nothing', { type: 'entries.import', entries: [], expected: token }, 'import-refused'],
    ['import of 10,001 logins', { type: 'entries.import', entries: Array.from({ length: 10_001 }, newLogin), expected: token }, 'import-refused'],
    ['import of an archived login', { type: 'entries.import', entries: [newLogin(), { ...newLogin(), archived: true }], expected: token }, 'import-refused'],
  ];

  test.each(cases)('%s', (_, action, code) => {
    const error = failure(() => applyAction(document, action));
    expect(error).toBeInstanceOf(VaultError);
    expect((error as VaultError).code).toBe(code);
  });

  test.each<[string, VaultAction]>([
    ['a put without a name', { type: 'entry.put', entry: { ...storedLogin, title: '   ' }, expected: entrySnapshot(storedLogin) }],
    ['a put with a bare host as website', put(document, { ...newLogin(), archived: false, fields: {}, website: 'example.com' })],
    ['an unknown theme', { type: 'theme.set', theme: 'blue' as 'dark' }],
    ['a security value off the list', { type: 'security.set', security: { ...document.preferences.security!, idleSeconds: 45 } }],
    ['an import that would break an entry rule', { type: 'entries.import', entries: [{ ...newLogin(), title: '' }], expected: token }],
  ])('%s fails validation', (_, action) => {
    expect(failure(() => applyAction(document, action))).toBeInstanceOf(VaultValidationError);
  });
});

describe('lazy version raises', () => {
  test('save a login, archive it, add a card, change a password', () => {
    const other = entryOf(1);
    let document = applyAction(validateDocument(newDocument()), { type: 'entry.put', entry: other, expected: null });
    const login = entryOf(1, 'login', { password: 'first password' });
    document = applyAction(document, put(document, login));
    expect(document.version).toBe(1);
    expect(Object.hasOwn(document.entries[1]!, 'archived')).toBe(false);

    document = edit(document, login.id, { archived: true, updated: later });
    expect(document.version).toBe(3);
    expect(document.entries.map((entry) => entry.archived)).toEqual([false, true]);
    expect(document.preferences.security).toBeDefined();

    const card = entryOf(3, 'card');
    delete card.fields;
    document = applyAction(document, put(document, card));
    expect(document.version).toBe(4);
    expect(document.entries.map((entry) => entry.fields)).toEqual([{}, {}, emptyFields('card')]);
    expect(document.entries[2]!.archived).toBe(false);

    document = edit(document, login.id, { password: 'second password', updated: later });
    expect(document.version).toBe(5);
    expect(document.entries[1]!.passwordHistory).toEqual([{ password: 'first password', at: later }]);
    expect(document.entries[1]!.archived).toBe(true);
    expect(Object.hasOwn(document.entries[0]!, 'passwordHistory')).toBe(false);
  });

  test.each<[string, VaultDocument, Partial<VaultEntry>, number]>([
    ['a password change in version 1 goes straight to 5', documentOf(1), { password: 'changed' }, 5],
    ['fields in version 2 raise to 4', documentOf(2), { fields: {} }, 4],
    ['archived false in version 2 raises to 3', documentOf(2), { archived: false }, 3],
    ['a password change in version 4 raises to 5', documentOf(4), { password: 'changed' }, 5],
    ['a notes change keeps version 4', documentOf(4), { notes: 'changed' }, 4],
    ['archived in version 4 stays 4', documentOf(4), { archived: true }, 4],
  ])('%s', (_, document, change, version) => {
    expect(edit(document, document.entries[0]!.id, change).version).toBe(version);
  });

  test('a first password on a login with none is no change and raises nothing', () => {
    const document = documentOf(1, [entryOf(1, 'login', { password: '' })]);
    const next = edit(document, document.entries[0]!.id, { password: 'fresh' });
    expect(next.version).toBe(1);
  });
});

describe('keys, custom fields and tags', () => {
  const bareKey = 'jbsw y3dp ehpk 3pxp';
  const keptKey = 'otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30';
  const fields = [{ name: 'PIN', value: '1234', type: 'hidden' as const }];

  test.each<[string, VaultDocument, Partial<VaultEntry>, number]>([
    ['a key raises version 1 to 6', documentOf(1), { totp: bareKey }, 6],
    ['a tag raises version 5 to 6', documentOf(5), { tags: ['Work'] }, 6],
    ['a custom field raises version 4 to 6', documentOf(4), { customFields: fields }, 6],
    ['empty lists and an empty key raise nothing', documentOf(5), { totp: '  ', customFields: [], tags: [] }, 5],
    ['a notes change keeps version 5 as it is', documentOf(5), { notes: 'changed' }, 5],
  ])('%s', (_name, document, change, version) => {
    const next = edit(document, document.entries[0]!.id, change);
    expect(next.version).toBe(version);
    expect(next.entries[0]!.archived).toBe(false);
  });

  test('a key is kept in its URI form; emptied lists and key leave no member', () => {
    const document = documentOf(6);
    const id = document.entries[0]!.id;
    const keyed = edit(document, id, { totp: bareKey, customFields: fields, tags: ['Work'] });
    expect(keyed.entries[0]).toMatchObject({ totp: keptKey, customFields: fields, tags: ['Work'] });
    const cleared = edit(keyed, id, { totp: '', customFields: [], tags: [] });
    for (const member of ['totp', 'customFields', 'tags']) expect(Object.hasOwn(cleared.entries[0]!, member)).toBe(false);
    expect(cleared.version).toBe(6);
  });

  test('a key that does not parse, or on a note, is refused and nothing changes', () => {
    const document = documentOf(6, [entryOf(6), entryOf(6, 'note')]);
    for (const [index, totp] of [[0, 'not a key'], [1, bareKey]] as const) {
      expect(failure(() => edit(document, document.entries[index]!.id, { totp }))).toBeInstanceOf(VaultValidationError);
    }
  });

  test('code and field changes leave the password history as it is; Trash and back keeps them all', () => {
    const login = entryOf(5, 'login', { passwordHistory: history(2) });
    let document = edit(documentOf(5, [login]), login.id, { totp: bareKey, customFields: fields, tags: ['a'], updated: later });
    expect(document.entries[0]!.passwordHistory).toEqual(history(2));
    document = edit(document, login.id, { customFields: [{ ...fields[0]!, value: '9999' }], deleted: true });
    document = edit(document, login.id, { deleted: false, archived: true });
    expect(document.entries[0]).toMatchObject({ totp: keptKey, tags: ['a'], passwordHistory: history(2), archived: true });
  });

  test('an import carries keys, fields and tags and raises to 6; plain logins keep the version', () => {
    const plain = documentOf(4);
    const one = applyAction(plain, { type: 'entries.import', entries: [entryOf(1)], expected: entriesSnapshot(plain) });
    expect(one.version).toBe(4);
    const incoming = [entryOf(1, 'login', { totp: bareKey, tags: ['Imported', 'Work'] }), entryOf(1, 'login', { customFields: fields, tags: [] })];
    const next = applyAction(plain, { type: 'entries.import', entries: incoming, expected: entriesSnapshot(plain) });
    expect(next.version).toBe(6);
    expect(next.entries[1]).toEqual({ ...incoming[0], totp: keptKey, archived: false, fields: {} });
    expect(Object.hasOwn(next.entries[2]!, 'tags')).toBe(false);
    const bad = [entryOf(1, 'login', { tags: ['a', 'A'] })];
    expect(failure(() => applyAction(plain, { type: 'entries.import', entries: bad, expected: entriesSnapshot(plain) }))).toBeInstanceOf(
      VaultValidationError,
    );
  });
});

describe('password history', () => {
  const stored = entryOf(5, 'login', { password: 'current', passwordHistory: history(20) });
  const document = documentOf(5, [stored]);

  test('a change puts the old password first and keeps at most 20', () => {
    const next = edit(document, stored.id, { password: 'newer', updated: later });
    const items = next.entries[0]!.passwordHistory!;
    expect(items).toHaveLength(20);
    expect(items[0]).toEqual({ password: 'current', at: later });
    expect(items.slice(1)).toEqual(history(19));
  });

  test.each<[string, Partial<VaultEntry>, PasswordHistoryItem[]]>([
    ['a change to an empty password is recorded', { password: '' }, [{ password: 'current', at: later }, ...history(2)]],
    ['the same password records nothing', { password: 'current' }, history(2)],
    ['a bookmark keeps the history', { favorite: true }, history(2)],
    ['archiving keeps the history', { archived: true }, history(2)],
    ['moving to Trash keeps the history', { deleted: true }, history(2)],
    ['a history in the incoming entry is ignored', { notes: 'x', passwordHistory: history(5, 'forged') }, history(2)],
  ])('%s', (_, change, expected) => {
    const login = entryOf(5, 'login', { password: 'current', passwordHistory: history(2) });
    const next = edit(documentOf(5, [login]), login.id, { ...change, updated: later });
    expect(next.entries[0]!.passwordHistory).toEqual(expected);
  });

  test('Trash and back keeps the history', () => {
    let next = edit(document, stored.id, { deleted: true });
    next = edit(next, stored.id, { deleted: false });
    expect(next.entries[0]!.passwordHistory).toEqual(history(20));
  });

  test('an entry without a history gets none, whatever the incoming entry carries', () => {
    const login = entryOf(5);
    const next = edit(documentOf(5, [login]), login.id, { notes: 'x', passwordHistory: history(1, 'forged') });
    expect(Object.hasOwn(next.entries[0]!, 'passwordHistory')).toBe(false);
  });

  test('two edits from one snapshot: the second is refused', () => {
    const expected = entrySnapshot(stored);
    const first = applyAction(document, { type: 'entry.put', entry: { ...stored, notes: 'one' }, expected });
    expect(() => applyAction(first, { type: 'entry.put', entry: { ...stored, notes: 'two' }, expected })).toThrow(new VaultError('entry-changed'));
  });

  test('restoring an item pushes the current password and keeps the item one lower', () => {
    const login = entryOf(5, 'login', { password: 'current', passwordHistory: history(3) });
    const next = applyAction(documentOf(5, [login]), {
      type: 'history.restore',
      id: login.id,
      index: 1,
      expected: entrySnapshot(login),
      at: later,
    });
    const entry = next.entries[0]!;
    expect(entry.password).toBe('old-1');
    expect(entry.updated).toBe(later);
    expect(entry.passwordHistory).toEqual([{ password: 'current', at: later }, ...history(3)]);
  });

  test('restoring the current password changes only the update time', () => {
    const login = entryOf(5, 'login', { password: 'old-0', passwordHistory: history(2) });
    const next = applyAction(documentOf(5, [login]), {
      type: 'history.restore',
      id: login.id,
      index: 0,
      expected: entrySnapshot(login),
      at: later,
    });
    expect(next.entries[0]).toEqual({ ...login, updated: later });
  });

  test('a restore reviewed before a bookmark is refused', () => {
    const seen = entrySnapshot(stored);
    const bookmarked = edit(document, stored.id, { favorite: true });
    expect(() =>
      applyAction(bookmarked, { type: 'history.restore', id: stored.id, index: 0, expected: seen, at: later }),
    ).toThrow(new VaultError('history-changed'));
  });

  test('clearing removes the member and nothing else', () => {
    const next = applyAction(document, { type: 'history.clear', id: stored.id, expected: entrySnapshot(stored) });
    const { passwordHistory: _, ...rest } = stored;
    expect(next.entries[0]).toEqual(rest);
    expect(Object.hasOwn(next.entries[0]!, 'passwordHistory')).toBe(false);
  });
});

describe('other changes', () => {
  test('permanent deletion removes only an unchanged entry in Trash', () => {
    const kept = entryOf(3);
    const trashed = entryOf(3, 'login', { deleted: true });
    const document = documentOf(3, [kept, trashed]);
    const remove: VaultAction = { type: 'entry.remove', id: trashed.id, expected: entrySnapshot(trashed) };
    expect(applyAction(document, remove).entries).toEqual([kept]);
    expect(() => applyAction(document, { type: 'entry.remove', id: kept.id, expected: entrySnapshot(kept) })).toThrow();
    expect(document.entries).toHaveLength(2);
  });

  test.each([4, 5] as const)('an import into version %i appends shaped logins in order', (version) => {
    const existing = entryOf(version);
    const document = documentOf(version, [existing]);
    const incoming = [entryOf(1), entryOf(1, 'login', { archived: false } as Partial<VaultEntry>)];
    const next = applyAction(document, { type: 'entries.import', entries: incoming, expected: entriesSnapshot(document) });
    expect(next.version).toBe(version);
    expect(next.entries).toEqual([existing, ...incoming.map((entry) => ({ ...entry, archived: false, fields: {} }))]);
  });

  test('an import into version 1 adds the logins unchanged and keeps version 1', () => {
    const document = documentOf(1);
    const incoming = [entryOf(1), entryOf(1)];
    const next = applyAction(document, { type: 'entries.import', entries: incoming, expected: entriesSnapshot(document) });
    expect(next.version).toBe(1);
    expect(next.entries.slice(1)).toEqual(incoming);
  });

  test('an import into version 3 adds archived false', () => {
    const document = documentOf(3);
    const incoming = entryOf(1);
    const next = applyAction(document, { type: 'entries.import', entries: [incoming], expected: entriesSnapshot(document) });
    expect(next.entries[1]).toEqual({ ...incoming, archived: false });
  });

  test('an import raises the document only as far as its entries need, and keeps kinds, Trash and history', () => {
    const document = documentOf(3);
    const note = { ...entryOf(1, 'note'), deleted: true };
    const card = { ...entryOf(4, 'card'), fields: { ...emptyFields('card'), number: '4111' } };
    const login = { ...entryOf(1), passwordHistory: [{ password: 'older', at }] };
    const expected = entriesSnapshot(document);
    expect(applyAction(document, { type: 'entries.import', entries: [note], expected }).version).toBe(3);
    expect(applyAction(document, { type: 'entries.import', entries: [note, card], expected }).version).toBe(4);
    const next = applyAction(document, { type: 'entries.import', entries: [note, card, login], expected });
    expect(next.version).toBe(5);
    expect(next.entries.slice(1)).toEqual([
      { ...note, archived: false, fields: {} },
      { ...card, archived: false },
      { ...login, archived: false, fields: {} },
    ]);
  });

  test.each([
    [1, 2],
    [2, 2],
    [4, 4],
  ] as const)('a security change on version %i gives version %i', (from, to) => {
    const document = documentOf(from);
    const security = { idleSeconds: 60, lockOnHide: false, lockOnBlur: true, clipboardSeconds: 0, clearClipboardOnLock: false, remaskSeconds: 0, hideUsernames: true };
    const next = applyAction(document, { type: 'security.set', security });
    expect(next.version).toBe(to);
    expect(next.preferences.security).toEqual(security);
    expect(next.entries).toEqual(document.entries);
  });

  test('a theme change keeps the version and the entries', () => {
    const document = documentOf(1);
    const next = applyAction(document, { type: 'theme.set', theme: 'dark' });
    expect(next).toEqual({ ...document, preferences: { theme: 'dark' } });
  });

  test('a new table-kind entry gets empty fields; a login in version 4 an empty object', () => {
    const document = documentOf(4, []);
    const card = entryOf(4, 'card');
    delete card.fields;
    const login = entryOf(4);
    delete login.fields;
    delete login.archived;
    let next = applyAction(document, put(document, card));
    next = applyAction(next, put(next, login));
    expect(next.entries.map((entry) => [entry.fields, entry.archived])).toEqual([
      [emptyFields('card'), false],
      [{}, false],
    ]);
  });

  test('a put without archived keeps the stored value', () => {
    const archived = entryOf(3, 'login', { archived: true });
    const document = documentOf(3, [archived]);
    const { archived: _, ...rest } = archived;
    const next = applyAction(document, { type: 'entry.put', entry: { ...rest, notes: 'x' }, expected: entrySnapshot(archived) });
    expect(next.entries[0]!.archived).toBe(true);
  });
});

describe('purity and snapshots', () => {
  function deepFreeze<T>(value: T): T {
    if (typeof value === 'object' && value !== null) {
      for (const member of Object.values(value)) deepFreeze(member);
      Object.freeze(value);
    }
    return value;
  }

  test('no action writes to the document or the action it is given', () => {
    const login = entryOf(1, 'login', { password: 'first' });
    const trashed = entryOf(1, 'login', { deleted: true });
    const document = deepFreeze(documentOf(1, [login, trashed]));
    const before = JSON.stringify(document);
    const actions: VaultAction[] = [
      { type: 'entry.put', entry: { ...login, password: 'second' }, expected: entrySnapshot(login) },
      { type: 'entry.put', entry: { ...login, archived: true }, expected: entrySnapshot(login) },
      { type: 'entry.put', entry: entryOf(4, 'card'), expected: null },
      { type: 'entry.remove', id: trashed.id, expected: entrySnapshot(trashed) },
      { type: 'theme.set', theme: 'dark' },
      { type: 'security.set', security: { ...documentOf(2).preferences.security! } },
      { type: 'entries.import', entries: [entryOf(1)], expected: entriesSnapshot(document) },
    ];
    let last = document;
    for (const action of actions) {
      deepFreeze(action);
      last = applyAction(document, action);
    }
    // A version-5 document for the history actions, frozen as well.
    const withHistory = deepFreeze(applyAction(document, actions[0]!));
    const entry = withHistory.entries[0]!;
    applyAction(withHistory, deepFreeze({ type: 'history.restore', id: entry.id, index: 0, expected: entrySnapshot(entry), at: later }));
    applyAction(withHistory, deepFreeze({ type: 'history.clear', id: entry.id, expected: entrySnapshot(entry) }));
    expect(JSON.stringify(document)).toBe(before);
    expect(last).not.toBe(document);
  });

  /** Every object reachable from `value`, itself included. */
  function objectsOf(value: unknown, into = new Set<object>()): Set<object> {
    if (typeof value === 'object' && value !== null && !into.has(value)) {
      into.add(value);
      for (const member of Object.values(value)) objectsOf(member, into);
    }
    return into;
  }

  test('the result is deeply frozen and shares no object with a mutable input', () => {
    const login = entryOf(5, 'login', { passwordHistory: history(1) });
    const document = documentOf(5, [login, entryOf(5, 'card')]);
    const next = applyAction(document, { type: 'theme.set', theme: 'light' });
    const inputs = objectsOf(document);
    for (const object of objectsOf(next)) {
      expect(Object.isFrozen(object)).toBe(true);
      expect(inputs.has(object)).toBe(false);
    }
  });

  test('deep copies of a validated document give the same snapshots', () => {
    const document = validateDocument(documentOf(5, [entryOf(5, 'identity'), entryOf(5, 'login', { passwordHistory: history(2) })]));
    for (const copy of [structuredClone(document), JSON.parse(JSON.stringify(document)) as VaultDocument]) {
      expect(entriesSnapshot(copy)).toBe(entriesSnapshot(document));
      expect(entrySnapshot(copy.entries[1]!)).toBe(entrySnapshot(document.entries[1]!));
    }
  });

  test('the snapshot of a document that can still change follows the change', () => {
    const document = documentOf(4, [entryOf(4, 'login')]);
    const before = entriesSnapshot(document);
    document.entries[0]!.password = 'changed';
    expect(entriesSnapshot(document)).not.toBe(before);
    expect(() =>
      applyAction(document, { type: 'entries.import', entries: [entryOf(1)], expected: before }),
    ).toThrow(new VaultError('import-changed'));
  });
});
