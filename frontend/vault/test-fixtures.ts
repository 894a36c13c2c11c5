// Small valid documents for the vault tests, one per version.
import { emptyFields, type EntryKind, type VaultDocument, type VaultEntry, type VaultVersion } from './index.ts';

export const at = '2025-03-03T09:15:27.481Z';

let counter = 0;

export function entryOf(version: VaultVersion, kind: EntryKind = 'login', extra: Partial<VaultEntry> = {}): VaultEntry {
  counter++;
  const table = kind === 'card' || kind === 'identity' || kind === 'ssh';
  return {
    id: `0b6f1a2e-4c3d-4e5f-8a7b-${counter.toString(16).padStart(12, '0')}`,
    title: `Item ${counter}`,
    kind,
    username: table ? '' : 'ada@example.com',
    password: table ? '' : 'correct horse',
    website: table ? '' : 'https://example.com/login',
    notes: '',
    favorite: false,
    deleted: false,
    created: at,
    updated: at,
    ...(version >= 3 ? { archived: false } : {}),
    ...(version >= 4 ? { fields: table ? emptyFields(kind) : {} } : {}),
    ...extra,
  };
}

export function documentOf(version: VaultVersion, entries: VaultEntry[] = [entryOf(version)]): VaultDocument {
  return {
    version,
    app: 'passwords',
    entries,
    preferences:
      version === 1
        ? { theme: 'light' }
        : {
            theme: 'dark',
            security: {
              idleSeconds: 300,
              lockOnHide: true,
              lockOnBlur: false,
              clipboardSeconds: 30,
              clearClipboardOnLock: true,
              remaskSeconds: 15,
              hideUsernames: false,
            },
          },
  };
}
