// The login password shown in clear in the entry pane, and the timer that
// masks it again after `remaskSeconds`.
import type { Clock } from '../../clipboard/index.ts';

export interface RevealLinks {
  clock: Pick<Clock, 'set' | 'cancel'>;
  /** The `remaskSeconds` preference in force; 0 means no timer. */
  seconds(): number;
}

export class PasswordReveal {
  #revealed = $state(false);
  readonly #links: RevealLinks;
  #timer: unknown = null;
  #armedFor = 0;

  constructor(links: RevealLinks) {
    this.#links = links;
  }

  /** The login password is shown in clear; cleared again after `remaskSeconds`. */
  get revealed(): boolean {
    return this.#revealed;
  }
  set revealed(value: boolean) {
    this.#revealed = value;
    this.rearm();
  }

  /** The edit form's and the details' reveal button. */
  toggle(): void {
    this.revealed = !this.#revealed;
  }

  /** Hides the revealed password. */
  conceal(): void {
    this.revealed = false;
  }

  /**
   * Arms the timer that hides the revealed password; it restarts when the flag
   * is set again or the interval changes (after a refresh of the view).
   */
  rearm(): void {
    const { clock, seconds: interval } = this.#links;
    const seconds = interval();
    if (this.#revealed && this.#timer !== null && this.#armedFor === seconds) return;
    this.#cancel();
    if (!this.#revealed || seconds === 0) return;
    this.#armedFor = seconds;
    this.#timer = clock.set(() => {
      this.#timer = null;
      this.#revealed = false;
    }, seconds * 1000);
  }

  dispose(): void {
    this.#cancel();
  }

  #cancel(): void {
    if (this.#timer !== null) this.#links.clock.cancel(this.#timer);
    this.#timer = null;
  }
}
