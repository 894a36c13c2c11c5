// The one-action gate between the interface and the vault: one vault action
// at a time, its failure shown on the error line and returned as a value.
import type { Feedback } from './feedback.svelte.ts';
import { describeFailure } from './failure.ts';
import { done, dropped, failed, type Outcome } from './outcome.ts';

/** The page's document as far as the frame reads and writes it. */
export type FrameDocument = EventTarget & Pick<Document, 'visibilityState' | 'documentElement'>;

export interface GateLinks {
  feedback: Feedback;
  /** The privacy cover is up: a failure then stays off the error line, where it would read as the lock's own. */
  covered(): boolean;
  /** After an action failed, so its message can stand beside an open edit. */
  failed(): void;
}

export class ActionGate {
  #busy = $state(false);
  readonly #links: GateLinks;
  // Settles, never rejects, when the running (or last) action has finished.
  #pending: Promise<void> = Promise.resolve();

  constructor(links: GateLinks) {
    this.#links = links;
  }

  /** A vault action is running; controls that would start another are disabled. */
  get busy(): boolean {
    return this.#busy;
  }

  /** Settles once the running (or last) action has finished, whether it failed or not. */
  settled(): Promise<void> {
    return this.#pending;
  }

  /**
   * Runs one vault action: dropped without a word while another runs; a
   * failure becomes the error text and the outcome's failure.
   */
  runVaultAction(task: () => Promise<void> | void): Promise<Outcome> {
    if (this.#busy) return Promise.resolve(dropped);
    this.#busy = true;
    const { feedback, covered } = this.#links;
    feedback.nextAction();
    const run = (async (): Promise<Outcome> => {
      try {
        await task();
        return done;
      } catch (error) {
        const message = describeFailure(error);
        // The lock goes on under the cover and reports its own failures.
        if (!covered()) feedback.errorText = message;
        this.#links.failed();
        return failed(error, message);
      } finally {
        this.#busy = false;
      }
    })();
    this.#pending = run.then(() => {});
    return run;
  }
}
