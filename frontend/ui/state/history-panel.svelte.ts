// The password history panel of one login: one item revealed at a time,
// restore after review and confirmation, and clearing. The changes themselves
// run through the action gate with the snapshot of the entry as shown.
import { systemClock, type Clock } from '../../clipboard/index.ts';
import { entrySnapshot, type VaultEntry } from '../../vault/index.ts';
import { failureMessage, type Outcome } from './outcome.ts';

export interface HistoryLinks {
  /** The login as the view document holds it now. */
  entry(): VaultEntry;
  /** The `remaskSeconds` preference; 0 means no timer. */
  remaskSeconds(): number;
  /** Runs `history.restore`. */
  restore(index: number, snapshot: string): Promise<Outcome>;
  /** Runs `history.clear`. */
  clear(snapshot: string): Promise<Outcome>;
  clock?: Pick<Clock, 'set' | 'cancel'>;
}

export class HistoryPanelState {
  #revealed = $state(-1);
  #chosen = $state(-1);
  #working = $state(false);
  #error = $state('');
  #confirmed = $state(false);

  readonly #links: HistoryLinks;
  readonly #clock: Pick<Clock, 'set' | 'cancel'>;
  #timer: unknown = null;

  /** "I understand this only changes the saved vault entry." */
  get confirmed(): boolean {
    return this.#confirmed;
  }

  confirm(confirmed: boolean): void {
    this.#confirmed = confirmed;
  }

  constructor(links: HistoryLinks) {
    this.#links = links;
    this.#clock = links.clock ?? systemClock;
  }

  /** The one item shown in clear; −1 for none. */
  get revealed(): number {
    return this.#revealed;
  }
  /** The item under review for a restore; −1 while none is. */
  get chosen(): number {
    return this.#chosen;
  }
  get working(): boolean {
    return this.#working;
  }
  get error(): string {
    return this.#error;
  }

  revealItem(index: number): void {
    this.hideItem();
    this.#revealed = index;
    const seconds = this.#links.remaskSeconds();
    if (seconds > 0) this.#timer = this.#clock.set(() => this.hideItem(), seconds * 1000);
  }

  hideItem(): void {
    this.#revealed = -1;
    if (this.#timer !== null) this.#clock.cancel(this.#timer);
    this.#timer = null;
  }

  /** "Reveal previous password" / "Hide previous password". */
  toggleItem(index: number): void {
    if (this.#revealed === index) this.hideItem();
    else this.revealItem(index);
  }

  /** "Review restore" on an item. */
  review(index: number): void {
    this.#chosen = index;
    this.#confirmed = false;
    this.hideItem();
  }

  /** "Cancel history restore". */
  cancelReview(): void {
    this.#chosen = -1;
    this.#confirmed = false;
  }

  restoreReviewed(): Promise<void> {
    const index = this.#chosen;
    if (index < 0) return Promise.resolve();
    return this.#change((snapshot) => this.#links.restore(index, snapshot));
  }

  clearHistory(): Promise<void> {
    return this.#change((snapshot) => this.#links.clear(snapshot));
  }

  dispose(): void {
    this.hideItem();
  }

  async #change(run: (snapshot: string) => Promise<Outcome>): Promise<void> {
    if (this.#working || !this.#confirmed) return;
    this.#working = true;
    this.#error = '';
    this.hideItem();
    try {
      // Taken from the entry as shown, so a change made meanwhile is refused, not overwritten.
      const outcome = await run(entrySnapshot(this.#links.entry()));
      // A request dropped behind another action changed nothing: the review stays.
      if (!outcome.ok) {
        this.#error = failureMessage(outcome);
        return;
      }
      this.#chosen = -1;
      this.#confirmed = false;
    } finally {
      this.#working = false;
    }
  }
}
