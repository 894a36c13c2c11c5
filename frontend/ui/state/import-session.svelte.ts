// The import panel's flow: read a chosen export into a review (through a column
// mapping for a CSV of unknown header), let the user pick, then import the
// selection in one vault action. Long files are read in slices with progress.
// The review lives only as long as the panel.
import type { Clock } from '../../clipboard/index.ts';
import {
  formatNames,
  importedStatus,
  ImportFailure,
  importLimits,
  readImportFile,
  readingProgress,
  readMapped,
  reviewItems,
  reviewSummaryText,
  selectedEntries,
  slicer,
  summarizeReview,
  type ColumnMapping,
  type CsvTable,
  type ImportFormat,
  type ImportRead,
  type ImportReviewItem,
} from '../../import/index.ts';
import { entriesSnapshot, entryLimits, nextTask, type VaultDocument, type VaultEntry } from '../../vault/index.ts';
import { describeFailure } from './failure.ts';
import { failureMessage, type Outcome } from './outcome.ts';

export interface ImportSessionLinks {
  /** The view document; null while locked. */
  vault: () => VaultDocument | null;
  /** Saves an open edit, then imports; rejects with the message when it failed. */
  importEntries: (entries: VaultEntry[], token: string) => Promise<Outcome>;
  clock: Pick<Clock, 'now'>;
  /** Reads XML; the platform's DOMParser unless a test gives another. */
  parseXml?: (text: string) => Document;
  /** Lets the page paint between slices of a long file. */
  pause?: () => Promise<void>;
}

const platformXml = (text: string) => new DOMParser().parseFromString(text, 'application/xml');

/** The text shown for a failed read: the import's own words, never the engine's. */
export function describeImportFailure(error: unknown): string {
  return describeFailure(error instanceof ImportFailure ? error : new ImportFailure('unreadable'));
}

export class ImportSession {
  #items = $state.raw<readonly ImportReviewItem[] | null>(null);
  #format = $state<ImportFormat | null>(null);
  /** The CSV waiting for its column mapping. */
  #table = $state.raw<CsvTable | null>(null);
  #mapping = $state.raw<ColumnMapping>({});
  #confirmed = $state(false);
  #running = $state(false);
  #reading = $state(false);
  #progress = $state('');
  #error = $state('');
  #status = $state('');
  #selectedCount = $derived(this.#items === null ? 0 : summarizeReview(this.#items).selected);

  readonly #links: ImportSessionLinks;
  #token: string | null = null;
  // Bumped by every new choice and by closing: a read or import that finishes later is stale.
  #epoch = 0;
  #closed = false;

  /** "I reviewed the selected items and the unsupported entries." */
  get confirmed(): boolean {
    return this.#confirmed;
  }

  confirm(confirmed: boolean): void {
    this.#confirmed = confirmed;
  }

  constructor(links: ImportSessionLinks) {
    this.#links = links;
  }

  /** The review, in source order; null before a file is read. */
  get items(): readonly ImportReviewItem[] | null {
    return this.#items;
  }
  /** The name of the file's format, while a review is shown. */
  get formatName(): string {
    return this.#format === null ? '' : formatNames[this.#format];
  }
  /** The header of a CSV waiting for its mapping; null otherwise. */
  get mappingHeader(): readonly string[] | null {
    return this.#table?.header ?? null;
  }
  get mapping(): ColumnMapping {
    return this.#mapping;
  }
  get running(): boolean {
    return this.#running;
  }
  /** A file is being read or reviewed. */
  get reading(): boolean {
    return this.#reading;
  }
  /** "Reading 3,000 of 8,000 items…" while a long file is read. */
  get progress(): string {
    return this.#progress;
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
    return !busy && !this.#running && !this.#reading && this.#confirmed && this.#selectedCount > 0;
  }

  /** Reads a chosen export into a new review, or into the mapping step for a CSV of unknown header. */
  async choose(file: File): Promise<void> {
    const epoch = ++this.#epoch;
    this.#error = '';
    this.#status = '';
    this.#drop();
    if (file.size > importLimits.bytes) {
      this.#error = describeFailure(new ImportFailure('file-too-large'));
      return;
    }
    const before = this.#snapshot();
    if (before === null) return;
    await this.#read(epoch, before, async () => {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (epoch !== this.#epoch) return null;
      if (this.#snapshot() !== before) throw new ImportFailure('vault-changed');
      return readImportFile(bytes, this.#readOptions(epoch));
    });
  }

  /** The mapping step: which column holds a member. */
  mapColumn(role: keyof ColumnMapping, column: number | undefined): void {
    const next = { ...this.#mapping };
    if (column === undefined) delete next[role];
    else next[role] = column;
    this.#mapping = next;
  }

  /** The mapping step's "Review": reads the CSV through the chosen columns. */
  async confirmMapping(): Promise<void> {
    const table = this.#table;
    const token = this.#token;
    if (table === null || token === null || this.#reading) return;
    const epoch = this.#epoch;
    this.#error = '';
    await this.#read(epoch, token, () => readMapped(table, this.#mapping, this.#readOptions(epoch)));
  }

  /** Ticks or unticks an accepted item; refused items stay unticked. */
  select(index: number, selected: boolean): void {
    const items = this.#items;
    const item = items?.[index];
    if (!items || !item?.entry || this.#running) return;
    this.#items = items.map((current, i) => (i === index ? { ...current, selected } : current));
  }

  /** "Import {count} selected items". */
  async importSelected(busy: boolean): Promise<void> {
    const items = this.#items;
    const token = this.#token;
    if (items === null || token === null || !this.canImport(busy)) return;
    const epoch = this.#epoch;
    const count = this.#selectedCount;
    const total = (this.#links.vault()?.entries.length ?? 0) + count;
    if (total > entryLimits.entries) {
      this.#error = describeFailure(new ImportFailure('vault-full', total));
      return;
    }
    this.#running = true;
    this.#error = '';
    try {
      // The click's own task only shows the import running; checking thousands of entries waits for the next.
      await (this.#links.pause ?? nextTask)();
      if (epoch !== this.#epoch) return;
      const outcome = await this.#links.importEntries(selectedEntries(items), token);
      if (epoch !== this.#epoch) return;
      if (!outcome.ok) {
        this.#error = failureMessage(outcome);
        return;
      }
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

  #readOptions(epoch: number) {
    return {
      parseXml: this.#links.parseXml ?? platformXml,
      pause: this.#links.pause ?? nextTask,
      progress: (done: number, total: number) => {
        if (epoch === this.#epoch && done < total) this.#progress = readingProgress(done, total);
      },
    };
  }

  /** Runs one read and shows its outcome: the mapping step, the review, or the message. */
  async #read(epoch: number, token: string, run: () => Promise<ImportRead | null>): Promise<void> {
    this.#reading = true;
    try {
      const result = await run();
      if (result === null || epoch !== this.#epoch) return;
      if (result.step === 'mapping') {
        this.#table = result.table;
        this.#mapping = result.mapping;
        this.#token = token;
        return;
      }
      const document = this.#links.vault();
      if (document === null) return;
      const pause = this.#links.pause ?? nextTask;
      const review = await reviewItems(result.items, document, new Date(this.#links.clock.now()), slicer(pause, this.#readOptions(epoch).progress));
      if (epoch !== this.#epoch) return;
      this.#table = null;
      this.#items = review;
      this.#format = result.format;
      this.#token = token;
    } catch (error) {
      if (epoch === this.#epoch) this.#error = describeImportFailure(error);
    } finally {
      if (epoch === this.#epoch) {
        this.#reading = false;
        this.#progress = '';
      }
    }
  }

  #snapshot(): string | null {
    const vault = this.#closed ? null : this.#links.vault();
    return vault === null ? null : entriesSnapshot(vault);
  }

  #drop(): void {
    this.#items = null;
    this.#format = null;
    this.#table = null;
    this.#mapping = {};
    this.#token = null;
    this.#reading = false;
    this.#progress = '';
    this.#confirmed = false;
  }
}
