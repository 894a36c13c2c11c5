// Copying values for timed clearing, through the clipboard owner, with the
// copy notice in the status line.
import {
  ClipboardOwner,
  copyNotice,
  copyNoticeDuration,
  type ClipboardPort,
  type Clock,
  type ClipboardErrorCode,
} from '../../clipboard/index.ts';
import type { CommandBridge } from '../../shell-contract/index.ts';
import { clipboardFailureMessages } from './failure-messages.ts';
import { FrameFailure } from './failure.ts';
import type { Feedback } from './feedback.svelte.ts';
import { done, failed, refused, type Outcome } from './outcome.ts';
import { frameMessages as m } from './messages.ts';

/** What copying asks of the rest of the frame. */
export interface CopyingLinks {
  /** A copy may start: the vault is unlocked and shown, and neither an action nor the lock runs. */
  ready(): boolean;
  /** The `clipboardSeconds` preference in force. */
  seconds(): number;
  /** The privacy cover is up: reports then stay off the feedback lines. */
  covered(): boolean;
}

export interface CopyingOptions {
  port?: ClipboardPort;
  clock: Clock;
  bridge: () => CommandBridge | undefined;
}

export class Copying {
  #nativeClipboard = $state(false);
  readonly #owner: ClipboardOwner;
  readonly #feedback: Feedback;
  readonly #links: CopyingLinks;

  constructor(feedback: Feedback, links: CopyingLinks, options: CopyingOptions) {
    this.#feedback = feedback;
    this.#links = links;
    this.#owner = new ClipboardOwner((failure) => this.#report(failure), {
      ...(options.port ? { port: options.port } : {}),
      time: options.clock,
      bridge: options.bridge,
    });
  }

  /** Whether the clipboard owner forwards to the shell's clipboard command. */
  get nativeClipboard(): boolean {
    return this.#nativeClipboard;
  }

  /** Asks the shell once whether it clears the clipboard itself. */
  async initialize(): Promise<void> {
    await this.#owner.initialize();
    this.#nativeClipboard = this.#owner.native;
  }

  /** Hands the owner the clearing interval in force; a refusal is reported in the status line. */
  configure(): void {
    this.#owner.configure(this.#links.seconds()).catch(() => {
      if (!this.#links.covered()) this.#feedback.statusText = m.timerNotUpdated;
    });
  }

  /**
   * Copies a value for timed clearing and shows the copy notice. Refused while
   * locked, locking or busy; failed when the clipboard would not take it.
   */
  async copy(value: string, label?: string): Promise<Outcome> {
    if (!this.#links.ready()) return refused;
    const seconds = this.#links.seconds();
    try {
      await this.#owner.copy(value, seconds);
    } catch (error) {
      return failed(error, clipboardFailureMessages['copy-failed']);
    }
    if (!this.#links.covered()) this.#feedback.notice(copyNotice(seconds, label), copyNoticeDuration);
    return done;
  }

  /** `copy` for panels that show a failure themselves: rejects when refused or failed. */
  async copyValue(value: string, label?: string): Promise<void> {
    const outcome = await this.copy(value, label);
    if (outcome.ok) return;
    throw outcome.failure.code === 'failed' ? outcome.failure.error : new FrameFailure('copy-refused');
  }

  /** `copy` for buttons and menus: a refusal or failure becomes the error text. */
  async tryCopyValue(value: string, label?: string): Promise<void> {
    const outcome = await this.copy(value, label);
    // Either way the value is not on the clipboard, and the text says how to copy it by hand.
    // Under the cover an error text would read as a lock that needs attention.
    if (!outcome.ok && !this.#links.covered()) this.#feedback.errorText = clipboardFailureMessages['copy-failed'];
  }

  /** Settings' "Clear clipboard" and the lock: whether a value the program copied was removed. */
  clearClipboard(): Promise<boolean> {
    return this.#owner.clear();
  }

  /** Empties a primary selection of the window's (a selected secret); a failure changes nothing here. */
  async clearSelection(): Promise<void> {
    await this.#owner.clearSelection().catch(() => {});
  }

  dispose(): void {
    this.#owner.dispose();
  }

  #report(failure: ClipboardErrorCode): void {
    if (!this.#links.covered()) this.#feedback.statusText = clipboardFailureMessages[failure];
  }
}
