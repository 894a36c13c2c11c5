// Start-up and the one-action gate between the interface and the vault
// keeper: the view document and what derives from it, unlocking, and the
// preference changes of the whole vault.
import type { Clock } from '../../clipboard/index.ts';
import {
  afterNextPaint,
  appName,
  checkNewPassphrase,
  openLocalStore,
  securityOf,
  switchThemeAction,
  VaultKeeper,
  type LocalStore,
  type SecurityPreferences,
  type Theme,
  type VaultAction,
  type VaultDocument,
} from '../../vault/index.ts';
import type { Feedback } from './feedback.svelte.ts';
import { describeFailure } from './failure.ts';
import { frameMessages as m } from './messages.ts';

/** The page's document as far as the frame reads and writes it. */
export type FrameDocument = EventTarget & Pick<Document, 'visibilityState' | 'documentElement'>;

/** What the gate tells the rest of the frame, and asks of it. */
export interface GateLinks {
  /** The privacy cover is up: a failure then stays off the error line, where it would read as the lock's own. */
  covered(): boolean;
  /** Runs first at start-up (the clipboard owner asks the shell about itself). */
  prepare(): Promise<void>;
  /** After every refresh of the view document: the preferences in force may have changed. */
  refreshed(): void;
  /** After an action failed, so its message can stand beside an open edit. */
  failed(): void;
  /** After a successful unlock or first run. */
  opened(): void;
}

/**
 * How a gated request ended. `dropped`: another action was running, so this one
 * never ran; callers must not report it as done.
 */
export type ActionOutcome = 'done' | 'failed' | 'dropped';

export interface GateOptions {
  indexedDB: IDBFactory | undefined;
  clock: Clock;
  document: FrameDocument | undefined;
  /** The Storage standard's persist request. */
  persist: () => Promise<unknown>;
  /** The desktop prefers a dark scheme (read reactively). */
  systemDark: () => boolean;
}

export class ActionGate {
  #storageReady = $state(false);
  #vaultExists = $state(false);
  #view = $state.raw<VaultDocument | null>(null);
  #busy = $state(false);
  #opening = $state(false);
  /** The welcome form's passphrase field (bound by the form). */
  passphrase = $state('');
  /** The first-run form's confirmation field (bound by the form). */
  confirmation = $state('');
  #security = $derived(securityOf(this.#view));

  readonly #feedback: Feedback;
  readonly #links: GateLinks;
  readonly #options: GateOptions;
  #db: LocalStore | null = null;
  #keeper: VaultKeeper | null = null;
  // Settles, never rejects, when the running (or last) action has finished.
  #pending: Promise<void> = Promise.resolve();
  #started = false;
  #disposed = false;

  constructor(feedback: Feedback, links: GateLinks, options: GateOptions) {
    this.#feedback = feedback;
    this.#links = links;
    this.#options = options;
  }

  /** The store is open and it is known whether a record exists. */
  get storageReady(): boolean {
    return this.#storageReady;
  }
  /** A record is stored: the welcome screen offers unlock rather than first run. */
  get vaultExists(): boolean {
    return this.#vaultExists;
  }
  /** The keeper's unlocked vault, deeply frozen; null while locked. */
  get view(): VaultDocument | null {
    return this.#view;
  }
  /** A vault action is running; controls that would start another are disabled. */
  get busy(): boolean {
    return this.#busy;
  }
  /** An unlock or first run is under way (its key derivation takes a tenth of a second and more). */
  get opening(): boolean {
    return this.#opening;
  }
  /** The security preferences in force; the defaults while locked. */
  get security(): SecurityPreferences {
    return this.#security;
  }
  /** The vault's colour theme; the desktop's while locked. */
  get theme(): Theme {
    return this.#view?.preferences.theme ?? 'system';
  }
  /** The page shows the dark scheme, chosen or followed. */
  get shownDark(): boolean {
    const theme = this.theme;
    return theme === 'dark' || (theme === 'system' && this.#options.systemDark());
  }
  /** The keeper holds an unlocked vault. */
  get unlocked(): boolean {
    return this.#keeper?.unlocked === true;
  }
  /** The keeper's record text (the backup file); null while locked. */
  get envelope(): string | null {
    return this.#keeper?.envelope ?? null;
  }

  /** Settles once the running (or last) action has finished, whether it failed or not. */
  settled(): Promise<void> {
    return this.#pending;
  }

  /** Opens the store and a locked keeper; a failure is shown and final. */
  async start(): Promise<void> {
    if (this.#started) return;
    this.#started = true;
    try {
      await this.#links.prepare();
      const db = await openLocalStore(appName, this.#options.indexedDB);
      if (this.#disposed) {
        db.close();
        return;
      }
      this.#db = db;
      const keeper = new VaultKeeper(db);
      const stored = await keeper.hasRecord();
      this.#keeper = keeper;
      this.#vaultExists = stored;
      this.#storageReady = true;
    } catch (error) {
      this.#feedback.errorText = describeFailure(error);
    }
  }

  /**
   * Runs one vault action: dropped without a word while another runs; a failure
   * becomes the error text. Resolves to how it ended.
   */
  async runVaultAction(task: () => Promise<void> | void): Promise<ActionOutcome> {
    const failure = await this.#run(task);
    return failure === null ? 'dropped' : failure === '' ? 'done' : 'failed';
  }

  /** For panels that show a failure themselves: the gate, rejecting with its message; a drop resolves `dropped`. */
  async runOrThrow(task: () => Promise<void> | void): Promise<'done' | 'dropped'> {
    const failure = await this.#run(task);
    if (failure) throw new Error(failure);
    return failure === null ? 'dropped' : 'done';
  }

  /** Submits the welcome form: creates the vault on first run, else unlocks it. */
  openVault(): Promise<ActionOutcome> {
    const passphrase = this.passphrase;
    const confirmation = this.confirmation;
    this.passphrase = '';
    this.confirmation = '';
    const keeper = this.#keeper;
    if (keeper === null) return Promise.resolve('dropped');
    const firstRun = !this.#vaultExists;
    return this.runVaultAction(async () => {
      this.#opening = true;
      try {
        if (firstRun) {
          checkNewPassphrase(passphrase, confirmation);
          await keeper.create(passphrase);
        } else {
          try {
            await keeper.unlock(passphrase);
          } catch {
            // Wrong passphrase, damaged or foreign record: one answer for all.
            throw new Error(m.unlockFailed);
          }
        }
        this.refreshView();
        this.#links.opened();
      } finally {
        this.#opening = false;
      }
      // Best effort: a refusal leaves the storage as it was. Asked once the
      // workspace has been painted, not ahead of it.
      afterNextPaint(() => void Promise.resolve().then(this.#options.persist).catch(() => {}));
    });
  }

  /** Shows the keeper's current vault (frozen, so shared rather than copied) and applies its theme. */
  refreshView(): void {
    const keeper = this.#keeper;
    this.#view = keeper?.vault ?? null;
    this.#vaultExists = keeper?.envelope != null;
    this.#options.document?.documentElement.setAttribute('data-theme', this.theme);
    this.#links.refreshed();
  }

  /** Inside a gated task: has the keeper apply one change, then refreshes the view. */
  async apply(action: VaultAction): Promise<void> {
    await this.#requireKeeper().dispatch(action);
    this.refreshView();
  }

  /** Inside a gated task: fails unless `passphrase` opens the stored record. */
  confirmPassphrase(passphrase: string): Promise<void> {
    return this.#requireKeeper().confirmPassphrase(passphrase);
  }

  /** Inside a gated task: replaces the vault by a backup's record text, then refreshes the view. */
  async restore(text: string, passphrase: string): Promise<void> {
    await this.#requireKeeper().restore(text, passphrase);
    this.refreshView();
  }

  /** Inside a gated task: seals the vault under a new master passphrase; the view stays as it is. */
  async changePassphrase(current: string, next: string, confirmation: string): Promise<void> {
    await this.#requireKeeper().changePassphrase(current, next, confirmation);
  }

  /** Inside a gated task, on first run: a backup's record becomes the vault, which then opens. */
  async restoreFirstRun(text: string, passphrase: string): Promise<void> {
    await this.#requireKeeper().restoreFirst(text, passphrase);
    this.refreshView();
    this.#links.opened();
  }

  /** Switches the vault to whichever of light and dark is not on screen. */
  toggleTheme(): Promise<ActionOutcome> {
    return this.setTheme(switchThemeAction(this.shownDark).theme);
  }

  /** Gives the vault a colour theme. */
  setTheme(theme: Theme): Promise<ActionOutcome> {
    return this.runVaultAction(async () => {
      if (this.#view === null) throw new Error(m.actionFailed);
      await this.apply({ type: 'theme.set', theme });
    });
  }

  /** Saves changed security preferences; rejects with the message when it fails. */
  setSecurity(change: Partial<SecurityPreferences>): Promise<'done' | 'dropped'> {
    return this.runOrThrow(() => this.apply({ type: 'security.set', security: { ...this.#security, ...change } }));
  }

  /** Clears the keeper and drops the view and the welcome fields. */
  forget(): void {
    this.#keeper?.clear();
    this.#view = null;
    this.passphrase = '';
    this.confirmation = '';
  }

  /** Clears the keeper and closes the store connection. */
  dispose(): void {
    if (this.#disposed) return;
    this.#disposed = true;
    this.#keeper?.clear();
    this.#db?.close();
  }

  /** The gate itself: null when dropped, else the failure message, empty on success. */
  #run(task: () => Promise<void> | void): Promise<string | null> {
    if (this.#busy) return Promise.resolve(null);
    this.#busy = true;
    this.#feedback.nextAction();
    const run = (async () => {
      try {
        await task();
        return '';
      } catch (error) {
        const message = describeFailure(error);
        // The lock goes on under the cover and reports its own failures.
        if (!this.#links.covered()) this.#feedback.errorText = message;
        this.#links.failed();
        return message;
      } finally {
        this.#busy = false;
      }
    })();
    this.#pending = run.then(() => {});
    return run;
  }

  #requireKeeper(): VaultKeeper {
    if (this.#keeper === null) throw new Error(m.actionFailed);
    return this.#keeper;
  }
}
