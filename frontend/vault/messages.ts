// Every user-facing text of the vault at rest, defined once.
import { entryLimits as limits, maxRecordLength, passphraseLength } from './limits.ts';

const count = (n: number) => n.toLocaleString('en-US');
const mebibytes = (bytes: number) => bytes / 1_048_576;

export const documentMessages = {
  document: 'Invalid vault document',
  version: 'Unsupported vault version',
  app: 'This vault belongs to another app',
  entries: 'Invalid entry list',
  tooManyEntries: `A vault holds at most ${count(limits.entries)} entries`,
  preferences: 'Invalid preferences',
  theme: 'Invalid colour theme',
  security: 'Invalid security settings',
  entry: 'Invalid entry',
  id: 'Invalid entry identifier',
  title: `Use a name of 1–${count(limits.title)} characters`,
  kind: 'Unsupported entry type',
  username: `Keep the username within ${count(limits.username)} characters`,
  password: `Keep the password within ${count(limits.password)} characters`,
  website: 'Use a full http or https address',
  websiteLength: `Keep the website within ${count(limits.website)} characters`,
  notes: `Keep the notes within ${count(limits.notes)} characters`,
  flag: 'Invalid entry state',
  timestamp: 'Invalid timestamp',
  fields: 'Unexpected entry fields',
  loginFields: 'Unexpected login fields',
  history: 'Invalid history entry',
  totp: 'Check the authenticator key',
  totpKind: 'Only a login has an authenticator key',
  customFields: 'Check the custom fields',
  tags: 'Check the tags',
  duplicates: 'Duplicate entries',
} as const;

export function checkFieldMessage(label: string): string {
  return `Check ${label}`;
}

export const envelopeMessages = {
  passphraseLength: `Use a passphrase of ${passphraseLength.min}–${passphraseLength.max} characters`,
  vaultFull: 'Vault is full. Export a backup before removing items.',
  tooLarge: `Backup exceeds ${mebibytes(maxRecordLength)} MB`,
  unsupported: 'Unsupported backup for this app',
  unexpectedFields: 'Unexpected backup fields',
  invalid: 'Invalid encrypted vault',
} as const;

export const passphraseMessages = {
  mismatch: 'The passphrases do not match',
  // A wrong passphrase says no more than unlocking does.
  wrong: 'Could not unlock. Check the passphrase.',
} as const;

export const storeMessages = {
  cannotOpen: 'Cannot open local storage',
  blocked: 'Close other app windows and try again',
  cannotRead: 'Cannot read local storage',
  conflict: 'Another window changed this vault. Lock and unlock to reload it.',
  saveFailed: 'Save failed. Check free space and export a backup.',
} as const;
