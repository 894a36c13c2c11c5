// Vault records made outside the page, for tests that need a vault with
// particular preferences before the first unlock.
import type { Page } from 'playwright-core';
import {
  appName,
  databaseName,
  defaultSecurityPreferences,
  emptyFields,
  isTableKind,
  newVaultKey,
  sealDocument,
  storeLayout,
  type SecurityPreferences,
  type Theme,
  type VaultDocument,
  type VaultEntry,
} from '../vault/index.ts';

export const passphrase = 'correct horse battery staple';

const at = '2025-01-01T00:00:00.000Z';

/** A complete version-5 entry: a login unless the change says otherwise, with the kind's empty fields. */
export function vaultEntry(change: Partial<VaultEntry> & Pick<VaultEntry, 'title'>): VaultEntry {
  const kind = change.kind ?? 'login';
  return {
    id: crypto.randomUUID(),
    kind,
    username: '',
    password: '',
    website: '',
    notes: '',
    favorite: false,
    deleted: false,
    created: at,
    updated: at,
    archived: false,
    passwordHistory: [],
    ...change,
    fields: { ...(isTableKind(kind) ? emptyFields(kind) : {}), ...change.fields },
  };
}

/** The record text of a vault with the given theme, security preferences and entries. */
export async function sealedRecord(
  theme: Theme,
  security: Partial<SecurityPreferences> = {},
  entries: VaultEntry[] = [],
): Promise<string> {
  // Version 6 only where an entry needs it, as the vault itself raises.
  const extras = entries.some((entry) => entry.totp !== undefined || entry.customFields !== undefined || entry.tags !== undefined);
  const document: VaultDocument = {
    version: extras ? 6 : 5,
    app: appName,
    entries,
    preferences: { theme, security: { ...defaultSecurityPreferences, ...security } },
  };
  const { key, salt } = await newVaultKey(passphrase);
  return JSON.stringify(await sealDocument(document, key, salt, appName));
}

/** Stores a record as the page's current vault, as another window would. */
export async function storeRecord(page: Page, record: string): Promise<void> {
  await page.evaluate(
    ({ name, layout, record }) =>
      new Promise<void>((resolve, reject) => {
        const request = indexedDB.open(name, layout.version);
        request.onupgradeneeded = () => request.result.createObjectStore(layout.store);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const transaction = db.transaction(layout.store, 'readwrite');
          transaction.objectStore(layout.store).put(record, layout.current);
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    { name: databaseName(appName), layout: storeLayout, record },
  );
}

/** Every record the page's store holds, by its key (`current` and the recovery copies); none before the vault's first start. */
export function storedRecords(page: Page): Promise<Record<string, string>> {
  return page.evaluate(
    ({ name, layout }) =>
      new Promise<Record<string, string>>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains(layout.store)) {
            db.close();
            resolve({});
            return;
          }
          const store = db.transaction(layout.store).objectStore(layout.store);
          const keys = store.getAllKeys();
          const values = store.getAll();
          values.onsuccess = () => {
            db.close();
            resolve(Object.fromEntries(keys.result.map((key, i) => [String(key), values.result[i] as string])));
          };
          values.onerror = () => reject(values.error);
        };
      }),
    { name: databaseName(appName), layout: storeLayout },
  );
}
