// A fresh, empty in-memory store per call, for tests and benchmarks run in Node.
import { IDBFactory } from 'fake-indexeddb';
import { appName } from './schema.ts';
import { openLocalStore, type LocalStore } from './store.ts';

export function openTestStore(): Promise<LocalStore> {
  return openLocalStore(appName, new IDBFactory());
}
