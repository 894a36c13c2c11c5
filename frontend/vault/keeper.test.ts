import { IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeAll, describe, expect, test } from 'vitest';
import { encodeBase64 } from './base64.ts';
import {
  defaultSecurityPreferences,
  defaultTheme,
  deriveVaultKey,
  envelopeAssociatedData,
  maxPlaintextBytes,
  parseEnvelope,
  securityChangeAction,
  VaultError,
  VaultKeeper,
  VaultValidationError,
  type LocalStore,
  type VaultDocument,
  type VaultEntry,
} from './index.ts';
import { entryOf } from './test-fixtures.ts';
import { putAction, rejection, stateOf } from './test-keeper.ts';
import { dumpStore as dump, openTestStore as open, putRecord } from './test-store.ts';

// Each key derivation costs some 0.3 s here: tests share vaults where that hides no fault.
const slow = { timeout: 30_000 };
// hasRecord reads the record itself only after the next paint (here a task);
// this lets that read finish, so the keeper has seen the record.
const readAhead = () => new Promise((resolve) => setTimeout(resolve, 50));

const passphrase = 'correct horse battery staple';
const otherPassphrase = 'a different backup passphrase';
const later = '2025-04-01T12:00:00.000Z';

describe('the version walk and its recovery copies', () => {
  test('each raise keeps the previous record once, and never overwrites it', slow, async () => {
    const db = await open();
    const keeper = new VaultKeeper(db);
    await keeper.create(passphrase);
    expect(keeper.copyVault()).toEqual({ version: 1, app: 'passwords', entries: [], preferences: { theme: 'system' } });
    expect(await dump(db)).toEqual({ current: keeper.envelope });

    const login = entryOf(1, 'login', { password: 'first password' });
    await keeper.dispatch({ type: 'entry.put', entry: login, expected: null });
    const v1 = keeper.envelope!;
    expect(keeper.copyVault()!.version).toBe(1);
    expect(await dump(db)).toEqual({ current: v1 });

    await keeper.dispatch(putAction(keeper, login.id, { updated: later, archived: true }));
    const v3 = keeper.envelope!;
    expect(keeper.copyVault()!.version).toBe(3);
    expect(await dump(db)).toEqual({ current: v3, 'before-archive': v1 });

    const card = entryOf(4, 'card');
    await keeper.dispatch({ type: 'entry.put', entry: card, expected: null });
    const v4 = keeper.envelope!;
    expect(keeper.copyVault()!.version).toBe(4);
    expect(await dump(db)).toEqual({ current: v4, 'before-archive': v1, 'before-entry-types': v3 });

    await keeper.dispatch(putAction(keeper, login.id, { updated: later, password: 'second password' }));
    const v5 = keeper.envelope!;
    expect(keeper.copyVault()!.version).toBe(5);
    expect(await dump(db)).toEqual({
      current: v5,
      'before-archive': v1,
      'before-entry-types': v3,
      'before-password-history': v4,
    });

    // Back to version 1 and up again: only the copy not yet made is written.
    await keeper.commit({ version: 1, app: 'passwords', entries: [], preferences: { theme: 'dark' } });
    const back = keeper.envelope!;
    await keeper.dispatch(securityChangeAction(keeper.copyVault(), 'idleSeconds', 60));
    expect(keeper.copyVault()!.version).toBe(2);
    const v2 = keeper.envelope!;
    await keeper.dispatch({ type: 'entry.put', entry: entryOf(3), expected: null });
    expect(keeper.copyVault()!.version).toBe(3);
    expect(await dump(db)).toEqual({
      current: keeper.envelope,
      'before-security-settings': back,
      'before-archive': v1,
      'before-entry-types': v3,
      'before-password-history': v4,
    });
    expect(v2).not.toBe(back);

    // Every record written is one this vault's passphrase opens to the same document.
    const reader = new VaultKeeper(db);
    await reader.unlock(passphrase);
    expect(reader.copyVault()).toEqual(keeper.copyVault());
    expect(reader.envelope).toBe(keeper.envelope);
    expect(reader.salt).toBe(keeper.salt);
  });
});

describe('the raise to version 6', () => {
  test('a first tag on a version-5 vault keeps the version-5 record once; until then it is not rewritten', slow, async () => {
    const db = await open();
    const keeper = new VaultKeeper(db);
    await keeper.create(passphrase);
    const first = keeper.envelope!;
    const login = entryOf(5);
    await keeper.commit({ ...keeper.copyVault()!, version: 5, entries: [login], preferences: { theme: 'light', security: { ...defaultSecurityPreferences } } });
    const v5 = keeper.envelope!;

    const reader = new VaultKeeper(db);
    await reader.unlock(passphrase);
    expect(reader.envelope).toBe(v5);
    await reader.dispatch(putAction(reader, login.id, { updated: later, notes: 'still version 5' }));
    const edited = reader.envelope!;
    expect(reader.copyVault()!.version).toBe(5);
    expect(await dump(db)).toEqual({ current: edited, 'before-password-history': first });

    await reader.dispatch(putAction(reader, login.id, { updated: later, tags: ['Work'] }));
    const v6 = reader.envelope!;
    expect(reader.copyVault()!.version).toBe(6);
    expect(await dump(db)).toEqual({ current: v6, 'before-password-history': first, 'before-fields-and-tags': edited });

    await reader.dispatch(putAction(reader, login.id, { updated: later, totp: 'JBSWY3DPEHPK3PXP', customFields: [{ name: 'PIN', value: '1', type: 'hidden' }] }));
    expect(await dump(db)).toEqual({ current: reader.envelope, 'before-password-history': first, 'before-fields-and-tags': edited });

    // The copy is the version-5 record as it was: this vault's passphrase opens it.
    await putRecord(db, 'current', edited);
    const back = new VaultKeeper(db);
    await back.unlock(passphrase);
    expect(back.copyVault()!.version).toBe(5);
    expect(back.copyVault()!.entries[0]).toMatchObject({ notes: 'still version 5' });
    expect(Object.hasOwn(back.copyVault()!.entries[0]!, 'tags')).toBe(false);
  });
});

describe('two keepers on one database', () => {
  test('the second writer is refused on every save until it unlocks afresh', slow, async () => {
    const db = await open();
    const first = new VaultKeeper(db);
    await first.create(passphrase);
    const second = new VaultKeeper(db);
    await second.unlock(passphrase);

    await first.dispatch({ type: 'entry.put', entry: entryOf(1), expected: null });
    const written = await dump(db);
    const before = stateOf(second);
    for (const save of [
      () => second.dispatch({ type: 'theme.set', theme: 'dark' }),
      () => second.dispatch({ type: 'entry.put', entry: entryOf(1), expected: null }),
      () => second.commit(second.copyVault()!),
    ]) {
      expect(await rejection(save())).toEqual(new VaultError('conflict'));
      expect(stateOf(second)).toEqual(before);
    }
    expect(await dump(db)).toEqual(written);

    second.clear();
    await second.unlock(passphrase);
    await second.dispatch({ type: 'theme.set', theme: 'dark' });
    expect(second.copyVault()!.entries).toHaveLength(1);
    expect(await rejection(first.dispatch({ type: 'theme.set', theme: 'dark' }))).toEqual(new VaultError('conflict'));
  });

  test('two overlapping saves of one keeper: the later one is refused', slow, async () => {
    const db = await open();
    const keeper = new VaultKeeper(db);
    await keeper.create(passphrase);
    const results = await Promise.allSettled([
      keeper.dispatch({ type: 'theme.set', theme: 'dark' }),
      keeper.dispatch({ type: 'entry.put', entry: entryOf(1), expected: null }),
    ]);
    expect(results.map((result) => result.status).sort()).toEqual(['fulfilled', 'rejected']);
    expect((results.find((result) => result.status === 'rejected') as PromiseRejectedResult).reason).toEqual(
      new VaultError('conflict'),
    );
    const won = results[0]!.status === 'fulfilled' ? { theme: 'dark', entries: 0 } : { theme: defaultTheme, entries: 1 };
    const vault = keeper.copyVault()!;
    expect({ theme: vault.preferences.theme, entries: vault.entries.length }).toEqual(won);
    expect((await dump(db)).current).toBe(keeper.envelope);
  });

  test('of two windows creating a vault at once, one wins and the other stays at first run', slow, async () => {
    const db = await open();
    const keepers = [new VaultKeeper(db), new VaultKeeper(db)];
    const results = await Promise.allSettled(keepers.map((keeper) => keeper.create(passphrase)));
    expect(results.map((result) => result.status).sort()).toEqual(['fulfilled', 'rejected']);
    const loser = keepers[results.findIndex((result) => result.status === 'rejected')]!;
    expect((results.find((result) => result.status === 'rejected') as PromiseRejectedResult).reason).toEqual(
      new VaultError('conflict'),
    );
    expect(stateOf(loser)).toEqual({ unlocked: false, salt: '', envelope: null, vault: null });
  });
});

describe('a failed save changes nothing', () => {
  let db: LocalStore;
  let keeper: VaultKeeper;
  let login: VaultEntry;
  const realPut = IDBObjectStore.prototype.put;

  beforeAll(async () => {
    db = await open();
    keeper = new VaultKeeper(db);
    await keeper.create(passphrase);
    login = entryOf(1);
    await keeper.dispatch({ type: 'entry.put', entry: login, expected: null });
  }, 30_000);

  afterEach(() => {
    IDBObjectStore.prototype.put = realPut;
  });

  function failPutOf(failing: string) {
    IDBObjectStore.prototype.put = function (this: IDBObjectStore, value: unknown, key?: IDBValidKey) {
      if (key === failing) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return realPut.call(this, value, key);
    } as typeof realPut;
  }

  const bulky = (): VaultDocument => ({
    version: 1,
    app: 'passwords',
    entries: Array.from({ length: 106 }, () => entryOf(1, 'note', { notes: 'n'.repeat(50_000) })),
    preferences: { theme: 'light' },
  });

  // Archiving raises the vault to version 3, so each save would also keep a copy.
  const cases: [string, () => void, () => Promise<void>, unknown][] = [
    ['the store refuses the new record', () => failPutOf('current'), () => keeper.dispatch(putAction(keeper, login.id, { updated: later, archived: true })), new VaultError('save-failed')],
    ['the store refuses the recovery copy after the record was put', () => failPutOf('before-archive'), () => keeper.dispatch(putAction(keeper, login.id, { updated: later, archived: true })), new VaultError('save-failed')],
    ['the change breaks a document rule', () => {}, () => keeper.dispatch(putAction(keeper, login.id, { updated: later, archived: true, title: ' ' })), VaultValidationError],
    ['the change conflicts with the entry', () => {}, () => keeper.dispatch({ type: 'entry.put', entry: login, expected: null }), new VaultError('entry-changed')],
    ['a committed document breaks a rule', () => {}, () => keeper.commit({ ...keeper.copyVault()!, version: 3 }), VaultValidationError],
    ['the vault is full', () => {}, () => keeper.commit(bulky()), new VaultError('vault-full', { limit: maxPlaintextBytes })],
  ];

  test.each(cases)('%s', async (_, arrange, save, expected) => {
    const stored = await dump(db);
    const before = stateOf(keeper);
    arrange();
    const error = await rejection(save());
    if (typeof expected === 'function') expect(error).toBeInstanceOf(expected);
    else expect(error).toEqual(expected);
    IDBObjectStore.prototype.put = realPut;
    expect(await dump(db)).toEqual(stored);
    expect(stateOf(keeper)).toEqual(before);
  });

  test('and the next save goes through', async () => {
    await keeper.dispatch(putAction(keeper, login.id, { updated: later, archived: true }));
    expect(keeper.copyVault()!.version).toBe(3);
    expect(Object.keys(await dump(db)).sort()).toEqual(['before-archive', 'current']);
  });
});

describe('restore', () => {
  test('adopts the backup and keeps the record before the first restore for good', slow, async () => {
    const backupDb = await open();
    const source = new VaultKeeper(backupDb);
    await source.create(otherPassphrase);
    await source.dispatch({ type: 'entry.put', entry: entryOf(3, 'login', { title: 'From the backup' }), expected: null });
    // A backup file may be laid out with white space; it is stored exactly as read.
    const backup = JSON.stringify(JSON.parse(source.envelope!), null, 2);

    const db = await open();
    const keeper = new VaultKeeper(db);
    await keeper.create(passphrase);
    await keeper.dispatch({ type: 'theme.set', theme: 'dark' });
    const original = keeper.envelope!;

    await keeper.restore(backup, otherPassphrase);
    expect(await dump(db)).toEqual({ current: backup, 'before-restore': original });
    expect(keeper.copyVault()).toEqual(source.copyVault());
    expect(keeper.salt).toBe(source.salt);
    expect(keeper.envelope).toBe(backup);

    await keeper.dispatch({ type: 'theme.set', theme: 'dark' });
    expect(parseEnvelope(keeper.envelope!, 'passwords').salt).toBe(source.salt);
    expect(keeper.envelope).not.toContain('\n');

    await keeper.restore(source.envelope!, otherPassphrase);
    expect((await dump(db))['before-restore']).toBe(original);

    const reader = new VaultKeeper(db);
    expect(await rejection(reader.unlock(passphrase))).toEqual(new VaultError('decrypt-failed'));
    expect(reader.unlocked).toBe(false);
    await reader.unlock(otherPassphrase);
    expect(reader.copyVault()).toEqual(source.copyVault());
  });

  test('failures leave the keeper and the store as they were', slow, async () => {
    const db = await open();
    const keeper = new VaultKeeper(db);
    expect(await rejection(keeper.restore('{}', passphrase))).toEqual(new VaultError('restore-locked'));
    await keeper.create(passphrase);
    const stored = await dump(db);
    const before = stateOf(keeper);
    const record = JSON.parse(keeper.envelope!) as Record<string, unknown>;

    for (const [text, code] of [
      [JSON.stringify({ ...record, iterations: 100_000 }), 'unsupported-record'],
      [JSON.stringify({ ...record, extra: 1 }), 'unexpected-fields'],
      [JSON.stringify({ ...record, iv: 'AAAA' }), 'invalid-record'],
    ] as const) {
      expect(await rejection(keeper.restore(text, passphrase))).toEqual(new VaultError(code));
    }
    const wrong = await rejection(keeper.restore(keeper.envelope!, otherPassphrase));
    expect(wrong).toEqual(new VaultError('decrypt-failed'));
    expect(stateOf(keeper)).toEqual(before);
    expect(await dump(db)).toEqual(stored);
  });

  test('on first run, writes nothing until the backup opens, then the backup is the vault', slow, async () => {
    const source = new VaultKeeper(await open());
    await source.create(otherPassphrase);
    await source.dispatch({ type: 'entry.put', entry: entryOf(5, 'login', { title: 'From the backup' }), expected: null });
    const backup = source.envelope!;

    const db = await open();
    const keeper = new VaultKeeper(db);
    const record = JSON.parse(backup) as Record<string, unknown>;
    expect(await rejection(keeper.restoreFirst(JSON.stringify({ ...record, extra: 1 }), otherPassphrase))).toEqual(
      new VaultError('unexpected-fields'),
    );
    expect(await rejection(keeper.restoreFirst(backup, passphrase))).toEqual(new VaultError('decrypt-failed'));
    expect([await dump(db), keeper.unlocked]).toEqual([{}, false]);

    await keeper.restoreFirst(backup, otherPassphrase);
    expect(await dump(db)).toEqual({ current: backup });
    expect([keeper.copyVault(), keeper.envelope]).toEqual([source.copyVault(), backup]);
    await keeper.dispatch({ type: 'theme.set', theme: 'dark' });
    const reader = new VaultKeeper(db);
    await reader.unlock(otherPassphrase);
    expect(reader.copyVault()?.preferences.theme).toBe('dark');

    // Never over a stored vault, whether this keeper or another window made it.
    expect(await rejection(keeper.restoreFirst(backup, otherPassphrase))).toEqual(new VaultError('vault-exists'));
    expect(await rejection(new VaultKeeper(db).restoreFirst(backup, otherPassphrase))).toEqual(new VaultError('vault-exists'));
  });
});

describe('create and unlock', () => {
  test('the locked keeper refuses changes and writes nothing', async () => {
    const db = await open();
    const keeper = new VaultKeeper(db);
    for (const save of [
      () => keeper.dispatch({ type: 'theme.set', theme: 'dark' }),
      () => keeper.commit({ version: 1, app: 'passwords', entries: [], preferences: { theme: 'light' } }),
    ]) {
      expect(await rejection(save())).toEqual(new VaultError('locked'));
    }
    expect(await rejection(keeper.unlock(passphrase))).toEqual(new VaultError('no-vault'));
    expect(await rejection(keeper.create('13 characters'))).toEqual(new VaultError('passphrase-length'));
    expect(await dump(db)).toEqual({});
    expect(stateOf(keeper)).toEqual({ unlocked: false, salt: '', envelope: null, vault: null });
  });

  test('create refuses when a record exists, unlock when it is damaged', async () => {
    const db = await open();
    await putRecord(db, 'current', '{"version":1}');
    const keeper = new VaultKeeper(db);
    expect(await rejection(keeper.create(passphrase))).toEqual(new VaultError('vault-exists'));
    expect(await rejection(keeper.unlock(passphrase))).toEqual(new VaultError('unsupported-record'));
    expect(keeper.unlocked).toBe(false);
    expect(await dump(db)).toEqual({ current: '{"version":1}' });
  });

  test('a wrong passphrase and a record holding a broken document leave it locked', slow, async () => {
    const db = await open();
    const salt = 'AAECAwQFBgcICQoLDA0ODw==';
    const key = await deriveVaultKey(passphrase, salt);
    const iv = crypto.getRandomValues(new Uint8Array(12));
    const broken = { version: 1, app: 'passwords', entries: [{ ...entryOf(1), title: '' }], preferences: { theme: 'light' } };
    const ciphertext = await crypto.subtle.encrypt(
      { name: 'AES-GCM', iv, additionalData: envelopeAssociatedData('passwords', salt) },
      key,
      new TextEncoder().encode(JSON.stringify(broken)),
    );
    const record = JSON.stringify({
      version: 1,
      app: 'passwords',
      kdf: 'PBKDF2-SHA256',
      iterations: 600_000,
      salt,
      iv: encodeBase64(iv),
      ciphertext: encodeBase64(new Uint8Array(ciphertext)),
    });
    await putRecord(db, 'current', record);

    const keeper = new VaultKeeper(db);
    expect(await rejection(keeper.unlock(otherPassphrase))).toEqual(new VaultError('decrypt-failed'));
    expect(await rejection(keeper.unlock(passphrase))).toBeInstanceOf(VaultValidationError);
    expect(stateOf(keeper)).toEqual({ unlocked: false, salt: '', envelope: null, vault: null });
    expect(await dump(db)).toEqual({ current: record });
  });

  test('unlock after hasRecord opens the record stored by then, not the one seen', slow, async () => {
    const db = await open();
    const writer = new VaultKeeper(db);
    await writer.create(passphrase);
    const reader = new VaultKeeper(db);
    expect(await reader.hasRecord()).toBe(true);
    await readAhead();

    // Another window saves meanwhile: same key, another text.
    await writer.dispatch({ type: 'entry.put', entry: entryOf(1), expected: null });
    await reader.unlock(passphrase);
    expect(reader.envelope).toBe(writer.envelope);
    expect(reader.copyVault()).toEqual(writer.copyVault());

    // Another window restores a backup under another passphrase meanwhile.
    const backup = new VaultKeeper(await open());
    await backup.create(otherPassphrase);
    const late = new VaultKeeper(db);
    expect(await late.hasRecord()).toBe(true);
    await readAhead();
    await writer.restore(backup.envelope!, otherPassphrase);
    expect(await rejection(late.unlock(passphrase))).toEqual(new VaultError('decrypt-failed'));
    expect(late.unlocked).toBe(false);
    await late.unlock(otherPassphrase);
    expect(late.envelope).toBe(backup.envelope);
  });

  test('hasRecord tells a first run from a stored vault; a wrong passphrase still fails after it', slow, async () => {
    const db = await open();
    const keeper = new VaultKeeper(db);
    expect(await keeper.hasRecord()).toBe(false);
    await keeper.create(passphrase);
    const reader = new VaultKeeper(db);
    expect(await reader.hasRecord()).toBe(true);
    expect(await rejection(reader.unlock(otherPassphrase))).toEqual(new VaultError('decrypt-failed'));
    expect(stateOf(reader)).toEqual({ unlocked: false, salt: '', envelope: null, vault: null });
    await reader.unlock(passphrase);
    expect(reader.envelope).toBe(keeper.envelope);
  });

  test('the copy handed out is the interface\'s own', slow, async () => {
    const keeper = new VaultKeeper(await open());
    await keeper.create(passphrase);
    const copy = keeper.copyVault()!;
    copy.preferences.theme = 'dark';
    copy.entries.push(entryOf(1));
    expect(keeper.copyVault()).toEqual({ version: 1, app: 'passwords', entries: [], preferences: { theme: 'system' } });
    keeper.clear();
    expect(stateOf(keeper)).toEqual({ unlocked: false, salt: '', envelope: null, vault: null });
  });
});
