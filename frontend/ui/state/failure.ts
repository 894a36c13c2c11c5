// The one boundary where a failure becomes the user's text: every layer's
// error carries a code, and the text is chosen here, from failure-messages.ts.
import { ClipboardError } from '../../clipboard/index.ts';
import { GeneratorError } from '../../generators/index.ts';
import { ImportFailure } from '../../import/index.ts';
import { ShellError } from '../../shell-contract/index.ts';
import { TotpKeyError, VaultError, VaultValidationError } from '../../vault/index.ts';
import {
  clipboardFailureMessages,
  frameFailureMessages,
  generatorFailureMessages,
  importFailureMessages,
  outOfRangeMessage,
  vaultFailureMessages,
  type FrameFailureCode,
} from './failure-messages.ts';
import { authenticatorKeyMessage, frameMessages as m } from './messages.ts';

/** A refusal or failure of the interface itself (not of a layer below it). */
export class FrameFailure extends Error {
  override name = 'FrameFailure';
  readonly code: FrameFailureCode;

  constructor(code: FrameFailureCode) {
    super(code);
    this.code = code;
  }
}

const languageErrors = new Set(['SyntaxError', 'TypeError', 'RangeError', 'ReferenceError', 'URIError', 'EvalError']);

function isPlatformError(error: object, name: unknown): boolean {
  return (
    (typeof name === 'string' && languageErrors.has(name)) ||
    Object.prototype.toString.call(error) === '[object DOMException]'
  );
}

// Refused for its custom fields alone: the item's own name and website are then
// fine, and the general text would send the user looking at them.
const customFieldsPath = /(?:^|\.)customFields(?:$|\[)/;

function describeVaultFailure(error: VaultError): string {
  if (error instanceof VaultValidationError) {
    const fieldsOnly = error.issues.length > 0 && error.issues.every((issue) => customFieldsPath.test(issue.path));
    return fieldsOnly ? m.customFieldValidation : m.validation;
  }
  if (error instanceof TotpKeyError) return authenticatorKeyMessage(error.problem);
  const code = error.code;
  return code === 'validation' || code === 'totp-key' ? m.validation : vaultFailureMessages[code];
}

function describeGeneratorFailure(error: GeneratorError): string {
  const { code, range, unit } = error;
  if (code !== 'out-of-range') return generatorFailureMessages[code];
  return range === undefined || unit === undefined ? m.actionFailed : outOfRangeMessage(range, unit);
}

/** The text the user sees for a failed action, chosen by the failure's code. */
export function describeFailure(error: unknown): string {
  if (error instanceof VaultError) return describeVaultFailure(error);
  if (error instanceof FrameFailure) return frameFailureMessages[error.code];
  if (error instanceof ClipboardError) return clipboardFailureMessages[error.code];
  if (error instanceof GeneratorError) return describeGeneratorFailure(error);
  if (error instanceof ImportFailure) return importFailureMessages[error.code](error.count);
  // The shell's texts are for a developer; the user is told the action failed.
  if (error instanceof ShellError) return m.actionFailed;
  // Duck-typed: errors from the platform may come from another realm.
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string') {
    const { name, message } = error as { name?: unknown; message: string };
    // The platform's own errors (a syntax error, an unreadable file) may quote
    // the input. Until the gate hands on failures rather than their texts, a
    // failure it rethrew is its text.
    if (message !== '' && !isPlatformError(error, name)) return message;
  }
  return m.actionFailed;
}
