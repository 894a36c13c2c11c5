// Import failures carry a code, and a count where the text names one; the
// interface chooses the words. Nothing of the file is ever quoted: an export
// holds plaintext passwords.
import type { ValidationIssue } from '../vault/index.ts';

export const importFailureCodes = Object.freeze([
  'file-too-large',
  'unknown-format',
  'not-utf8',
  'utf16',
  'not-json',
  'encrypted',
  'not-an-export',
  'repeated-key',
  'reserved-key',
  'too-deep',
  'no-items',
  'too-many-items',
  'vault-full',
  'csv-quotes',
  'csv-columns',
  'csv-no-password',
  'csv-no-header',
  'xml-invalid',
  'xml-doctype',
  'not-keepass',
  'vault-changed',
  /** The platform could not read the chosen file. */
  'unreadable',
] as const);

export type ImportFailureCode = (typeof importFailureCodes)[number];

export class ImportFailure extends Error {
  readonly code: ImportFailureCode;
  /** A count the message names (items in the file, the line of a CSV fault). */
  readonly count: number | undefined;

  constructor(code: ImportFailureCode, count?: number) {
    super(code);
    this.name = 'ImportFailure';
    this.code = code;
    this.count = count;
  }
}

export function fail(code: ImportFailureCode, count?: number): never {
  throw new ImportFailure(code, count);
}

/** Why one item of a file stays in the source manager: the reader's reason, or the vault's rules it broke. */
export type ItemRefusal =
  | { readonly code: 'not-an-item' | 'bad-member' }
  | { readonly code: 'validation'; readonly issues: readonly ValidationIssue[] };

export type ItemRefusalCode = ItemRefusal['code'];

/** What of an accepted item does not come across; the item itself does. */
export const notCarriedCodes = Object.freeze([
  'passkey',
  'attachments',
  'linked-field',
  /** A one-time key of another scheme, kept as a hidden field. */
  'totp-as-field',
  'custom-fields-cut',
  'tags-cut',
] as const);

export type NotCarried = (typeof notCarriedCodes)[number];
