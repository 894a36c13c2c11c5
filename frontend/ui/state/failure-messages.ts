// The user's text for every failure code of the layers below, defined once and
// chosen at one boundary, describeFailure. Keyed by the closed unions of codes:
// a code without its text does not compile.
import type { GeneratorErrorCode, GeneratorRange, GeneratorUnit } from '../../generators/index.ts';
import { entryLimits, maxRecordLength, passphraseLength, type VaultErrorCode } from '../../vault/index.ts';
import { frameMessages } from './messages.ts';

const count = (n: number) => n.toLocaleString('en-US');
const mebibytes = (bytes: number) => bytes / 1_048_576;

/** The vault's failures; a refused document or authenticator key is described from its details instead. */
export const vaultFailureMessages: Readonly<Record<Exclude<VaultErrorCode, 'validation' | 'totp-key'>, string>> = Object.freeze({
  locked: 'Vault is locked',
  'no-vault': 'No vault found',
  'vault-exists': 'A vault already exists',
  'restore-locked': 'Unlock the existing vault first',
  'storage-unavailable': 'Cannot open local storage',
  'storage-blocked': 'Close other app windows and try again',
  'storage-unreadable': 'Cannot read local storage',
  conflict: 'Another window changed this vault. Lock and unlock to reload it.',
  'save-failed': 'Save failed. Check free space and export a backup.',
  'invalid-record': 'Invalid encrypted vault',
  'unsupported-record': 'Unsupported backup for this app',
  'unexpected-fields': 'Unexpected backup fields',
  'too-large': `Backup exceeds ${mebibytes(maxRecordLength)} MB`,
  'vault-full': 'Vault is full. Export a backup before removing items.',
  'decrypt-failed': frameMessages.decryptFailed,
  'passphrase-length': `Use a passphrase of ${passphraseLength.min}–${passphraseLength.max} characters`,
  'passphrase-mismatch': frameMessages.mismatch,
  'wrong-passphrase': frameMessages.unlockFailed,
  'not-this-passphrase': 'That is not this vault’s master passphrase.',
  'entry-changed': 'This entry changed. Reopen it before editing.',
  'remove-refused': 'Only an unchanged entry in Trash can be permanently deleted.',
  'history-changed': 'Entry changed. Reopen password history.',
  'history-item-missing': 'Previous password no longer exists',
  'import-changed': 'Vault entries changed during review. Choose the file again.',
  'import-refused': `Import 1–${count(entryLimits.entries)} entries that are not archived.`,
  'unknown-action': 'Unsupported vault action',
});

/** The generators' refusals; an option out of its range names the range. */
export const generatorFailureMessages: Readonly<Record<Exclude<GeneratorErrorCode, 'out-of-range'>, string>> = Object.freeze({
  symbols: 'Symbols must be printable punctuation, without spaces.',
  'no-group': 'Select at least one character group.',
  'empty-group': 'An enabled group has no available characters.',
  'username-style': 'Choose a username style.',
  'username-separator': 'Choose a supported username separator.',
  'word-separator': 'Choose a supported word separator.',
});

export function outOfRangeMessage({ min, max }: GeneratorRange, unit: GeneratorUnit): string {
  return `Choose ${min}\u2013${max} ${unit}.`;
}
