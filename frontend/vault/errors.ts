// Every failure of the vault carries one of these codes; the interface chooses
// the words. The message of the error is the code itself, for a developer.

export const vaultErrorCodes = Object.freeze([
  // The keeper
  'locked',
  'no-vault',
  'vault-exists',
  'restore-locked',
  // The local store
  'storage-unavailable',
  'storage-blocked',
  'storage-unreadable',
  'conflict',
  'save-failed',
  // The encrypted record (also the backup file)
  'invalid-record',
  'unsupported-record',
  'unexpected-fields',
  'too-large',
  'vault-full',
  'decrypt-failed',
  // Passphrases
  'passphrase-length',
  'passphrase-mismatch',
  'wrong-passphrase',
  'not-this-passphrase',
  // Documents and the changes to them
  'validation',
  'totp-key',
  'entry-changed',
  'remove-refused',
  'history-changed',
  'history-item-missing',
  'import-changed',
  'import-refused',
  'unknown-action',
] as const);

export type VaultErrorCode = (typeof vaultErrorCodes)[number];

/** The field of a passphrase form that a refusal concerns. */
export type PassphraseField = 'current' | 'next' | 'confirmation';

export interface VaultErrorDetails {
  /** The passphrase field to correct. */
  readonly field?: PassphraseField;
  /** The limit that was passed: bytes for sizes, characters for passphrases. */
  readonly limit?: number;
}

export class VaultError extends Error {
  override name = 'VaultError';
  readonly code: VaultErrorCode;
  readonly field: PassphraseField | undefined;
  readonly limit: number | undefined;

  constructor(code: VaultErrorCode, details: VaultErrorDetails = {}) {
    super(code);
    this.code = code;
    this.field = details.field;
    this.limit = details.limit;
  }
}

/** Whether `error` is the vault's, and (when given) of that code. */
export function isVaultError(error: unknown, code?: VaultErrorCode): error is VaultError {
  return error instanceof VaultError && (code === undefined || error.code === code);
}
