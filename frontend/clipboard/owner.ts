import { BrowserClipboardOwner, platformClipboard, systemClock, type ClipboardPort, type Clock } from './browser-owner.ts';
import { findCommandBridge, invokeClipboard, type CommandBridge } from '../shell-contract/index.ts';
import type { ClipboardErrorCode } from './errors.ts';
import { OperationQueue } from './queue.ts';

export type ClipboardRequest =
  | { action: 'status' }
  | { action: 'copy'; value: string; seconds: number }
  | { action: 'clear' }
  | { action: 'configure'; seconds: number }
  | { action: 'clear-selection' };

export interface ClipboardReply {
  native: boolean;
  cleared: boolean;
}

export interface ClipboardOwnerOptions {
  port?: ClipboardPort;
  time?: Clock;
  bridge?: () => CommandBridge | undefined;
}

function send(bridge: CommandBridge, request: ClipboardRequest): Promise<unknown> {
  return invokeClipboard(bridge, request);
}

function replyFlag(reply: unknown, member: keyof ClipboardReply): boolean {
  return typeof reply === 'object' && reply !== null && (reply as Record<string, unknown>)[member] === true;
}

/** The page's one way to the clipboard: the shell's native owner when it offers one, else the in-page owner. */
export class ClipboardOwner {
  // Set only when the shell said it clears the clipboard itself.
  #shell: CommandBridge | null = null;
  readonly browser: BrowserClipboardOwner;
  readonly #queue = new OperationQueue();
  readonly #bridge: () => CommandBridge | undefined;

  constructor(report: (failure: ClipboardErrorCode) => void, options: ClipboardOwnerOptions = {}) {
    this.browser = new BrowserClipboardOwner(options.port ?? platformClipboard, report, options.time ?? systemClock);
    this.#bridge = options.bridge ?? findCommandBridge;
  }

  get native(): boolean {
    return this.#shell !== null;
  }

  /** Asks the shell once whether it clears the clipboard itself; any failure means no. */
  initialize(): Promise<void> {
    return this.#queue.enqueue(async () => {
      const bridge = this.#bridge();
      if (!bridge) return;
      try {
        this.#shell = replyFlag(await send(bridge, { action: 'status' }), 'native') ? bridge : null;
      } catch {
        this.#shell = null;
      }
    });
  }

  copy(value: string, seconds: number): Promise<void> {
    return this.#queue.enqueue(async () => {
      if (this.#shell) await send(this.#shell, { action: 'copy', value, seconds });
      else await this.browser.copy(value, seconds);
    });
  }

  configure(seconds: number): Promise<void> {
    return this.#queue.enqueue(async () => {
      if (this.#shell) await send(this.#shell, { action: 'configure', seconds });
      else await this.browser.configure(seconds);
    });
  }

  /** Resolves to whether a value the program copied was found on the clipboard and removed. */
  clear(): Promise<boolean> {
    return this.#queue.enqueue(async () => {
      if (this.#shell) return replyFlag(await send(this.#shell, { action: 'clear' }), 'cleared');
      return this.browser.clear();
    });
  }

  /**
   * Empties the system's primary selection (the text last selected with the
   * pointer, pasted with a middle click) when the page's window holds it.
   * Only the shell can reach it; in a browser this does nothing.
   */
  clearSelection(): Promise<void> {
    return this.#queue.enqueue(async () => {
      if (this.#shell) await send(this.#shell, { action: 'clear-selection' });
    });
  }

  dispose(): void {
    this.browser.dispose();
  }
}
