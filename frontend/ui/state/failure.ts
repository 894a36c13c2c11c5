// The one boundary where a failure becomes the user's text: every layer's
// error carries a code, and the text is chosen here, from failure-messages.ts.
import { ClipboardError } from '../../clipboard/index.ts';
// The two error modules by name: through their folders' index the locked page's
// script would carry the generators' word list and the import's readers.
import { GeneratorError } from '../../generators/errors.ts';
import { ImportFailure, type ItemRefusal, type NotCarried } from '../../import/failure.ts';
import { TotpKeyError, VaultError, VaultValidationError, type BrokenRule } from '../../vault/index.ts';
import {
  clipboardFailureMessages,
  documentRuleMessages,
  frameFailureMessages,
  generatorFailureMessages,
  importFailureMessages,
  itemRefusalMessages,
  notCarriedMessages,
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
  // Anything else: a refusal of the shell (its text is for a developer) or the
  // platform's own error, which may quote the input (a syntax error, an
  // unreadable file's path).
  return m.actionFailed;
}

/** The rules a document broke, each text once, in the order they broke. */
export function describeBrokenRules(broken: readonly BrokenRule[]): string {
  return [...new Set(broken.map((rule) => documentRuleMessages[rule.rule](rule)))].join('; ');
}

/** Why an item of an import stays in the source manager. */
export function describeItemRefusal(refusal: ItemRefusal): string {
  return refusal.code === 'validation' ? describeBrokenRules(refusal.issues) : itemRefusalMessages[refusal.code];
}

/** What of an imported item does not come across, as its row names it. */
export function describeNotCarried(notCarried: readonly NotCarried[]): string {
  return notCarried.map((code) => notCarriedMessages[code]).join(' · ');
}
