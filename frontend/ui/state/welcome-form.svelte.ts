// The welcome form's fields: the passphrase, and on first run its
// confirmation. Submitting hands them to the unlocking and empties them.
import type { Outcome } from './outcome.ts';
import type { Unlocking } from './unlocking.svelte.ts';

export class WelcomeForm {
  #passphrase = $state('');
  #confirmation = $state('');
  readonly #unlocking: Pick<Unlocking, 'open'>;

  constructor(unlocking: Pick<Unlocking, 'open'>) {
    this.#unlocking = unlocking;
  }

  get passphrase(): string {
    return this.#passphrase;
  }
  /** The first-run form's confirmation field. */
  get confirmation(): string {
    return this.#confirmation;
  }

  typePassphrase(text: string): void {
    this.#passphrase = text;
  }

  typeConfirmation(text: string): void {
    this.#confirmation = text;
  }

  /** Creates the vault on first run, else unlocks it; the fields are emptied either way. */
  submit(): Promise<Outcome> {
    const passphrase = this.#passphrase;
    const confirmation = this.#confirmation;
    this.clear();
    return this.#unlocking.open(passphrase, confirmation);
  }

  clear(): void {
    this.#passphrase = '';
    this.#confirmation = '';
  }
}
