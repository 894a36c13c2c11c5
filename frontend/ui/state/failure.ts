import { GeneratorError } from '../../generators/index.ts';
import { TotpKeyError, VaultError, VaultValidationError } from '../../vault/index.ts';
import { generatorFailureMessages, outOfRangeMessage, vaultFailureMessages } from './failure-messages.ts';
import { authenticatorKeyMessage, frameMessages as m } from './messages.ts';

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
  if (error instanceof GeneratorError) return describeGeneratorFailure(error);
  // Duck-typed: errors from the platform may come from another realm.
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string') {
    const { name, message } = error as { name?: unknown; message: string };
    // The platform's own errors (a syntax error, an unreadable file) may quote
    // the input. Until the interface's own refusals carry codes too, theirs are
    // its texts.
    if (message !== '' && !isPlatformError(error, name)) return message;
  }
  return m.actionFailed;
}
