// The stored record as a whole: its text for a backup, replacing it by a
// backup's, and checking or changing the passphrase that seals it. Each
// change runs inside a gated task.
import type { VaultKeeper } from '../../vault/index.ts';
import { FrameFailure } from './failure.ts';

export interface RecordLinks {
  /** The session's keeper; null until the store is open. */
  keeper(): VaultKeeper | null;
  /** The keeper once the store has opened (a first run's restore may begin before); rejects with the store's failure. */
  openedKeeper(): Promise<VaultKeeper>;
  /** Shows the keeper's vault again. */
  refresh(): void;
  /** A first-run restore opened the vault. */
  opened(): void;
}

export class StoredRecord {
  readonly #links: RecordLinks;

  constructor(links: RecordLinks) {
    this.#links = links;
  }

  /** The keeper's record text (the backup file); null while locked. */
  get envelope(): string | null {
    return this.#links.keeper()?.envelope ?? null;
  }

  /**
   * A backup's record text replaces the vault and the view is refreshed; on
   * first run it becomes the vault, which then opens.
   */
  async restore(text: string, passphrase: string, firstRun: boolean): Promise<void> {
    if (firstRun) await (await this.#links.openedKeeper()).restoreFirst(text, passphrase);
    else await this.#keeper().restore(text, passphrase);
    this.#links.refresh();
    if (firstRun) this.#links.opened();
  }

  /** Fails unless `passphrase` opens the stored record. */
  confirmPassphrase(passphrase: string): Promise<void> {
    return this.#keeper().confirmPassphrase(passphrase);
  }

  /** Seals the vault under a new master passphrase; the view stays as it is. */
  async changePassphrase(current: string, next: string, confirmation: string): Promise<void> {
    await this.#keeper().changePassphrase(current, next, confirmation);
  }

  #keeper(): VaultKeeper {
    const keeper = this.#links.keeper();
    if (keeper === null) throw new FrameFailure('action-failed');
    return keeper;
  }
}
