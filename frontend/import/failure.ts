// Import failures carry a code; the text is chosen from the messages table at
// the panel. Nothing of the file is ever quoted: an export holds plaintext
// passwords.
import type { ImportFailureCode } from './messages.ts';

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
