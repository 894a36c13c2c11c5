// The frame's two feedback lines: the error text (an alert) and the status
// text (a status line), with the one timer a passing notice needs. A
// confirmation leaves by itself after a few seconds; an error stays. Both go
// when the user starts the next action.
import type { Clock } from '../../clipboard/index.ts';

/** How long a confirmation stays unless another text or action replaces it, in ms. */
export const confirmationDuration = 6000;

export class Feedback {
  /** The last failure or refusal; empty when none. */
  errorText = $state('');
  #statusText = $state('');

  readonly #clock: Clock;
  #timer: unknown = null;

  constructor(clock: Clock) {
    this.#clock = clock;
  }

  /** The last confirmation or notice, until `confirmationDuration` has passed. */
  get statusText(): string {
    return this.#statusText;
  }
  set statusText(text: string) {
    this.notice(text, confirmationDuration);
  }

  /** Shows a notice that leaves after `duration` ms, unless another text replaced it meanwhile. */
  notice(text: string, duration: number): void {
    this.#cancel();
    this.#statusText = text;
    if (text === '') return;
    this.#timer = this.#clock.set(() => {
      this.#timer = null;
      if (this.#statusText === text) this.#statusText = '';
    }, duration);
  }

  /** The user starts something else: what was said about the last action no longer concerns it. */
  nextAction(): void {
    this.clear();
  }

  /** Empties both lines and drops a pending notice. */
  clear(): void {
    this.errorText = '';
    this.#statusText = '';
    this.#cancel();
  }

  dispose(): void {
    this.#cancel();
  }

  #cancel(): void {
    if (this.#timer !== null) this.#clock.cancel(this.#timer);
    this.#timer = null;
  }
}
