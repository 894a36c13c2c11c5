// The dialog that changes the master passphrase: whether it is open, and its
// failure with the field that failure concerns. The passphrases pass straight
// through to the keeper and are kept nowhere.
import { VaultError, type PassphraseField } from '../../vault/index.ts';
import { describeFailure } from './failure.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { StoredRecord } from './record.ts';

export interface PassphraseChangeLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  record: Pick<StoredRecord, 'changePassphrase'>;
  feedback: Feedback;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class PassphraseChange {
  #open = $state(false);
  #error = $state('');
  #field = $state<PassphraseField | null>(null);
  #closed: ((changed: boolean) => void) | null = null;

  readonly #links: PassphraseChangeLinks;

  constructor(links: PassphraseChangeLinks) {
    this.#links = links;
  }

  get open(): boolean {
    return this.#open;
  }
  /** The last failure's text; empty when there is none. */
  get error(): string {
    return this.#error;
  }
  /** The field the last failure concerns; null for a failure of the save itself. */
  get field(): PassphraseField | null {
    return this.#field;
  }

  /** Opens the dialog; settles once it closes, true when the passphrase was changed. */
  openDialog(): Promise<boolean> {
    if (this.#links.covered()) return Promise.resolve(false);
    this.#close(false);
    this.#links.feedback.errorText = '';
    this.#open = true;
    return new Promise((resolve) => (this.#closed = resolve));
  }

  /**
   * "Change passphrase". Resolves to the field that should take the focus after
   * a failure, or null when the dialog closed or the request was dropped.
   */
  async submit(current: string, next: string, confirmation: string): Promise<PassphraseField | null> {
    const { gate, record } = this.#links;
    const outcome = await gate.runVaultAction(() => record.changePassphrase(current, next, confirmation));
    if (outcome.ok) {
      this.#close(true);
      return null;
    }
    // Closed under the lock's cover meanwhile: nothing left to show.
    if (outcome.failure.code !== 'failed' || !this.#open) return null;
    const failure = outcome.failure.error;
    this.#error = describeFailure(failure);
    this.#field = (failure instanceof VaultError ? failure.field : undefined) ?? null;
    return this.#field ?? 'current';
  }

  /** "Cancel" or Escape; the dialog's failure goes with it. */
  cancel(): void {
    if (this.#error !== '') this.#links.feedback.errorText = '';
    this.#close(false);
  }

  /** The lock's cover closes the dialog at once. */
  cover(): void {
    this.#close(false);
  }

  #close(changed: boolean): void {
    this.#open = false;
    this.#error = '';
    this.#field = null;
    const closed = this.#closed;
    this.#closed = null;
    closed?.(changed);
  }
}
