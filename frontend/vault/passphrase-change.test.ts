import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  appName,
  openLocalStore,
  parseEnvelope,
  VaultKeeper,
  type LocalStore,
  type PassphraseField,
  VaultError,
  type VaultErrorCode,
} from './index.ts';
import { entryOf } from './test-fixtures.ts';
import { pythonEnvelope, runPython } from './test-python.ts';
import { putAction, rejection, stateOf } from './test-keeper.ts';
import { dumpStore, openTestStore as open } from './test-store.ts';

const dump = (db: LocalStore) => dumpStore<string>(db);

// Each key derivation costs some 0.3 s here, and a change makes two or more.
const slow = { timeout: 60_000 };

const passphrase = 'correct horse battery staple';
const otherPassphrase = 'a different backup passphrase';
// The shortest the rules allow.
const newPassphrase = 'fourteen chars';

// For every record, which of the passphrases open it and to what plaintext,
// worked out by the independent implementation.
const openers = `${pythonEnvelope}
keys = {}
result = {}
for name, text in job['records'].items():
    record = json.loads(text)
    opened = []
    for passphrase in job['passphrases']:
        salt = record['salt']
        if (passphrase, salt) not in keys:
            keys[(passphrase, salt)] = key_for(passphrase, salt)
        try:
            plaintext = AESGCM(keys[(passphrase, salt)]).decrypt(b64decode(record['iv']), b64decode(record['ciphertext']), associated(record['app'], salt))
            opened.append({'passphrase': passphrase, 'plaintext': base64.b64encode(plaintext).decode()})
        except InvalidTag:
            pass
    result[name] = opened
json.dump(result, sys.stdout)
`;

type Openers = Record<string, { passphrase: string; plaintext: string }[]>;

async function openedBy(records: Record<string, string>): Promise<Openers> {
  const passphrases = [passphrase, otherPassphrase, newPassphrase];
  return JSON.parse(await runPython(openers, { records, passphrases })) as Openers;
}

/**
 * A vault under `passphrase` that replaced, by a restore, an earlier one under
 * `earlier` (kept as before-restore) and was raised to version 4 since (each
 * raise keeping a copy under the same key as `current`).
 */
async function vaultWithCopies(earlier: string, db?: LocalStore): Promise<VaultKeeper> {
  const keeper = new VaultKeeper(db ?? (await open()));
  await keeper.create(earlier);
  await keeper.dispatch({ type: 'entry.put', entry: entryOf(1, 'login', { title: 'Before the restore' }), expected: null });
  const backup = new VaultKeeper(await open());
  await backup.create(passphrase);
  const login = entryOf(1, 'login', { title: 'From the backup' });
  await backup.dispatch({ type: 'entry.put', entry: login, expected: null });
  await keeper.restore(backup.envelope!, passphrase);
  await keeper.dispatch(putAction(keeper, login.id, { archived: true }));
  await keeper.dispatch({ type: 'entry.put', entry: entryOf(4, 'card'), expected: null });
  return keeper;
}

describe('changing the master passphrase', () => {
  test.each([
    ['a copy from before a restore under another passphrase is left as it was', otherPassphrase],
    ['a copy from before a restore under the same passphrase but another salt is sealed again', passphrase],
  ])('%s', slow, async (_, earlier) => {
    const db = await open();
    const keeper = await vaultWithCopies(earlier, db);
    const vault = keeper.copyVault();
    const before = await dump(db);
    expect(Object.keys(before).sort()).toEqual(['before-archive', 'before-entry-types', 'before-restore', 'current']);
    const openedBefore = await openedBy(before);

    await keeper.changePassphrase(passphrase, newPassphrase, newPassphrase);
    const after = await dump(db);

    // Every record the old passphrase opened now opens with the new one alone,
    // to the same plaintext; the others are byte for byte as they were.
    const expected = Object.fromEntries(
      Object.entries(openedBefore).map(([name, opened]) => [
        name,
        opened.map((item) => (item.passphrase === passphrase ? { ...item, passphrase: newPassphrase } : item)),
      ]),
    );
    expect(await openedBy(after)).toEqual(expected);
    for (const [name, opened] of Object.entries(openedBefore)) {
      if (!opened.some((item) => item.passphrase === passphrase)) expect(after[name]).toBe(before[name]);
    }
    expect(Object.keys(after).sort()).toEqual(Object.keys(before).sort());

    // One fresh salt for every record sealed again.
    const oldSalt = parseEnvelope(before.current!, appName).salt;
    const newSalt = parseEnvelope(after.current!, appName).salt;
    expect(newSalt).not.toBe(oldSalt);
    for (const name of ['before-archive', 'before-entry-types']) expect(parseEnvelope(after[name]!, appName).salt).toBe(newSalt);

    expect(stateOf(keeper)).toEqual({ unlocked: true, salt: newSalt, envelope: after.current, vault });
    // The keeper saves under the new key from now on.
    await keeper.dispatch({ type: 'theme.set', theme: 'light' });
    const reader = new VaultKeeper(db);
    expect(await rejection(reader.unlock(passphrase))).toEqual(new VaultError('decrypt-failed'));
    await reader.unlock(newPassphrase);
    expect(reader.copyVault()).toEqual(keeper.copyVault());
  });

  describe('refusals change nothing', () => {
    let db: LocalStore;
    let keeper: VaultKeeper;

    beforeAll(async () => {
      db = await open();
      keeper = new VaultKeeper(db);
      await keeper.create(passphrase);
      await keeper.dispatch({ type: 'entry.put', entry: entryOf(1), expected: null });
    }, 30_000);

    const cases: [string, string, string, string, PassphraseField, VaultErrorCode][] = [
      ['a wrong current passphrase', otherPassphrase, newPassphrase, newPassphrase, 'current', 'wrong-passphrase'],
      ['a confirmation that differs', passphrase, newPassphrase, `${newPassphrase} `, 'confirmation', 'passphrase-mismatch'],
      ['13 characters', passphrase, 'x'.repeat(13), 'x'.repeat(13), 'next', 'passphrase-length'],
      ['1,025 characters', passphrase, 'x'.repeat(1025), 'x'.repeat(1025), 'next', 'passphrase-length'],
      ['an empty new passphrase', passphrase, '', '', 'next', 'passphrase-length'],
    ];

    test.each(cases)('%s', slow, async (_, current, next, confirmation, field, code) => {
      const stored = await dump(db);
      const before = stateOf(keeper);
      const error = await rejection(keeper.changePassphrase(current, next, confirmation));
      expect(error).toBeInstanceOf(VaultError);
      expect({ field: (error as VaultError).field, code: (error as VaultError).code }).toEqual({ field, code });
      expect(await dump(db)).toEqual(stored);
      expect(stateOf(keeper)).toEqual(before);
    });

    test('a locked keeper', async () => {
      const locked = new VaultKeeper(db);
      expect(await rejection(locked.changePassphrase(passphrase, newPassphrase, newPassphrase))).toEqual(new VaultError('locked'));
    });
  });

  describe('another window', () => {
    async function twoWindows(): Promise<[VaultKeeper, VaultKeeper, LocalStore]> {
      const factory = new IDBFactory();
      const db = await openLocalStore(appName, factory);
      const first = new VaultKeeper(db);
      await first.create(passphrase);
      const second = new VaultKeeper(await openLocalStore(appName, factory));
      await second.unlock(passphrase);
      return [first, second, db];
    }

    test.each([
      ['saved before the change began', async (other: VaultKeeper, change: () => Promise<void>) => {
        await other.dispatch({ type: 'theme.set', theme: 'dark' });
        return change();
      }],
      ['saves while the keys are derived', async (other: VaultKeeper, change: () => Promise<void>) => {
        const changing = change();
        await other.dispatch({ type: 'theme.set', theme: 'dark' });
        return changing;
      }],
    ])('that %s makes it a conflict', slow, async (_, race) => {
      const [keeper, other, db] = await twoWindows();
      const before = stateOf(keeper);
      const error = await rejection(race(other, () => keeper.changePassphrase(passphrase, newPassphrase, newPassphrase)));
      expect(error).toEqual(new VaultError('conflict'));
      expect(stateOf(keeper)).toEqual(before);
      expect(await dump(db)).toEqual({ current: other.envelope });
    });

    test('is refused once the change is written, and then opens only with the new passphrase', slow, async () => {
      const [keeper, other, db] = await twoWindows();
      await keeper.changePassphrase(passphrase, newPassphrase, newPassphrase);
      expect(await rejection(other.dispatch({ type: 'theme.set', theme: 'dark' }))).toEqual(new VaultError('conflict'));
      other.clear();
      expect(await rejection(other.unlock(passphrase))).toEqual(new VaultError('decrypt-failed'));
      await other.unlock(newPassphrase);
      expect(other.envelope).toBe((await dump(db)).current);
    });
  });

  describe('a failure at any write leaves the old state whole', () => {
    let db: LocalStore;
    let keeper: VaultKeeper;
    const realPut = IDBObjectStore.prototype.put;

    beforeAll(async () => {
      db = await open();
      // Every record, before-restore included, opens with the current passphrase.
      keeper = await vaultWithCopies(passphrase, db);
    }, 60_000);

    afterEach(() => {
      IDBObjectStore.prototype.put = realPut;
    });

    test.each(['before-restore', 'before-archive', 'before-entry-types', 'current'])('the write of %s fails', slow, async (failing) => {
      const stored = await dump(db);
      const before = stateOf(keeper);
      IDBObjectStore.prototype.put = function (this: IDBObjectStore, value: unknown, key?: IDBValidKey) {
        if (key === failing) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return realPut.call(this, value, key);
      } as typeof realPut;
      expect(await rejection(keeper.changePassphrase(passphrase, newPassphrase, newPassphrase))).toEqual(
        new VaultError('save-failed'),
      );
      IDBObjectStore.prototype.put = realPut;
      expect(await dump(db)).toEqual(stored);
      expect(stateOf(keeper)).toEqual(before);
    });

    test('and the change goes through afterwards', slow, async () => {
      await keeper.changePassphrase(passphrase, newPassphrase, newPassphrase);
      const opened = await openedBy(await dump(db));
      expect(Object.values(opened).map((items) => items.map((item) => item.passphrase))).toEqual([
        [newPassphrase],
        [newPassphrase],
        [newPassphrase],
        [newPassphrase],
      ]);
    });
  });
});
