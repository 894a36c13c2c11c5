// A fresh, empty in-memory store per call, for tests and benchmarks run in Node.
import { IDBFactory } from 'fake-indexeddb';
import { appName } from './schema.ts';
import { openLocalStore, type LocalStore } from './store.ts';

export function openTestStore(): Promise<LocalStore> {
  return openLocalStore(appName, new IDBFactory());
}

/** Every record the store holds, by key: what a write left behind, compared whole. */
export function dumpStore<Value = unknown>(db: LocalStore): Promise<Record<string, Value>> {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction('vault', 'readonly');
    const store = transaction.objectStore('vault');
    const keys = store.getAllKeys();
    const values = store.getAll();
    transaction.oncomplete = () => resolve(Object.fromEntries(keys.result.map((key, i) => [String(key), values.result[i] as Value])));
    transaction.onabort = () => reject(transaction.error);
  });
}
