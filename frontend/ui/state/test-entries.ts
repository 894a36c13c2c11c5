// Entries for tests of the list, search and review logic.
import type { VaultEntry } from '../../vault/index.ts';

const at = '2025-01-01T00:00:00.000Z';

/** A version-1 login titled by its id unless the change says otherwise. */
export function testEntry(id: string, change: Partial<VaultEntry> = {}): VaultEntry {
  return {
    id,
    title: id,
    kind: 'login',
    username: '',
    password: '',
    website: '',
    notes: '',
    favorite: false,
    deleted: false,
    created: at,
    updated: at,
    ...change,
  };
}
