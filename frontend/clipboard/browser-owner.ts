import { sha256Hex } from './digest.ts';
import { ClipboardError, type ClipboardErrorCode } from './errors.ts';
import { isClipboardInterval } from './messages.ts';
import { OperationQueue } from './queue.ts';

/** Text access to the system clipboard; both directions may be refused. */
export interface ClipboardPort {
  writeText(text: string): Promise<void>;
  readText(): Promise<string>;
}

/** Wall-clock time and one-shot timers, replaceable in tests. */
export interface Clock {
  now(): number;
  set(callback: () => void, delayMs: number): unknown;
  cancel(handle: unknown): void;
}

export const platformClipboard: ClipboardPort = {
  writeText: (text) => navigator.clipboard.writeText(text),
  readText: () => navigator.clipboard.readText(),
};

export const systemClock: Clock = {
  now: () => Date.now(),
  set: (callback, delayMs) => setTimeout(callback, delayMs),
  cancel: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/**
 * Copies values to the clipboard and clears them later, but only while the
 * clipboard still holds what was copied. Only the digest of a value is kept.
 */
export class BrowserClipboardOwner {
  #hash: string | null = null;
  #copiedAt = 0;
  #timer: { handle: unknown } | null = null;
  // Moves on with every copy, every clear that compares, and dispose, so a
  // timer armed for an older value, or a clear overtaken by dispose, does nothing.
  #epoch = 0;
  readonly #queue = new OperationQueue();
  readonly #port: ClipboardPort;
  readonly #report: (failure: ClipboardErrorCode) => void;
  readonly #time: Clock;

  constructor(port: ClipboardPort, report: (failure: ClipboardErrorCode) => void, time: Clock = systemClock) {
    this.#port = port;
    this.#report = report;
    this.#time = time;
  }

  /** Digest of the owned value, or null when nothing is owned. */
  get hash(): string | null {
    return this.#hash;
  }

  get copiedAt(): number {
    return this.#copiedAt;
  }

  get epoch(): number {
    return this.#epoch;
  }

  get armed(): boolean {
    return this.#timer !== null;
  }

  enqueue<T>(operation: () => Promise<T>): Promise<T> {
    return this.#queue.enqueue(operation);
  }

  copy(value: string, seconds: number): Promise<void> {
    return this.enqueue(async () => {
      if (!isClipboardInterval(seconds)) throw new ClipboardError('unsupported-interval');
      // Page clipboards end a text at a NUL (WebKitGTK does): refused rather
      // than copied in part under a notice that says "Copied".
      if (value.includes('\u0000')) throw new ClipboardError('copy-failed');
      // A refused write leaves the previous value owned and its timer running.
      await this.#port.writeText(value);
      // The platform may store another text than the one written (WebKitGTK
      // turns a no-break space into a space); ownership
      // follows what the clipboard holds, or a clear would take it for foreign.
      // Unreadable now, it is read again at the clear, which reports a failure.
      const held = await this.#port.readText().catch(() => value);
      if (held === '' && value !== '') throw new ClipboardError('copy-failed');
      const digest = await sha256Hex(held);
      this.stop();
      this.#hash = digest;
      this.#copiedAt = this.#time.now();
      this.#epoch += 1;
      this.arm(seconds);
    });
  }

  configure(seconds: number): Promise<void> {
    return this.enqueue(async () => {
      if (!isClipboardInterval(seconds)) throw new ClipboardError('unsupported-interval');
      this.arm(seconds);
    });
  }

  /** Resolves to whether an owned value was found on the clipboard and removed. */
  clear(expectedEpoch?: number): Promise<boolean> {
    return this.enqueue(async () => {
      if (this.#hash === null || (expectedEpoch !== undefined && expectedEpoch !== this.#epoch)) return false;
      const epoch = this.#epoch;
      const text = await this.#port.readText();
      if (this.#epoch !== epoch) return false;
      const digest = await sha256Hex(text);
      if (this.#epoch !== epoch) return false;
      const owned = digest === this.#hash;
      if (owned) await this.#port.writeText('');
      // Foreign text ends ownership too: it is never ours to clear later.
      this.#hash = null;
      this.#epoch += 1;
      this.stop();
      return owned;
    });
  }

  stop(): void {
    if (this.#timer === null) return;
    this.#time.cancel(this.#timer.handle);
    this.#timer = null;
  }

  /** Sets the clear timer; the deadline counts from the copy, not from now. */
  arm(seconds: number): void {
    this.stop();
    if (this.#hash === null || seconds === 0) return;
    const epoch = this.#epoch;
    const delay = Math.max(0, this.#copiedAt + seconds * 1000 - this.#time.now());
    const timer: { handle: unknown } = { handle: undefined };
    timer.handle = this.#time.set(() => {
      if (this.#timer === timer) this.#timer = null;
      this.clear(epoch).catch(() => this.#report('clear-failed'));
    }, delay);
    this.#timer = timer;
  }

  dispose(): void {
    this.stop();
    this.#hash = null;
    this.#epoch += 1;
  }
}
