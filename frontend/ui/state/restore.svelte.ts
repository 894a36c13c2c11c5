// The restore dialog of the Settings page and the first-run screen: a backup
// file replaces the vault, or on first run becomes it.
import { maxRecordLength } from '../../vault/index.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { Outcome } from './outcome.ts';
import type { StoredRecord } from './record.ts';
import { FrameFailure } from './failure.ts';
import { frameMessages as m } from './messages.ts';
import type { DraftGuard } from './draft-seam.ts';
import { RestoreFields } from './restore-fields.svelte.ts';
import type { EntrySelection } from './selection.svelte.ts';

export interface RestoreLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  record: Pick<StoredRecord, 'restore'>;
  draft: Pick<DraftGuard, 'refuseWhileDirty' | 'closeDraft'>;
  selection: Pick<EntrySelection, 'showAll'>;
  feedback: Feedback;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class Restore {
  #open = $state(false);
  #firstRun = $state(false);
  readonly #links: RestoreLinks;
  /** The dialog's fields. */
  readonly fields = new RestoreFields();

  constructor(links: RestoreLinks) {
    this.#links = links;
  }

  /** The dialog is open. */
  get open(): boolean {
    return this.#open;
  }
  /** The dialog was opened from the first-run screen: there is no vault to replace. */
  get firstRun(): boolean {
    return this.#firstRun;
  }

  /** The dialog's "Replace vault": a failure stays in the open dialog. */
  run(): Promise<Outcome> {
    const { file, passphrase, saved } = this.fields;
    this.fields.typePassphrase('');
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
      this.close();
      feedback.statusText = m.restored;
    });
  }

  /** Opens the dialog with empty fields; refused while the draft has unsaved changes. */
  openDialog(): void {
    if (this.#links.covered()) return;
    if (this.#links.draft.refuseWhileDirty(m.editBeforeRestoring)) return;
    this.#show(false);
  }

  /** The first-run screen's "Restore from backup": the same dialog, with nothing to replace. */
  openFirstRun(): void {
    if (this.#links.covered()) return;
    this.#show(true);
  }

  #show(firstRun: boolean): void {
    this.#links.feedback.errorText = '';
    this.fields.clear();
    this.#firstRun = firstRun;
    this.#open = true;
  }

  /** Closes the dialog, however it is closed. */
  close(): void {
    this.#open = false;
    this.fields.clear();
  }

  /** The lock's cover closes the dialog and drops its passphrase at once. */
  cover(): void {
    this.#open = false;
    this.fields.typePassphrase('');
  }
}
