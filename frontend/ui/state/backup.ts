// The backup export of the Settings page: the stored record offered as a file.
// Replacing the vault by such a file is `Restore`.
import type { Clock } from '../../clipboard/index.ts';
import { backupFileName } from './backup-file.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { Outcome } from './outcome.ts';
import type { StoredRecord } from './record.ts';
import { frameMessages as m } from './messages.ts';
import type { DraftGuard } from './draft-seam.ts';

export interface BackupLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  record: Pick<StoredRecord, 'envelope'>;
  draft: Pick<DraftGuard, 'saveDraft'>;
  feedback: Feedback;
  clock: Clock;
  /** Offers a text as a file download. */
  download: (text: string, fileName: string) => void;
  /** Makes the download of a text ready ahead of `download`. */
  prepareDownload?: (text: string) => void;
}

export class Backup {
  readonly #links: BackupLinks;

  constructor(links: BackupLinks) {
    this.#links = links;
  }

  /** Saves an open edit, then offers the stored record as the backup file. */
  exportBackup(): Promise<Outcome> {
    const { gate, record, draft, feedback, clock } = this.#links;
    return gate.runVaultAction(async () => {
      await draft.saveDraft();
      const envelope = record.envelope;
      if (envelope) this.#links.download(envelope, backupFileName(new Date(clock.now())));
      feedback.statusText = m.exportStarted;
    });
  }

  /** Readies the export of the stored record after the current task, so showing the page is not held up. */
  prepareExport(): void {
    const { record, clock, prepareDownload } = this.#links;
    if (!prepareDownload) return;
    clock.set(() => {
      const envelope = record.envelope;
      if (envelope) prepareDownload(envelope);
    }, 0);
  }
}
