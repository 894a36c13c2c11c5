// The settings page's own flows: a preference change, clearing the clipboard
// and the export, each with the page's messages and its busy flags.
import type { SecurityPreferences } from '../../vault/index.ts';
import { failureMessage, type Outcome } from './outcome.ts';
import { frameMessages } from './messages.ts';

export const settingsMessages = Object.freeze({
  saved: 'Privacy and security settings saved.',
  saveFailed: 'Could not save settings.',
  clipboardCleared: 'Copied clipboard value cleared.',
  nothingToClear: 'No clipboard value owned by Ruvo to clear.',
  clearFailed: 'Could not clear the clipboard. Check clipboard access or clear it yourself.',
  exportStarted: 'Backup ready to save. Check that the file was saved.',
  passphraseChanged: 'Master passphrase changed.',
});

export interface SettingsOperations {
  /** Saves changed preferences. */
  securityChange: (change: Partial<SecurityPreferences>) => Promise<Outcome>;
  /** True when a value the program copied was cleared. */
  clearClipboard: () => Promise<boolean>;
  exportBackup: () => Promise<Outcome>;
  /** Opens the passphrase dialog; true once it closed with the passphrase changed. */
  changePassphrase: () => Promise<boolean>;
}

export class SettingsSession {
  #saving = $state(false);
  #exporting = $state(false);
  #error = $state('');
  #status = $state('');
  readonly #operations: () => SettingsOperations;

  /** Late-bound, so the page's current callbacks are the ones called. */
  constructor(operations: () => SettingsOperations) {
    this.#operations = operations;
  }

  get saving(): boolean {
    return this.#saving;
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

  /** Saves one changed preference; the control keeps the stored value until the refresh. */
  async savePreference(change: Partial<SecurityPreferences>): Promise<void> {
    this.#saving = true;
    this.#error = '';
    this.#status = '';
    try {
      const outcome = await this.#operations().securityChange(change);
      if (outcome.ok) this.#status = settingsMessages.saved;
      else if (outcome.failure.code === 'failed') this.#error = failureMessage(outcome) || settingsMessages.saveFailed;
    } finally {
      this.#saving = false;
    }
  }

  /** "Clear clipboard": says whether a value of the program's was there to clear. */
  async clearClipboardNow(): Promise<void> {
    this.#error = '';
    try {
      const cleared = await this.#operations().clearClipboard();
      this.#status = cleared ? settingsMessages.clipboardCleared : settingsMessages.nothingToClear;
    } catch {
      this.#error = settingsMessages.clearFailed;
    }
  }

  /** "Change master passphrase": the page's messages give way to the dialog, which reports back when it closes. */
  async changePassphrase(): Promise<void> {
    this.#error = '';
    this.#status = '';
    if (await this.#operations().changePassphrase()) this.#status = settingsMessages.passphraseChanged;
  }

  /** "Export backup"; ignored while exporting or while another action runs. */
  async startExport(busy: boolean): Promise<void> {
    if (this.#exporting || busy) return;
    this.#exporting = true;
    this.#error = '';
    this.#status = '';
    try {
      const outcome = await this.#operations().exportBackup();
      if (outcome.ok) this.#status = settingsMessages.exportStarted;
      else if (outcome.failure.code === 'failed') this.#error = failureMessage(outcome) || frameMessages.actionFailed;
    } finally {
      this.#exporting = false;
    }
  }
}
