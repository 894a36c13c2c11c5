// The vault session: the store and the keeper opened at start-up, the view
// document, and the keeper's changes inside a gated task. Unlocking or first
// run is `Unlocking`; the stored record as a whole is `StoredRecord`.
import {
  appName,
  openLocalStore,
  VaultKeeper,
  type LocalStore,
  type VaultAction,
  type VaultDocument,
} from '../../vault/index.ts';
import type { Feedback } from './feedback.svelte.ts';
import { describeFailure, FrameFailure } from './failure.ts';
import type { ActionGate } from './gate.svelte.ts';
import { StoredRecord } from './record.ts';
import { Unlocking } from './unlocking.svelte.ts';

/** What the session tells the rest of the frame, and asks of it. */
export interface SessionLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  feedback: Feedback;
  /** Runs first at start-up (the clipboard owner asks the shell about itself). */
  prepare(): Promise<void>;
  /** After every refresh of the view document: the preferences in force may have changed. */
  refreshed(): void;
  /** After a successful unlock or first run. */
  opened(): void;
}

export interface SessionOptions {
  indexedDB: IDBFactory | undefined;
  /** The store, if the page began opening it before the interface was built. */
  store?: Promise<LocalStore>;
  /**
   * True when the store's database was found not to exist yet: the first-run
   * form is then shown while the store is still being created.
   */
  missing?: Promise<boolean>;
  /** The Storage standard's persist request. */
  persist: () => Promise<unknown>;
}

export class VaultSession {
  #storageReady = $state(false);
  // No database yet, so no record: the first-run form shows before the store has opened.
  #presumedFirstRun = $state(false);
  #vaultExists = $state(false);
  #view = $state.raw<VaultDocument | null>(null);

  readonly #links: SessionLinks;
  readonly #options: SessionOptions;
  #db: LocalStore | null = null;
  #keeper: VaultKeeper | null = null;
  #starting: Promise<void> | null = null;
  // Settles once the store has opened (the keeper set) or failed (the failure kept).
  #opening: Promise<void> | null = null;
  #failure: unknown = null;
  #disposed = false;

  /** The stored record as a whole: backup text, restore, passphrase check and change. */
  readonly record: StoredRecord;
  /** The welcome form's unlock or first run. */
  readonly unlocking: Unlocking;

  constructor(links: SessionLinks, options: SessionOptions) {
    this.#links = links;
    this.#options = options;
    const keeper = () => this.#keeper;
    const openedKeeper = () => this.#openedKeeper();
    const refresh = () => this.#refresh();
    const opened = () => links.opened();
    this.record = new StoredRecord({ keeper, openedKeeper, refresh, opened });
    const firstRun = () => !this.#vaultExists;
    const formReady = () => this.formReady;
    this.unlocking = new Unlocking({
      gate: links.gate,
      keeper,
      openedKeeper,
      firstRun,
      formReady,
      refresh,
      opened,
      persist: options.persist,
    });
  }

  /** The store is open and it is known whether a record exists. */
  get storageReady(): boolean {
    return this.#storageReady;
  }
  /**
   * The welcome screen knows which form it shows: the store is open, or it has
   * no database yet. Before the store is open, a submission waits for it.
   */
  get formReady(): boolean {
    return this.#storageReady || this.#presumedFirstRun;
  }
  /** A record is stored: the welcome screen offers unlock rather than first run. */
  get vaultExists(): boolean {
    return this.#vaultExists;
  }
  /** The keeper's unlocked vault, deeply frozen; null while locked. */
  get view(): VaultDocument | null {
    return this.#view;
  }
  /** The keeper holds an unlocked vault. */
  get unlocked(): boolean {
    return this.#keeper?.unlocked === true;
  }

  /** Opens the store and a locked keeper; a failure is shown and final. Later calls share the first. */
  start(): Promise<void> {
    this.#starting ??= this.#start();
    return this.#starting;
  }

  /** Starts the session; settles once the welcome screen knows its form, or the store has failed. */
  formKnown(): Promise<void> {
    void this.start();
    const opening = this.#opening!;
    const missing = this.#options.missing;
    return missing === undefined ? opening : Promise.race([opening, missing.then((yes) => (yes ? undefined : opening), () => opening)]);
  }

  async #start(): Promise<void> {
    // The shell's answer about the clipboard is not needed for the form: both are asked at once.
    const prepared = this.#links.prepare();
    // Awaited below; a store that fails first is the failure shown.
    prepared.catch(() => {});
    this.#opening = this.#open();
    this.#options.missing?.then(
      (missing) => {
        if (missing && !this.#storageReady && this.#failure === null) this.#presumedFirstRun = true;
      },
      () => {},
    );
    await this.#opening;
    if (this.#failure !== null) return;
    try {
      await prepared;
    } catch (error) {
      this.#links.feedback.errorText = describeFailure(error);
    }
  }

  async #open(): Promise<void> {
    try {
      const db = await (this.#options.store ?? openLocalStore(appName, this.#options.indexedDB));
      if (this.#disposed) {
        db.close();
        return;
      }
      this.#db = db;
      const keeper = new VaultKeeper(db);
      // The store's own answer, which holds even where the first-run form already shows.
      const stored = await keeper.hasRecord();
      this.#keeper = keeper;
      this.#vaultExists = stored;
      this.#storageReady = true;
      this.#presumedFirstRun = false;
    } catch (error) {
      this.#failure = error;
      // As without the early form: the error, and no form to fill in.
      this.#presumedFirstRun = false;
      this.#links.feedback.errorText = describeFailure(error);
    }
  }

  // The keeper once the store has opened; the store's own failure if it did not.
  async #openedKeeper(): Promise<VaultKeeper> {
    await this.#opening;
    if (this.#keeper !== null) return this.#keeper;
    throw this.#failure ?? new FrameFailure('action-failed');
  }

  /** Inside a gated task: has the keeper apply one change, then refreshes the view. */
  async apply(action: VaultAction): Promise<void> {
    await this.#requireKeeper().dispatch(action);
    this.#refresh();
  }

  /** Clears the keeper and drops the view. */
  forget(): void {
    this.#keeper?.clear();
    this.#view = null;
  }

  /** Clears the keeper and closes the store connection. */
  dispose(): void {
    if (this.#disposed) return;
    this.#disposed = true;
    this.#keeper?.clear();
    this.#db?.close();
  }

  // Shows the keeper's current vault (frozen, so shared rather than copied).
  #refresh(): void {
    const keeper = this.#keeper;
    this.#view = keeper?.vault ?? null;
    this.#vaultExists = keeper?.envelope != null;
    this.#links.refreshed();
  }

  #requireKeeper(): VaultKeeper {
    if (this.#keeper === null) throw new FrameFailure('action-failed');
    return this.#keeper;
  }
}
