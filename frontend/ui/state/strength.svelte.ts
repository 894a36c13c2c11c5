// The estimate shown under a password field: the latest answer for the text as
// typed, the earlier one kept on screen while the next is worked out.
import type { Estimate, Estimator } from '../../vault/health/index.ts';

export class StrengthReading {
  #current = $state<Estimate | null>(null);
  #waiting = $state(false);
  #asked = 0;
  readonly #estimator: Estimator;

  constructor(estimator: Estimator) {
    this.#estimator = estimator;
  }

  /** Null while the field is empty, or before the first estimate arrives. */
  get current(): Estimate | null {
    return this.#current;
  }
  /** An estimate is being worked out. */
  get waiting(): boolean {
    return this.#waiting;
  }

  read(password: string): void {
    const asked = ++this.#asked;
    if (password === '') {
      this.#current = null;
      this.#waiting = false;
      return;
    }
    this.#waiting = true;
    this.#estimator.estimate(password).then(
      (estimate) => this.#settle(asked, estimate),
      () => this.#settle(asked, null),
    );
  }

  #settle(asked: number, estimate: Estimate | null): void {
    if (asked !== this.#asked) return;
    this.#current = estimate;
    this.#waiting = false;
  }
}
