// Opening the vault from the welcome form: a first run creates it, else the
// passphrase unlocks it. Runs as a gated task.
import { afterNextPaint, checkNewPassphrase, type VaultKeeper } from '../../vault/index.ts';
import { FrameFailure } from './failure.ts';
import type { ActionGate } from './gate.svelte.ts';
import { dropped, type Outcome } from './outcome.ts';

export interface UnlockingLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  /** The session's keeper; null until the store is open. */
  keeper(): VaultKeeper | null;
  /** The keeper once the store has opened; rejects with the store's failure. */
  openedKeeper(): Promise<VaultKeeper>;
  /** No record is stored yet. */
  firstRun(): boolean;
  /** The form shows, perhaps before the store has opened (a first run's new database). */
  formReady(): boolean;
  /** Shows the keeper's vault. */
  refresh(): void;
  /** After a successful unlock or first run. */
  opened(): void;
  /** The Storage standard's persist request. */
  persist: () => Promise<unknown>;
}

export class Unlocking {
  #running = $state(false);
  readonly #links: UnlockingLinks;

  constructor(links: UnlockingLinks) {
    this.#links = links;
  }

  /** An unlock or first run is under way (its key derivation takes a tenth of a second and more). */
  get running(): boolean {
    return this.#running;
  }

  /** The welcome form's submission: creates the vault on first run, else unlocks it. */
  open(passphrase: string, confirmation: string): Promise<Outcome> {
    const { gate, refresh, opened, persist, openedKeeper } = this.#links;
    const keeper = this.#links.keeper();
    if (keeper === null && !this.#links.formReady()) return Promise.resolve(dropped);
    // The form the user filled in: a record stored meanwhile makes the create refuse, writing nothing.
    const firstRun = this.#links.firstRun();
    return gate.runVaultAction(async () => {
      this.#running = true;
      try {
        if (firstRun) checkNewPassphrase(passphrase, confirmation);
        // Before the store has opened only the first-run form shows: its create waits for the store.
        const ready = keeper ?? (await openedKeeper());
        if (firstRun) {
          await ready.create(passphrase);
        } else {
          try {
            await ready.unlock(passphrase);
          } catch {
            // Wrong passphrase, damaged or foreign record: one answer for all.
            throw new FrameFailure('unlock-failed');
          }
        }
        refresh();
        opened();
      } finally {
        this.#running = false;
      }
      // Best effort: a refusal leaves the storage as it was. Asked once the
      // workspace has been painted, not ahead of it.
      afterNextPaint(() => void Promise.resolve().then(persist).catch(() => {}));
    });
  }
}
