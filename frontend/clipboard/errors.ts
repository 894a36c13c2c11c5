// Every failure of the in-page clipboard owner carries one of these codes; the
// interface chooses the words. The shell's refusals stay ShellErrors.

export const clipboardErrorCodes = Object.freeze([
  /** Not one of the clearing intervals the settings offer. */
  'unsupported-interval',
  /** The value did not reach the clipboard whole. */
  'copy-failed',
  /** A timed clear could not read or empty the clipboard. */
  'clear-failed',
] as const);

export type ClipboardErrorCode = (typeof clipboardErrorCodes)[number];

export class ClipboardError extends Error {
  override name = 'ClipboardError';
  readonly code: ClipboardErrorCode;

  constructor(code: ClipboardErrorCode) {
    super(code);
    this.code = code;
  }
}
