// The backup flows of the Settings page: exporting the stored record as a
// file, and the restore dialog that replaces the vault by such a file.
import type { Clock } from '../../clipboard/index.ts';
import { maxRecordLength } from '../../vault/index.ts';
import { backupFileName } from './backup-file.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { Outcome } from './outcome.ts';
import type { StoredRecord } from './record.ts';
import { FrameFailure } from './failure.ts';
import { frameMessages as m } from './messages.ts';
import type { DraftGuard } from './draft-seam.ts';
import type { EntrySelection } from './selection.svelte.ts';

export interface BackupLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  record: Pick<StoredRecord, 'envelope' | 'restore'>;
  draft: Pick<DraftGuard, 'refuseWhileDirty' | 'saveDraft' | 'closeDraft'>;
  selection: Pick<EntrySelection, 'showAll'>;
  feedback: Feedback;
  /** The privacy cover is up. */
  covered(): boolean;
  clock: Clock;
  /** Offers a text as a file download. */
  download: (text: string, fileName: string) => void;
  /** Makes the download of a text ready ahead of `download`. */
  prepareDownload?: (text: string) => void;
}

export class Backup {
  #restoreOpen = $state(false);
  #firstRun = $state(false);
  #backupFile = $state<File | null>(null);
  #backupPassphrase = $state('');
  #backupSaved = $state(false);

  readonly #links: BackupLinks;

  constructor(links: BackupLinks) {
    this.#links = links;
  }

  /** The restore dialog's chosen file. */
  get backupFile(): File | null {
    return this.#backupFile;
  }
  /** The restore dialog's passphrase field. */
  get backupPassphrase(): string {
    return this.#backupPassphrase;
  }
  /** The restore dialog's "I saved my current backup". */
  get backupSaved(): boolean {
    return this.#backupSaved;
  }

  chooseFile(file: File | null): void {
    this.#backupFile = file;
  }

  typePassphrase(text: string): void {
    this.#backupPassphrase = text;
  }

  confirmSaved(saved: boolean): void {
    this.#backupSaved = saved;
  }

  get restoreOpen(): boolean {
    return this.#restoreOpen;
  }
  /** The restore dialog was opened from the first-run screen: there is no vault to replace. */
  get restoreFirstRun(): boolean {
    return this.#firstRun;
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

  /** The restore dialog's "Replace vault": a failure stays in the open dialog. */
  restoreBackup(): Promise<Outcome> {
    const file = this.#backupFile;
    const passphrase = this.#backupPassphrase;
    const saved = this.#backupSaved;
    this.#backupPassphrase = '';
    const { gate, record, draft, selection, feedback } = this.#links;
    const firstRun = this.#firstRun;
    return gate.runVaultAction(async () => {
      // A special file (a pipe, a device) shows as empty and may never end.
      if (file === null || file.size === 0 || file.size > maxRecordLength) throw new FrameFailure('choose-backup');
      if (!firstRun && !saved) throw new FrameFailure('confirm-backup-saved');
      let text: string;
      try {
        text = await file.text();
      } catch {
        throw new FrameFailure('choose-backup');
      }
      await record.restore(text, passphrase, firstRun);
      if (!firstRun) {
        selection.showAll();
        draft.closeDraft();
      }
      this.closeRestoreDialog();
      feedback.statusText = m.restored;
    });
  }

  /** Opens the restore dialog with empty fields; refused while the draft has unsaved changes. */
  openRestoreDialog(): void {
    if (this.#links.covered()) return;
    if (this.#links.draft.refuseWhileDirty(m.editBeforeRestoring)) return;
    this.#open(false);
  }

  /** The first-run screen's "Restore from backup": the same dialog, with nothing to replace. */
  openFirstRunRestore(): void {
    if (this.#links.covered()) return;
    this.#open(true);
  }

  #open(firstRun: boolean): void {
    this.#links.feedback.errorText = '';
    this.clearFields();
    this.#firstRun = firstRun;
    this.#restoreOpen = true;
  }

  /** Closes the restore dialog, however it is closed. */
  closeRestoreDialog(): void {
    this.#restoreOpen = false;
    this.clearFields();
  }

  /** The lock's cover closes the dialog and drops its passphrase at once. */
  cover(): void {
    this.#restoreOpen = false;
    this.#backupPassphrase = '';
  }

  clearFields(): void {
    this.#backupFile = null;
    this.#backupPassphrase = '';
    this.#backupSaved = false;
  }
}
