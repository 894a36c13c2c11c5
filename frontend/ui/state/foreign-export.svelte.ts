// "Export for another manager": the format and passphrase the user gives, and
// the outcome. The file is written only through the save dialog the download
// opens; nothing of it is kept here.
import type { Clock } from '../../clipboard/index.ts';
import type { ExportFormat } from '../../import/index.ts';
import type { ActionGate } from './gate.svelte.ts';
import { describeFailure } from './failure.ts';
import { dropped, failed, type Outcome } from './outcome.ts';
import type { StoredRecord } from './record.ts';
import type { VaultSession } from './session.svelte.ts';
import { frameMessages as m } from './messages.ts';
import type { DraftGuard } from './draft-seam.ts';

export interface ForeignExportLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  session: Pick<VaultSession, 'view'>;
  record: Pick<StoredRecord, 'confirmPassphrase'>;
  draft: Pick<DraftGuard, 'saveDraft'>;
  clock: Pick<Clock, 'now'>;
  /** Offers a text as a file to save. */
  download: (text: string, fileName: string) => void;
}

export class ForeignExport {
  #format = $state<ExportFormat>('bitwarden-json');
  #passphrase = $state('');
  #exporting = $state(false);
  #error = $state('');
  #status = $state('');
  readonly #links: ForeignExportLinks;

  constructor(links: ForeignExportLinks) {
    this.#links = links;
  }

  get format(): ExportFormat {
    return this.#format;
  }
  /** The master passphrase, typed again. */
  get passphrase(): string {
    return this.#passphrase;
  }

  choose(format: ExportFormat): void {
    this.#format = format;
  }

  typePassphrase(text: string): void {
    this.#passphrase = text;
  }

  get exporting(): boolean {
    return this.#exporting;
  }
  get error(): string {
    return this.#error;
  }
  get status(): string {
    return this.#status;
  }

  /** Saves an open edit, checks the passphrase, then offers the file. */
  async run(busy: boolean): Promise<Outcome> {
    const passphrase = this.#passphrase;
    this.#passphrase = '';
    if (busy || this.#exporting) return dropped;
    const { gate, session, record, draft, clock, download } = this.#links;
    const format = this.#format;
    this.#exporting = true;
    this.#error = '';
    this.#status = '';
    try {
      // Checked before the gate: a mistyped passphrase is this form's to report, not the page's.
      await record.confirmPassphrase(passphrase);
    } catch (error) {
      this.#error = describeFailure(error);
      this.#exporting = false;
      return failed(error, this.#error);
    }
    // A failure shows on the page's error line, from the gate.
    const outcome = await gate.runVaultAction(async () => {
      await draft.saveDraft();
      const entries = session.view?.entries ?? [];
      // The writers come with the workspace's code, not the locked page's.
      const { exportFileName, exportWriters } = await import('../../import/index.ts');
      download(exportWriters[format](entries), exportFileName(format, new Date(clock.now())));
    });
    if (outcome.ok) this.#status = m.foreignExportStarted;
    this.#exporting = false;
    return outcome;
  }

  /** Leaving Settings or locking: the typed passphrase goes. */
  close(): void {
    this.#passphrase = '';
    this.#error = '';
    this.#status = '';
  }
}
