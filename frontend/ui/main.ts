// The page's entry, kept small: it opens the store and then fetches the
// interface, whose code takes longer to arrive and be evaluated than the store
// takes to open, so the welcome form is there in the first frame. The two
// modules are named rather than the vault's index, which would bring the whole
// vault into this script.
import { appName } from '../vault/app.ts';
import { databaseMissing, openLocalStore } from '../vault/store.ts';

// Asked before the open, which on a first run creates the database.
const missing = databaseMissing(appName, globalThis.indexedDB);
const store = openLocalStore(appName, globalThis.indexedDB);
// Reported by the gate, which awaits it.
store.catch(() => {});
void import('./page.ts').then(({ startPage }) => startPage(store, missing));
