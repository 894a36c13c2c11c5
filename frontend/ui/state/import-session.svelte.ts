// The import panel's flow: read a chosen export into a review, let the user
// pick, then import the selection in one vault action. The review lives only
// as long as the panel.
import type { Clock } from '../../clipboard/index.ts';
import {
  importedStatus,
  importLimits,
  importMessages,
  parseImportFile,
  reviewSummaryText,
  selectedEntries,
  summarizeReview,
  type ImportReviewItem,
} from '../../import/index.ts';
import { entriesSnapshot, type VaultDocument, type VaultEntry } from '../../vault/index.ts';
import { describeFailure } from './failure.ts';
import type { ActionOutcome } from './gate.svelte.ts';

export interface ImportSessionLinks {
  /** The view document; null while locked. */
  vault: () => VaultDocument | null;
  /** Saves an open edit, then imports; rejects with the message when it failed. */
  importEntries: (entries: VaultEntry[], token: string) => Promise<ActionOutcome>;
  clock: Pick<Clock, 'now'>;
}

export class ImportSession {
  #items = $state.raw<readonly ImportReviewItem[] | null>(null);
  /** "I reviewed the selected logins and the unsupported entries." */
  confirmed = $state(false);
  #running = $state(false);
  #error = $state('');
  #status = $state('');
  #selectedCount = $derived(this.#items === null ? 0 : summarizeReview(this.#items).selected);

  readonly #links: ImportSessionLinks;
  #token: string | null = null;
  // Bumped by every new choice and by closing: a read or import that finishes later is stale.
  #epoch = 0;
  #closed = false;

  constructor(links: ImportSessionLinks) {
    this.#links = links;
  }

  /** The review, in source order; null before a file is read. */
  get items(): readonly ImportReviewItem[] | null {
    return this.#items;
  }
  get running(): boolean {
    return this.#running;
  }
  get error(): string {
    return this.#error;
  }
  get status(): string {
    return this.#status;
  }
  get selectedCount(): number {
    return this.#selectedCount;
  }
  get summary(): string {
    return this.#items === null ? '' : reviewSummaryText(this.#items);
  }
  /** The import button: nothing else running, confirmed, and something selected. */
  canImport(busy: boolean): boolean {
    return !busy && !this.#running && this.confirmed && this.#selectedCount > 0;
  }

  /** Reads a chosen export into a new review. */
  async choose(file: File): Promise<void> {
    const epoch = ++this.#epoch;
    this.#error = '';
    this.#status = '';
    this.#drop();
    if (file.size > importLimits.bytes) {
      this.#error = importMessages.fileTooLarge;
      return;
    }
    const before = this.#snapshot();
    if (before === null) return;
    let text: string;
    try {
      text = await file.text();
    } catch (error) {
      if (epoch === this.#epoch) this.#error = describeFailure(error);
      return;
    }
    if (epoch !== this.#epoch) return;
    if (this.#snapshot() !== before) {
      this.#error = importMessages.vaultChangedWhileReading;
      return;
    }
    try {
      this.#items = parseImportFile(text, this.#links.vault()!, new Date(this.#links.clock.now()));
      this.#token = before;
    } catch (error) {
      this.#error = describeFailure(error);
    }
  }

  /** Ticks or unticks an accepted item; refused items stay unticked. */
  select(index: number, selected: boolean): void {
    const items = this.#items;
    const item = items?.[index];
    if (!items || !item?.entry || this.#running) return;
    this.#items = items.map((current, i) => (i === index ? { ...current, selected } : current));
  }

  /** "Import {count} selected logins". */
  async importSelected(busy: boolean): Promise<void> {
    const items = this.#items;
    const token = this.#token;
    if (items === null || token === null || !this.canImport(busy)) return;
    const epoch = this.#epoch;
    this.#running = true;
    this.#error = '';
    const count = this.#selectedCount;
    try {
      const outcome = await this.#links.importEntries(selectedEntries(items), token);
      if (epoch !== this.#epoch || outcome !== 'done') return;
      this.#drop();
      this.#status = importedStatus(count);
    } catch (error) {
      if (epoch === this.#epoch) this.#error = describeFailure(error);
    } finally {
      this.#running = false;
    }
  }

  /** "Discard import review". */
  discard(): void {
    if (this.#running) return;
    this.#epoch++;
    this.#drop();
  }

  /** Leaving Settings or locking: the review and its token go at once. */
  close(): void {
    this.#closed = true;
    this.#epoch++;
    this.#drop();
    this.#error = '';
    this.#status = '';
  }

  #snapshot(): string | null {
    const vault = this.#closed ? null : this.#links.vault();
    return vault === null ? null : entriesSnapshot(vault);
  }

  #drop(): void {
    this.#items = null;
    this.#token = null;
    this.confirmed = false;
  }
}
