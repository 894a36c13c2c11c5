// The frame's two feedback lines: the error text (an alert) and the status
// text (a status line), with the one timer a passing notice needs.
import type { Clock } from '../../clipboard/index.ts';

export class Feedback {
  /** The last failure or refusal; empty when none. */
  errorText = $state('');
  /** The last confirmation or notice. */
  statusText = $state('');

  readonly #clock: Clock;
  #timer: unknown = null;

  constructor(clock: Clock) {
    this.#clock = clock;
  }

  /** Shows a notice that leaves after `duration` ms, unless another text replaced it meanwhile. */
  notice(text: string, duration: number): void {
    this.statusText = text;
    this.#cancel();
    this.#timer = this.#clock.set(() => {
      this.#timer = null;
      if (this.statusText === text) this.statusText = '';
    }, duration);
  }

  /** Empties both lines and drops a pending notice. */
  clear(): void {
    this.errorText = '';
    this.statusText = '';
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
