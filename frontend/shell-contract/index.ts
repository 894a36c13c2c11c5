// The page's side of its contract with the desktop shell: the two native
// commands, the page events, the window actions and the bridge through which
// the page calls the shell, what a drag area leaves alone. The shell's native code and its title-bar script
// keep their own copies (another language, another script world); the test
// beside this file holds them equal.

/** The shell's native commands. */
export const shellCommands = Object.freeze({
  window: 'kelvo_window',
  clipboard: 'kelvo_clipboard',
} as const);

/** Plain events dispatched on the page's window. */
export const pageEvents = Object.freeze({
  /** From the shell: the main window stopped being the active window. */
  focusLost: 'kelvo-focus-lost',
  /** From the shell or the title bar's close button: the close itself is held back for the page. */
  closeRequest: 'kelvo-close-request',
  /** From the title bar, for a drag area of the page: the window command failed. */
  frameError: 'kelvo-frame-error',
} as const);

/** The events the shell itself dispatches on the page. */
export type ShellEvent = typeof pageEvents.focusLost | typeof pageEvents.closeRequest;

/** Every action the window command accepts; the shell refuses any other string. */
export const windowActions = Object.freeze([
  'state',
  'minimize',
  'toggle-maximize',
  'close',
  /** The lock's reload: the page starts anew, locked, in a new web process. */
  'reload',
  'drag',
  'resize-north',
  'resize-south',
  'resize-east',
  'resize-west',
  'resize-north-east',
  'resize-north-west',
  'resize-south-east',
  'resize-south-west',
] as const);

export type WindowAction = (typeof windowActions)[number];

/**
 * The attribute that makes an element a drag area: the shell's title-bar script
 * moves the window from a press there (its own strip and the page's header).
 */
export const dragAreaAttribute = 'data-kelvo-drag';

/** What keeps its own press inside a drag area; a press anywhere else there moves the window. */
export const dragSkipSelector = 'button, a, input, [role="tablist"]';

/** The query the shell adds to the page it loads after the page's process ended unexpectedly. */
export const pageNotice = Object.freeze({ parameter: 'notice', stopped: 'stopped' } as const);

/** Whether the page was loaded after its process ended unexpectedly, from its address's query. */
export function stoppedUnexpectedly(search: string): boolean {
  return new URLSearchParams(search).get(pageNotice.parameter) === pageNotice.stopped;
}

/** The global under which the shell injects its command bridge before the page's scripts run. */
export const bridgeGlobal = '__KELVO_BRIDGE__';

/** The desktop shell's page-side command bridge. */
export interface CommandBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

/** The shell's bridge when the page runs inside the desktop shell; absent in an ordinary browser. */
export function findCommandBridge(): CommandBridge | undefined {
  const bridge = (globalThis as { [bridgeGlobal]?: Partial<CommandBridge> })[bridgeGlobal];
  return typeof bridge?.invoke === 'function' ? (bridge as CommandBridge) : undefined;
}

/** Every code a refusal of the shell carries, as the shell names them; the test beside this file holds the lists equal. */
export const shellErrorCodes = Object.freeze([
  /** The command's arguments could not be decoded. */
  'argument',
  'unknown-command',
  /** Not the local main window, or not the bundled page. */
  'caller',
  'unsupported-request',
  'unsupported-interval',
  /** The shell cannot clear the clipboard itself. */
  'unavailable',
  /** A window-system or host operation failed. */
  'host',
  'internal',
] as const);

export type ShellErrorCode = (typeof shellErrorCodes)[number];

/** A refusal of the shell: its code, and its text for a developer (never shown to the user). */
export class ShellError extends Error {
  override name = 'ShellError';
  readonly code: ShellErrorCode;

  constructor(code: ShellErrorCode, message: string) {
    super(message);
    this.code = code;
  }
}

function isShellErrorCode(code: unknown): code is ShellErrorCode {
  return (shellErrorCodes as readonly unknown[]).includes(code);
}

/**
 * The bridge's rejection, a plain `{ code, message }`, as a ShellError. An
 * unknown code, or a rejection of another shape (an older shell's bare text),
 * is `internal`, keeping its text.
 */
export function shellErrorOf(reason: unknown): ShellError {
  if (reason instanceof ShellError) return reason;
  if (typeof reason === 'object' && reason !== null) {
    const { code, message } = reason as { code?: unknown; message?: unknown };
    if (typeof message === 'string') return new ShellError(isShellErrorCode(code) ? code : 'internal', message);
  }
  return new ShellError('internal', String(reason));
}

async function invoke(bridge: CommandBridge, command: string, args: Record<string, unknown>): Promise<unknown> {
  try {
    return await bridge.invoke(command, args);
  } catch (reason) {
    throw shellErrorOf(reason);
  }
}

/** Sends a window action; resolves with the shell's reply, rejects with its refusal as a ShellError. */
export function invokeWindow(bridge: CommandBridge, action: WindowAction): Promise<unknown> {
  return invoke(bridge, shellCommands.window, { action });
}

/** Sends a clipboard request; resolves with the shell's reply, rejects with its refusal as a ShellError. */
export function invokeClipboard(bridge: CommandBridge, request: object): Promise<unknown> {
  return invoke(bridge, shellCommands.clipboard, { request });
}
