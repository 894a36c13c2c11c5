import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { databaseMissing, openLocalStore, readCurrent, readRecords, replaceCurrent, replaceRecords, VaultError, type LocalStore, type RecoveryKey } from './index.ts';

const conflict = new VaultError('conflict');
const saveFailed = new VaultError('save-failed');

let factory: IDBFactory;

beforeEach(() => {
  factory = new IDBFactory();
});

afterEach(() => {
  vi.restoreAllMocks();
});

/** Every key of the store with its value, read outside the code under test. */
async function contents(db: LocalStore): Promise<Record<string, unknown>> {
  const transaction = db.transaction('vault', 'readonly');
  const store = transaction.objectStore('vault');
  const keys = store.getAllKeys();
  const values = store.getAll();
  await new Promise((resolve) => (transaction.oncomplete = resolve));
  return Object.fromEntries((keys.result as string[]).map((key, i) => [key, values.result[i]]));
}

async function storeWith(entries: Record<string, string>): Promise<LocalStore> {
  const db = await openLocalStore('passwords', factory);
  const transaction = db.transaction('vault', 'readwrite');
  for (const [key, value] of Object.entries(entries)) transaction.objectStore('vault').put(value, key);
  await new Promise((resolve) => (transaction.oncomplete = resolve));
  return db;
}

describe('opening', () => {
  test('first start creates the database and an empty vault store', async () => {
    const db = await openLocalStore('passwords', factory);
    expect(db.name).toBe('kelvo-passwords-v1');
    expect(db.version).toBe(1);
    expect([...db.objectStoreNames]).toEqual(['vault']);
    const store = db.transaction('vault', 'readonly').objectStore('vault');
    expect([store.keyPath, store.autoIncrement, [...store.indexNames]]).toEqual([null, false, []]);
    expect(await readCurrent(db)).toBeNull();
  });

  test('takes the platform database from the page by default', async () => {
    vi.stubGlobal('indexedDB', factory);
    try {
      await replaceCurrent(await openLocalStore('passwords'), null, 'record');
      expect(await readCurrent(await openLocalStore('passwords', factory))).toBe('record');
    } finally {
      vi.unstubAllGlobals();
    }
  });

  test('a database of a later version cannot be opened', async () => {
    const request = factory.open('kelvo-passwords-v1', 2);
    await new Promise((resolve) => (request.onsuccess = resolve));
    request.result.close();
    await expect(openLocalStore('passwords', factory)).rejects.toThrow(new VaultError('storage-unavailable'));
  });

  test('a database without the vault store cannot be used', async () => {
    const request = factory.open('kelvo-passwords-v1', 1);
    await new Promise((resolve) => (request.onsuccess = resolve));
    request.result.close();
    await expect(openLocalStore('passwords', factory)).rejects.toThrow(new VaultError('storage-unavailable'));
  });

  // The platform's own open outcomes, which a second window can cause.
  test.each([
    ['blocked', 'onblocked', 'storage-blocked'],
    ['failing', 'onerror', 'storage-unavailable'],
  ] as const)('an open reported as %s', async (_name, handler, code) => {
    const request: Record<string, unknown> = {};
    const stub = {
      open: () => {
        setTimeout(() => (request[handler] as (event: Event) => void)(new Event('x')));
        return request;
      },
    } as unknown as IDBFactory;
    await expect(openLocalStore('passwords', stub)).rejects.toThrow(new VaultError(code));
  });

  test('no IndexedDB at all', async () => {
    await expect(openLocalStore('passwords', undefined)).rejects.toThrow(new VaultError('storage-unavailable'));
  });
});

describe('telling a first run before the store opens', () => {
  test('missing until the first open has created the database, also when it holds no record yet', async () => {
    const other = factory.open('kelvo-other-v1', 1);
    await new Promise((resolve) => (other.onsuccess = resolve));
    other.result.close();
    expect(await databaseMissing('passwords', factory)).toBe(true);
    (await openLocalStore('passwords', factory)).close();
    expect(await databaseMissing('passwords', factory)).toBe(false);
  });

  // Where the platform cannot list its databases, only the open can tell.
  test.each([
    ['no IndexedDB at all', undefined],
    ['no list of databases', { open: () => null }],
    ['a list that throws', { databases: () => { throw new Error('denied'); } }],
    ['a list that fails', { databases: () => Promise.reject(new DOMException('', 'UnknownError')) }],
  ])('%s: not known to be missing', async (_, stub) => {
    expect(await databaseMissing('passwords', stub as unknown as IDBFactory)).toBe(false);
  });
});

describe('reading', () => {
  test('yields the stored text exactly', async () => {
    const db = await storeWith({ current: ' {"a":1} ' });
    expect(await readCurrent(db)).toBe(' {"a":1} ');
  });

  test.each([
    ['the connection is closed', (db: LocalStore) => db.close()],
    [
      'the stored value is not text',
      async (db: LocalStore) => {
        const transaction = db.transaction('vault', 'readwrite');
        transaction.objectStore('vault').put({ text: 'x' }, 'current');
        await new Promise((resolve) => (transaction.oncomplete = resolve));
      },
    ],
  ])('fails when %s', async (_name, damage) => {
    const db = await storeWith({});
    await damage(db);
    await expect(readCurrent(db)).rejects.toThrow(new VaultError('storage-unreadable'));
  });
});

describe('replacing', () => {
  test('writes the record as a text value and then compares against it', async () => {
    const db = await storeWith({});
    await replaceCurrent(db, null, 'first');
    await replaceCurrent(db, 'first', 'second');
    expect(await contents(db)).toEqual({ current: 'second' });
  });

  test.each([
    ['a create that expects nothing while a record is stored', { current: 'other' }, null],
    ['an expected text one character off', { current: 'record-a' }, 'record-b'],
    ['an expected text while nothing is stored', {}, 'record'],
    ['an expected empty text while nothing is stored', {}, ''],
  ])('%s is a conflict that writes nothing', async (_name, before, expected) => {
    const db = await storeWith(before);
    await expect(
      replaceCurrent(db, expected, 'next', { 'before-archive': 'copy', 'before-restore': 'copy' }),
    ).rejects.toThrow(conflict);
    expect(await contents(db)).toEqual(before);
  });

  test('copies are written once: an existing copy stays, a missing one is added', async () => {
    const db = await storeWith({ current: 'v3', 'before-archive': 'v1-original' });
    await replaceCurrent(db, 'v3', 'v5', { 'before-archive': 'v3', 'before-password-history': 'v3' });
    expect(await contents(db)).toEqual({
      current: 'v5',
      'before-archive': 'v1-original',
      'before-password-history': 'v3',
    });
  });

  test('every recovery key can hold a copy', async () => {
    const db = await storeWith({ current: 'old' });
    const keys: RecoveryKey[] = [
      'before-restore',
      'before-security-settings',
      'before-archive',
      'before-entry-types',
      'before-password-history',
      'before-fields-and-tags',
    ];
    await replaceCurrent(db, 'old', 'new', Object.fromEntries(keys.map((key) => [key, `copy of ${key}`])));
    expect(await contents(db)).toEqual({ current: 'new', ...Object.fromEntries(keys.map((k) => [k, `copy of ${k}`])) });
  });

  test.each(['current', 'before-security-settings', 'before-entry-types'])(
    'a write to %s failing after the compare leaves everything as it was',
    async (failingKey) => {
      const before = { current: 'v1', 'before-restore': 'older' };
      const db = await storeWith(before);
      const put = IDBObjectStore.prototype.put;
      vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, value, key) {
        if (key === failingKey) throw new DOMException('disk full', 'QuotaExceededError');
        return put.call(this, value, key);
      });
      await expect(
        replaceCurrent(db, 'v1', 'v4', {
          'before-restore': 'v1',
          'before-security-settings': 'v1',
          'before-archive': 'v1',
          'before-entry-types': 'v1',
        }),
      ).rejects.toThrow(saveFailed);
      vi.restoreAllMocks();
      expect(await contents(db)).toEqual(before);
      expect(await readCurrent(db)).toBe('v1');
    },
  );

  // Two processes on one profile: the loser's write fails on the shared
  // database (the platform reports an UnknownError) while the winner commits.
  test('a write refused because another window is saving is a conflict', async () => {
    const loser = await storeWith({ current: 'shared' });
    const winner = await openLocalStore('passwords', factory);
    const put = IDBObjectStore.prototype.put;
    let winning: Promise<void> | undefined;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, value, key) {
      if (winning === undefined) {
        winning = replaceCurrent(winner, 'shared', 'from winner');
        throw new DOMException('Failed to delete record from object store', 'UnknownError');
      }
      return put.call(this, value, key);
    });
    await expect(replaceCurrent(loser, 'shared', 'from loser')).rejects.toThrow(conflict);
    await winning;
    expect(await contents(loser)).toEqual({ current: 'from winner' });
  });

  test('a connection that is closed cannot save', async () => {
    const db = await storeWith({ current: 'v1' });
    db.close();
    await expect(replaceCurrent(db, 'v1', 'v2')).rejects.toThrow(saveFailed);
  });

  test('of two windows saving from the same record, exactly one wins', async () => {
    const first = await storeWith({ current: 'shared' });
    const second = await openLocalStore('passwords', factory);
    const results = await Promise.allSettled([
      replaceCurrent(first, 'shared', 'from first', { 'before-archive': 'shared' }),
      replaceCurrent(second, 'shared', 'from second', { 'before-archive': 'shared' }),
    ]);
    const won = results.findIndex((result) => result.status === 'fulfilled');
    expect(results.map((result) => result.status).sort()).toEqual(['fulfilled', 'rejected']);
    expect((results[1 - won] as PromiseRejectedResult).reason).toEqual(conflict);
    expect(await contents(second)).toEqual({
      current: won === 0 ? 'from first' : 'from second',
      'before-archive': 'shared',
    });
  });
});

describe('replacing the record and its copies together', () => {
  const stored = { current: 'v4', 'before-archive': 'v1', 'before-entry-types': 'v3' };
  const next = { current: 'v4 again', copies: { 'before-archive': 'v1 again', 'before-entry-types': 'v3 again' } };

  test('overwrites the copies it is given and leaves the rest', async () => {
    const db = await storeWith({ ...stored, 'before-restore': 'foreign' });
    const read = await readRecords(db);
    expect(read).toEqual({ current: 'v4', copies: { 'before-restore': 'foreign', 'before-archive': 'v1', 'before-entry-types': 'v3' } });
    await replaceRecords(db, read, next);
    expect(await contents(db)).toEqual({ current: 'v4 again', 'before-restore': 'foreign', ...next.copies });
  });

  // A copy cannot change without `current` in this program, but the compare must not rest on that.
  test.each([
    ['a copy changed', 'before-archive'],
    ['a copy appeared', 'before-password-history'],
  ])('%s after the read: a conflict, and nothing written', async (_, key) => {
    const db = await storeWith(stored);
    const read = await readRecords(db);
    const other = await openLocalStore('passwords', factory);
    const transaction = other.transaction('vault', 'readwrite');
    transaction.objectStore('vault').put('from another window', key);
    await new Promise((resolve) => (transaction.oncomplete = resolve));
    await expect(replaceRecords(db, read, next)).rejects.toThrow(conflict);
    expect(await contents(db)).toEqual({ ...stored, [key]: 'from another window' });
  });
});
