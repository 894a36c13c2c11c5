// The lock procedure and every trigger that starts it: the idle time, a
// hidden page, focus loss, a close request and the lock shortcut.
import type { Clock } from '../../clipboard/index.ts';
import { invokeWindow, pageEvents, type CommandBridge } from '../../shell-contract/index.ts';
import type { Copying } from './copying.svelte.ts';
import type { DraftGuard } from './draft-seam.ts';
import type { PasswordReveal } from './reveal.svelte.ts';
import type { Feedback } from './feedback.svelte.ts';
import { describeFailure } from './failure.ts';
import type { ActionGate, FrameDocument } from './gate.svelte.ts';
import type { Preferences } from './preferences.svelte.ts';
import type { VaultSession } from './session.svelte.ts';
import { Listeners } from './listeners.ts';
import { frameMessages as m } from './messages.ts';
import type { FrameWindow } from './viewport.svelte.ts';
import { shortcutFor } from './shortcuts.ts';

const idleTick = 1000;

export interface LockLinks {
  gate: Pick<ActionGate, 'settled'>;
  session: Pick<VaultSession, 'unlocked' | 'view'>;
  preferences: Pick<Preferences, 'security'>;
  draft: Pick<DraftGuard, 'draftDirty' | 'saveDraft'>;
  reveal: Pick<PasswordReveal, 'conceal'>;
  clipboard: Pick<Copying, 'clearClipboard' | 'clearSelection'>;
  feedback: Feedback;
  /** Closes what the cover hides: the quick search and the dialogs. */
  cover(): void;
  /** Drops the whole unlocked state before the page goes. */
  forget(): void;
  /** "Return to edit": shows the edit again and moves the focus into it. */
  resume(): void;
}

export interface LockOptions {
  /** The desktop shell's command bridge, looked up when needed; absent in an ordinary browser. */
  bridge: () => CommandBridge | undefined;
  clock: Clock;
  reload: () => void;
  window: FrameWindow | undefined;
  document: FrameDocument | undefined;
}

export class Lock {
  #locking = $state(false);
  /** Time in milliseconds of the last counted user activity. */
  #lastActivity = $state(0);

  readonly #links: LockLinks;
  readonly #options: LockOptions;
  #idleTimer: unknown = null;

  constructor(links: LockLinks, options: LockOptions) {
    this.#links = links;
    this.#options = options;
    this.#lastActivity = options.clock.now();
  }

  /** The lock procedure is running: the privacy cover is shown. */
  get locking(): boolean {
    return this.#locking;
  }
  /** Time in milliseconds of the last counted user activity. */
  get lastActivity(): number {
    return this.#lastActivity;
  }

  /**
   * Covers the window, waits for the running action, clears the clipboard as
   * configured, saves an open edit, then reloads the page (or closes the window).
   * A failure stops under the cover until "Return to edit".
   */
  async lockVault(closeAfterwards = false): Promise<void> {
    if (this.#locking) return;
    const { gate, preferences, draft, clipboard, feedback } = this.#links;
    this.#locking = true;
    this.#links.cover();
    this.#links.reveal.conceal();
    feedback.clear();

    await gate.settled();
    if (preferences.security.clearClipboardOnLock) {
      try {
        await clipboard.clearClipboard();
      } catch {
        // The clipboard cannot hold the lock back.
      }
    }
    // A secret selected with the pointer would outlive the lock there.
    await clipboard.clearSelection();
    try {
      if (draft.draftDirty) await draft.saveDraft();
      if (closeAfterwards) {
        const bridge = this.#options.bridge();
        if (bridge) {
          await invokeWindow(bridge, 'close');
          return;
        }
      }
      this.#links.forget();
      this.#options.reload();
    } catch (error) {
      feedback.errorText = describeFailure(error);
    }
  }

  /** Leaves a lock that stopped and shows the edit again. */
  returnToEdit(): void {
    if (!this.#locking) return;
    this.#locking = false;
    this.#links.feedback.errorText = '';
    // The user is back: an idle lock that stopped must not start again at the next tick.
    this.recordActivity();
    this.#links.resume();
  }

  /** The idle time starts anew. */
  recordActivity(): void {
    this.#lastActivity = this.#options.clock.now();
  }

  /** Installs the triggers and the one-second idle tick; returns their removal. */
  attach(): () => void {
    const { window: win, document: doc } = this.#options;
    const listeners = new Listeners();
    listeners.on(win, 'focus', () => this.#activity());
    listeners.on(win, 'pointerdown', () => this.#activity());
    listeners.on(win, 'keydown', (event) => this.#keydown(event as KeyboardEvent));
    listeners.on(win, 'blur', () => {
      // Inside the shell focus loss arrives as its own event, but a revealed
      // password still hides at once when the page loses focus.
      if (this.#options.bridge() === undefined) this.#focusLost();
      else this.#links.reveal.conceal();
    });
    listeners.on(win, pageEvents.focusLost, () => this.#focusLost());
    listeners.on(doc, 'visibilitychange', () => {
      if (doc?.visibilityState !== 'hidden') return;
      this.#links.reveal.conceal();
      if (this.#links.session.unlocked && this.#links.preferences.security.lockOnHide) void this.lockVault();
    });
    listeners.on(win, pageEvents.closeRequest, () => this.#closeRequest());
    this.#scheduleIdleTick();
    return () => {
      listeners.removeAll();
      if (this.#idleTimer !== null) this.#options.clock.cancel(this.#idleTimer);
      this.#idleTimer = null;
    };
  }

  #idleDue(): boolean {
    const seconds = this.#links.preferences.security.idleSeconds;
    return this.#links.session.unlocked && seconds > 0 && this.#options.clock.now() - this.#lastActivity >= seconds * 1000;
  }

  #scheduleIdleTick(): void {
    this.#idleTimer = this.#options.clock.set(() => {
      this.#scheduleIdleTick();
      if (this.#idleDue()) void this.lockVault();
    }, idleTick);
  }

  // Tested before it is recorded, so the first press after a long absence
  // (a sleeping machine, a timer that never ran) locks instead of extending.
  #activity(): void {
    if (this.#idleDue()) void this.lockVault();
    else this.recordActivity();
  }

  // Counts as activity before any shortcut runs; the lock's own shortcut is
  // suppressed even where it cannot lock.
  #keydown(event: KeyboardEvent): void {
    this.#activity();
    if (shortcutFor(event) !== 'lock') return;
    event.preventDefault();
    if (this.#links.session.view !== null) void this.lockVault();
  }

  #focusLost(): void {
    this.#links.reveal.conceal();
    if (this.#links.session.unlocked && this.#links.preferences.security.lockOnBlur) void this.lockVault();
  }

  #closeRequest(): void {
    if (this.#links.session.unlocked) {
      void this.lockVault(true);
      return;
    }
    const bridge = this.#options.bridge();
    if (bridge) {
      invokeWindow(bridge, 'close').catch(() => {
        this.#links.feedback.errorText = m.windowControl;
      });
    }
  }
}
