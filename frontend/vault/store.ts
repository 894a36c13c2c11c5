// The encrypted record in IndexedDB. Values are opaque texts compared by exact
// equality; the compare, the recovery copies and the new record are one
// read-write transaction, so a failed replace writes nothing at all.
import { VaultError, type VaultErrorCode } from './errors.ts';

export type LocalStore = IDBDatabase;

/** Write-once copies of earlier records, in the order a replace writes them. */
export const recoveryKeys = Object.freeze([
  'before-restore',
  'before-security-settings',
  'before-archive',
  'before-entry-types',
  'before-password-history',
  'before-fields-and-tags',
] as const);

export type RecoveryKey = (typeof recoveryKeys)[number];

export type RecoveryCopies = Partial<Record<RecoveryKey, string>>;

/**
 * Where the records are: one object store of texts in the application's
 * database, the vault under `current` and its recovery copies beside it. The
 * tests and benchmarks that seed a profile from outside read it from here.
 */
export const storeLayout = Object.freeze({ version: 1, store: 'vault', current: 'current' } as const);

const { store: storeName, current: currentKey } = storeLayout;

export function databaseName(app: string): string {
  return `kelvo-${app}-v1`;
}

/**
 * True only when the platform lists its databases and the application's is
 * not among them: then no record can be stored, and the first-run form is
 * known long before a new database has been created. False whenever it
 * cannot tell.
 */
export async function databaseMissing(app: string, factory: IDBFactory | undefined = globalThis.indexedDB): Promise<boolean> {
  try {
    if (typeof factory?.databases !== 'function') return false;
    const name = databaseName(app);
    return !(await factory.databases()).some((database) => database.name === name);
  } catch {
    return false;
  }
}

export function openLocalStore(
  app: string,
  factory: IDBFactory | undefined = globalThis.indexedDB,
): Promise<LocalStore> {
  return new Promise((resolve, reject) => {
    let settled = false;
    const fail = (code: VaultErrorCode) => {
      settled = true;
      reject(new VaultError(code));
    };
    let request: IDBOpenDBRequest;
    try {
      if (factory === undefined) throw new Error('no IndexedDB');
      request = factory.open(databaseName(app), storeLayout.version);
    } catch {
      fail('storage-unavailable');
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(storeName)) db.createObjectStore(storeName);
    };
    request.onblocked = () => {
      if (!settled) fail('storage-blocked');
    };
    request.onerror = (event) => {
      event.preventDefault();
      if (!settled) fail('storage-unavailable');
    };
    request.onsuccess = () => {
      const db = request.result;
      // A connection that opens after the caller was told it is blocked is
      // nobody's: close it rather than hold the database.
      if (settled || !db.objectStoreNames.contains(storeName)) {
        db.close();
        if (!settled) fail('storage-unavailable');
        return;
      }
      settled = true;
      resolve(db);
    };
  });
}

/** Whether a record is stored, without reading it (a full vault's record is megabytes). */
export function hasCurrent(db: LocalStore): Promise<boolean> {
  return new Promise((resolve, reject) => {
    const failed = () => reject(new VaultError('storage-unreadable'));
    try {
      const transaction = db.transaction(storeName, 'readonly');
      const count = transaction.objectStore(storeName).count(currentKey);
      transaction.oncomplete = () => resolve(count.result > 0);
      transaction.onabort = failed;
    } catch {
      failed();
    }
  });
}

export function readCurrent(db: LocalStore): Promise<string | null> {
  return new Promise((resolve, reject) => {
    const failed = () => reject(new VaultError('storage-unreadable'));
    try {
      const transaction = db.transaction(storeName, 'readonly');
      const read = transaction.objectStore(storeName).get(currentKey);
      transaction.oncomplete = () => {
        const value: unknown = read.result;
        if (value === undefined) resolve(null);
        else if (typeof value === 'string') resolve(value);
        else failed();
      };
      transaction.onabort = failed;
    } catch {
      failed();
    }
  });
}

// Another process on the same profile does not show up in the compare: its
// hold on the database makes our write fail outright, and its own commit
// becomes visible a few milliseconds later. These pauses wait for it.
const otherWriterPausesMs = [0, 10, 20, 40, 80, 160, 320];

async function changedBySomeoneElse(db: LocalStore, expected: string | null): Promise<boolean> {
  for (const pause of otherWriterPausesMs) {
    if (pause > 0) await new Promise((resolve) => setTimeout(resolve, pause));
    if ((await readCurrent(db)) !== expected) return true;
  }
  return false;
}

/**
 * Replaces `current` with `next` if it still holds `expected` (null: nothing
 * stored yet), keeping each given copy under its key unless one is there already.
 */
export function replaceCurrent(
  db: LocalStore,
  expected: string | null,
  next: string,
  copies: RecoveryCopies = {},
): Promise<void> {
  return writeIfUnchanged(db, expected, (store, guarded) => {
    for (const key of recoveryKeys) {
      const copy = copies[key];
      if (copy === undefined) continue;
      const existing = store.getKey(key);
      existing.onsuccess = guarded(() => {
        if (existing.result === undefined) store.put(copy, key);
      });
    }
    store.put(next, currentKey);
  });
}

/** The live record and every recovery copy, as one transaction saw them. */
export interface StoredRecords {
  readonly current: string | null;
  readonly copies: RecoveryCopies;
}

export function readRecords(db: LocalStore): Promise<StoredRecords> {
  return new Promise((resolve, reject) => {
    const failed = () => reject(new VaultError('storage-unreadable'));
    try {
      const transaction = db.transaction(storeName, 'readonly');
      const store = transaction.objectStore(storeName);
      const current = store.get(currentKey);
      const copies = recoveryKeys.map((key) => [key, store.get(key)] as const);
      transaction.oncomplete = () => {
        const values = [current, ...copies.map(([, read]) => read)].map((read): unknown => read.result);
        if (values.some((value) => value !== undefined && typeof value !== 'string')) {
          failed();
          return;
        }
        const found: RecoveryCopies = {};
        for (const [key, read] of copies) if (read.result !== undefined) found[key] = read.result as string;
        resolve({ current: (current.result as string | undefined) ?? null, copies: found });
      };
      transaction.onabort = failed;
    } catch {
      failed();
    }
  });
}

/**
 * Writes `next` (the live record and any copies, which replace what their keys
 * hold) if the store still holds exactly what `read` saw, under `current` and
 * under every recovery key.
 */
export function replaceRecords(db: LocalStore, read: StoredRecords, next: { current: string; copies: RecoveryCopies }): Promise<void> {
  return writeIfUnchanged(db, read.current, (store, guarded, conflict) => {
    for (const key of recoveryKeys) {
      const existing = store.get(key);
      existing.onsuccess = guarded(() => {
        // Read before the puts below, which were issued after it.
        if (existing.result !== read.copies[key]) conflict();
      });
    }
    for (const key of recoveryKeys) {
      const copy = next.copies[key];
      if (copy !== undefined) store.put(copy, key);
    }
    store.put(next.current, currentKey);
  });
}

type Guard = (work: () => void) => () => void;

/**
 * One read-write transaction that compares `current` with `expected` and, when
 * they match, has `write` issue its requests. Any failed request, throw or
 * conflict aborts it, and then nothing of it is written.
 */
function writeIfUnchanged(
  db: LocalStore,
  expected: string | null,
  write: (store: IDBObjectStore, guarded: Guard, conflict: () => void) => void,
): Promise<void> {
  return new Promise((resolve, reject) => {
    let conflicted = false;
    let transaction: IDBTransaction;
    try {
      transaction = db.transaction(storeName, 'readwrite');
    } catch {
      reject(new VaultError('save-failed'));
      return;
    }
    const abort = () => {
      try {
        transaction.abort();
      } catch {
        // Already finishing: its abort event reports the failure.
      }
    };
    const conflict = () => {
      conflicted = true;
      abort();
    };
    // A throw inside a request callback must not leave the writes half issued.
    const guarded: Guard = (work) => () => {
      try {
        work();
      } catch {
        abort();
      }
    };
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => {
      if (conflicted) {
        reject(new VaultError('conflict'));
        return;
      }
      changedBySomeoneElse(db, expected).then(
        (changed) => reject(new VaultError(changed ? 'conflict' : 'save-failed')),
        () => reject(new VaultError('save-failed')),
      );
    };
    try {
      const store = transaction.objectStore(storeName);
      const read = store.get(currentKey);
      read.onsuccess = guarded(() => {
        const stored: unknown = read.result ?? null;
        if (stored !== expected) conflict();
        else write(store, guarded, conflict);
      });
    } catch {
      abort();
    }
  });
}
