// A fresh, empty in-memory store per call, for tests and benchmarks run in Node.
import { IDBFactory } from 'fake-indexeddb';
import { appName } from './schema.ts';
import { openLocalStore, storeLayout, type LocalStore } from './store.ts';

export function openTestStore(): Promise<LocalStore> {
  return openLocalStore(appName, new IDBFactory());
}

/** Every record the store holds, by key: what a write left behind, compared whole. */
export function dumpStore<Value = unknown>(db: LocalStore): Promise<Record<string, Value>> {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(storeLayout.store, 'readonly');
    const store = transaction.objectStore(storeLayout.store);
    const keys = store.getAllKeys();
    const values = store.getAll();
    transaction.oncomplete = () => resolve(Object.fromEntries(keys.result.map((key, i) => [String(key), values.result[i] as Value])));
    transaction.onabort = () => reject(transaction.error);
  });
}

/** Puts a record under a key as another program would, past the store's compare. */
export function putRecord(db: LocalStore, key: string, value: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(storeLayout.store, 'readwrite');
    transaction.objectStore(storeLayout.store).put(value, key);
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error);
  });
}
