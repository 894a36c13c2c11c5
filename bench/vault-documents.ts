// Lived-in vaults of any size for the benchmarks: short titles and usernames,
// generated passwords, a login address, a sentence or two of notes, a little
// history on every third login.
import { defaultSecurityPreferences, type VaultDocument, type VaultEntry } from '../frontend/vault/index.ts';

const at = '2025-03-03T09:15:27.481Z';

/** Deterministic filler text of `length` characters. */
export function word(seed: number, length: number): string {
  let text = '';
  for (let i = 0; text.length < length; i++) text += ((seed * 2654435761 + i * 40503) >>> 0).toString(36);
  return text.slice(0, length);
}

export function benchLogin(i: number): VaultEntry {
  return {
    id: crypto.randomUUID(),
    title: `Account ${word(i, 14)}`,
    kind: 'login',
    username: `${word(i + 1, 12)}@example.com`,
    password: word(i + 2, 24),
    website: `https://www.${word(i + 3, 10)}.example.com/login`,
    notes: `Recovery codes kept offline. ${word(i + 4, 60)}`,
    favorite: i % 17 === 0,
    deleted: false,
    created: at,
    updated: at,
    archived: false,
    fields: {},
    passwordHistory: i % 3 === 0 ? [{ password: word(i + 5, 24), at }] : [],
  };
}

/** A version-5 document of `count` logins. */
export function benchVault(count: number): VaultDocument {
  return {
    version: 5,
    app: 'passwords',
    entries: Array.from({ length: count }, (_, i) => benchLogin(i)),
    preferences: {
      theme: 'light',
      security: { ...defaultSecurityPreferences },
    },
  };
}
