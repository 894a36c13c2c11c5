// Import failures carry a code, and a count where the text names one; the
// interface chooses the words. Nothing of the file is ever quoted: an export
// holds plaintext passwords.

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
