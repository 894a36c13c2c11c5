// The interface's whole state and the flows between it and the vault keeper:
// start-up, the one-action gate, navigation and its guards, entry commands,
// copying, and the lock procedure with every trigger that starts it.
import {
  ClipboardOwner,
  clipboardMessages,
  copyNotice,
  copyNoticeDuration,
  findCommandBridge,
  systemClock,
  type ClipboardPort,
  type Clock,
  type CommandBridge,
} from '../../clipboard/index.ts';
import {
  appName,
  deletePermanentlyAction,
  draftMessages,
  duplicateDraft,
  editDraft,
  entrySnapshot,
  hasUnsavedChanges,
  importEntriesAction,
  newEntryDraft,
  now,
  openLocalStore,
  replaceMembersAction,
  saveDraftAction,
  securityOf,
  switchThemeAction,
  VaultKeeper,
  type LocalStore,
  type SecurityPreferences,
  type Theme,
  type VaultAction,
  type VaultDocument,
  type VaultEntry,
} from '../../vault/index.ts';
import { backupFileName, backupMediaType, downloadLinkLifetime, maxBackupBytes } from './backup-file.ts';
import { type ViewId } from './categories.ts';
import { visibleEntries } from './entries.ts';
import { describeFailure } from './failure.ts';
import { frameMessages as m } from './messages.ts';
import { shortcutFor } from './shortcuts.ts';
import type { SortKey } from './sort-keys.ts';

/** Where the keyboard focus should go once the next render has drawn it. */
export type FocusTarget = 'draft-name' | 'entry-name';

export interface FocusRequest {
  readonly target: FocusTarget;
  /** Distinguishes two requests for the same target. */
  readonly serial: number;
}

/** The page's window as far as the frame listens to it. */
export type FrameWindow = EventTarget & Pick<Window, 'innerWidth'>;

/** The page's document as far as the frame reads and writes it. */
export type FrameDocument = EventTarget & Pick<Document, 'visibilityState' | 'documentElement'>;

/** Everything the frame reaches outside itself; tests replace any of it. */
export interface FrameOptions {
  indexedDB?: IDBFactory;
  clipboardPort?: ClipboardPort;
  /** The desktop shell's command bridge, looked up when needed; absent in an ordinary browser. */
  bridge?: () => CommandBridge | undefined;
  clock?: Clock;
  reload?: () => void;
  window?: FrameWindow;
  document?: FrameDocument;
  /** The Storage standard's persist request. */
  persist?: () => Promise<unknown>;
  /** Offers a text as a file download. */
  download?: (text: string, fileName: string) => void;
}

/** Widest viewport, in CSS pixels, that gets the narrow layout. */
export const phoneWidth = 760;
const idleTick = 1000;
const noEntries: readonly VaultEntry[] = Object.freeze([]);

function defaultPersist(): Promise<unknown> {
  return globalThis.navigator?.storage?.persist?.() ?? Promise.resolve(false);
}

function linkDownload(clock: Clock): (text: string, fileName: string) => void {
  return (text, fileName) => {
    const url = URL.createObjectURL(new Blob([text], { type: backupMediaType }));
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.click();
    clock.set(() => URL.revokeObjectURL(url), downloadLinkLifetime);
  };
}

export class FrameState {
  // ---- interface state of the action gate and start-up ----
  #storageReady = $state(false);
  #vaultExists = $state(false);
  #view = $state.raw<VaultDocument | null>(null);
  #busy = $state(false);
  #locking = $state(false);
  #nativeClipboard = $state(false);
  /** The last failure or refusal; empty when none. Shown as an alert. */
  errorText = $state('');
  /** The last confirmation or notice; shown as a status line. */
  statusText = $state('');
  /** Time in milliseconds of the last counted user activity. */
  #lastActivity = $state(0);
  /** The welcome form's passphrase field (bound by the form). */
  passphrase = $state('');
  /** The first-run form's confirmation field (bound by the form). */
  confirmation = $state('');

  // ---- frame state ----
  #currentView = $state<ViewId>('all');
  /** Order of the list. */
  sortKey = $state<SortKey>('title');
  /** The list's filter text (bound by the search field). */
  searchText = $state('');
  #selectedId = $state('');
  /** The working copy of a new, duplicated or edited entry; its members are bound by the edit form. */
  draft = $state<VaultEntry | null>(null);
  #draftBaseline = $state<string | null>(null);
  #editing = $state(false);
  #revealed = $state(false);
  #paneHidden = $state(false);
  #settingsOpen = $state(false);
  #quickSearchOpen = $state(false);
  #phone = $state(false);
  #navigationVisible = $state(true);
  #restoreOpen = $state(false);
  #deleteOpen = $state(false);
  /** The restore dialog's chosen file. */
  backupFile = $state<File | null>(null);
  /** The restore dialog's passphrase field. */
  backupPassphrase = $state('');
  /** The restore dialog's "I saved my current backup". */
  backupSaved = $state(false);
  #focusRequest = $state<FocusRequest | null>(null);

  // ---- derived ----
  #security = $derived(securityOf(this.#view));
  #selectedEntry = $derived(
    this.#selectedId === '' ? null : (this.#view?.entries.find((entry) => entry.id === this.#selectedId) ?? null),
  );
  #draftDirty = $derived(
    this.#editing && this.draft !== null && hasUnsavedChanges({ entry: this.draft, baseline: this.#draftBaseline }),
  );
  #paneAvailable = $derived(this.#editing || this.#selectedEntry !== null);
  #visibleEntries = $derived(visibleEntries(this.#view?.entries ?? noEntries, this.#currentView, this.searchText, this.sortKey));

  // ---- collaborators and plumbing ----
  readonly #clipboard: ClipboardOwner;
  readonly #indexedDB: IDBFactory | undefined;
  readonly #bridge: () => CommandBridge | undefined;
  readonly #clock: Clock;
  readonly #reload: () => void;
  readonly #window: FrameWindow | undefined;
  readonly #document: FrameDocument | undefined;
  readonly #persist: () => Promise<unknown>;
  readonly #download: (text: string, fileName: string) => void;
  #db: LocalStore | null = null;
  #keeper: VaultKeeper | null = null;
  // Settles, never rejects, when the running (or last) action has finished.
  #pending: Promise<void> = Promise.resolve();
  #started = false;
  #disposed = false;
  #detach: (() => void) | null = null;
  #idleTimer: unknown = null;
  #statusTimer: unknown = null;
  #remaskTimer: unknown = null;
  #remaskArmedFor = 0;
  #focusSerial = 0;

  constructor(options: FrameOptions = {}) {
    this.#indexedDB = options.indexedDB ?? globalThis.indexedDB;
    this.#bridge = options.bridge ?? findCommandBridge;
    this.#clock = options.clock ?? systemClock;
    this.#reload = options.reload ?? (() => globalThis.location.reload());
    this.#window = options.window ?? globalThis.window;
    this.#document = options.document ?? globalThis.document;
    this.#persist = options.persist ?? defaultPersist;
    this.#download = options.download ?? linkDownload(this.#clock);
    this.#clipboard = new ClipboardOwner((message) => this.#clipboardReport(message), {
      ...(options.clipboardPort ? { port: options.clipboardPort } : {}),
      time: this.#clock,
      bridge: this.#bridge,
    });
    this.#lastActivity = this.#clock.now();
    this.#phone = this.#measurePhone();
  }

  // ================= reading =================

  /** The store is open and it is known whether a record exists. */
  get storageReady(): boolean {
    return this.#storageReady;
  }
  /** A record is stored: the welcome screen offers unlock rather than first run. */
  get vaultExists(): boolean {
    return this.#vaultExists;
  }
  /** The interface's deep copy of the unlocked vault; null while locked. */
  get view(): VaultDocument | null {
    return this.#view;
  }
  /** A vault action is running; controls that would start another are disabled. */
  get busy(): boolean {
    return this.#busy;
  }
  /** The lock procedure is running: the privacy cover is shown. */
  get locking(): boolean {
    return this.#locking;
  }
  /** Whether the clipboard owner forwards to the shell's clipboard command. */
  get nativeClipboard(): boolean {
    return this.#nativeClipboard;
  }
  /** Time in milliseconds of the last counted user activity. */
  get lastActivity(): number {
    return this.#lastActivity;
  }
  /** The category shown in the list column. */
  get currentView(): ViewId {
    return this.#currentView;
  }
  /** The entry shown in the entry pane; empty when none. */
  get selectedId(): string {
    return this.#selectedId;
  }
  /** The entries of the current category matching the search text, in the sort key's order. */
  get visibleEntries(): readonly VaultEntry[] {
    return this.#visibleEntries;
  }
  /** The entry of the view document with the selected id, or null. */
  get selectedEntry(): VaultEntry | null {
    return this.#selectedEntry;
  }
  /** `entrySnapshot` of the entry when its edit began; null for a new or duplicated draft. */
  get draftBaseline(): string | null {
    return this.#draftBaseline;
  }
  /** The entry pane shows the edit form. */
  get editing(): boolean {
    return this.#editing;
  }
  /** The draft holds unsaved changes (a new or duplicated draft always does). */
  get draftDirty(): boolean {
    return this.#draftDirty;
  }
  /** The login password is shown in clear in the entry pane; cleared again after `remaskSeconds`. */
  get revealed(): boolean {
    return this.#revealed;
  }
  set revealed(value: boolean) {
    this.#revealed = value;
    this.#armRemask();
  }
  /** The user closed the entry pane although an entry or draft is there. */
  get paneHidden(): boolean {
    return this.#paneHidden;
  }
  /** An edit is open or an entry is selected. */
  get paneAvailable(): boolean {
    return this.#paneAvailable;
  }
  /** The entry pane is shown. */
  get paneOpen(): boolean {
    return this.#paneAvailable && !this.#paneHidden;
  }
  /** The settings page replaces the list and the pane. */
  get settingsOpen(): boolean {
    return this.#settingsOpen;
  }
  get quickSearchOpen(): boolean {
    return this.#quickSearchOpen;
  }
  /** Narrow layout: the viewport is at most 760 CSS pixels wide. */
  get phone(): boolean {
    return this.#phone;
  }
  /** False in focus mode, when the rail's tools are hidden. */
  get navigationVisible(): boolean {
    return this.#navigationVisible;
  }
  get restoreOpen(): boolean {
    return this.#restoreOpen;
  }
  get deleteOpen(): boolean {
    return this.#deleteOpen;
  }
  /** The security preferences in force; the defaults while locked. */
  get security(): SecurityPreferences {
    return this.#security;
  }
  /** The vault's colour theme; light while locked. */
  get theme(): Theme {
    return this.#view?.preferences.theme ?? 'light';
  }
  /** The keeper holds an unlocked vault. */
  get unlocked(): boolean {
    return this.#keeper?.unlocked === true;
  }
  /** The page runs inside the desktop shell (its command bridge is present). */
  get insideShell(): boolean {
    return this.#bridge() !== undefined;
  }
  /** The keeper's record text (the backup file); null while locked. */
  get envelope(): string | null {
    return this.#keeper?.envelope ?? null;
  }
  /** A focus move the next render should carry out; see `focusDone`. */
  get focusRequest(): FocusRequest | null {
    return this.#focusRequest;
  }

  // ================= start-up and the action gate =================

  /** Opens the clipboard owner, the store and a locked keeper; a failure is shown and final. */
  async start(): Promise<void> {
    if (this.#started) return;
    this.#started = true;
    try {
      await this.#clipboard.initialize();
      this.#nativeClipboard = this.#clipboard.native;
      const db = await openLocalStore(appName, this.#indexedDB);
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
      this.errorText = describeFailure(error);
    }
  }

  /**
   * Runs one vault action: dropped without a word while another runs; a failure
   * becomes the error text, which callers read afterwards to learn of it.
   */
  async runVaultAction(task: () => Promise<void> | void): Promise<void> {
    await this.#gate(task);
  }

  /** Submits the welcome form: creates the vault on first run, else unlocks it. */
  openVault(): Promise<void> {
    const passphrase = this.passphrase;
    const confirmation = this.confirmation;
    this.passphrase = '';
    this.confirmation = '';
    const keeper = this.#keeper;
    if (keeper === null) return Promise.resolve();
    const firstRun = !this.#vaultExists;
    return this.runVaultAction(async () => {
      if (firstRun) {
        if (passphrase !== confirmation) throw new Error(m.mismatch);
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
      this.#lastActivity = this.#clock.now();
      // Best effort: a refusal leaves the storage as it was.
      Promise.resolve().then(this.#persist).catch(() => {});
    });
  }

  /** Takes a fresh copy of the keeper's vault and applies its theme and clipboard interval. */
  refreshView(): void {
    const keeper = this.#keeper;
    this.#view = keeper?.copyVault() ?? null;
    this.#vaultExists = keeper?.envelope != null;
    this.#document?.documentElement.setAttribute('data-theme', this.theme);
    this.#clipboard.configure(this.#security.clipboardSeconds).catch(() => {
      if (!this.#locking) this.statusText = clipboardMessages.timerNotUpdated;
    });
    this.#armRemask();
  }

  // ================= navigation =================

  /** Shows a category; refused while the draft has unsaved changes. */
  selectCategory(view: ViewId): void {
    if (this.#refuseWhileDirty(draftMessages.editFirst)) return;
    this.#currentView = view;
    this.searchText = '';
    this.#selectedId = '';
    this.#closeDraft();
    this.#settingsOpen = false;
  }

  /** Opens an entry in the pane; refused while the draft has unsaved changes. */
  selectEntry(id: string): void {
    if (this.#refuseWhileDirty(draftMessages.editBeforeOpening)) return;
    this.#selectedId = id;
    this.#paneHidden = false;
    this.#settingsOpen = false;
    this.#closeDraft();
    this.errorText = '';
  }

  /** Opens an entry from the quick search or the reuse review; returns a refusal, empty on success. */
  openFromSearch(id: string): string {
    if (this.#draftDirty) return draftMessages.editBeforeOpening;
    if (this.#busy) return m.waitForAction;
    const entry = this.#view?.entries.find((candidate) => candidate.id === id);
    if (!entry) return m.entryGone;
    this.#currentView = entry.deleted ? 'trash' : entry.archived ? 'archive' : 'all';
    this.searchText = '';
    this.selectEntry(id);
    this.#requestFocus('entry-name');
    return '';
  }

  /** Opens the quick search unless locking or busy. */
  openQuickSearch(): void {
    if (this.#locking || this.#busy) return;
    this.#quickSearchOpen = true;
  }

  closeQuickSearch(): void {
    this.#quickSearchOpen = false;
  }

  /** Saves or closes an open draft, then shows the settings page. */
  openSettings(): Promise<void> {
    if (this.#view === null || this.#locking) return Promise.resolve();
    return this.runVaultAction(async () => {
      await this.saveDraft();
      this.#settingsOpen = true;
    });
  }

  /** "Back to vault". */
  closeSettings(): void {
    this.#settingsOpen = false;
  }

  /** Switches the vault between the light and the dark theme. */
  toggleTheme(): Promise<void> {
    return this.runVaultAction(async () => {
      const view = this.#requireView();
      await this.#requireKeeper().dispatch(switchThemeAction(view));
      this.refreshView();
    });
  }

  /** The workspace header's pane button. */
  togglePane(): void {
    this.#paneHidden = !this.#paneHidden;
    this.revealed = false;
  }

  /** "Close item": hides the pane; the selection stays. */
  closeEntry(): void {
    this.#paneHidden = true;
    this.revealed = false;
  }

  /** Enters or leaves focus mode (the rail's tools hidden). */
  toggleFocusMode(): void {
    this.#navigationVisible = !this.#navigationVisible;
  }

  /** Recomputes the phone flag from the viewport width. */
  measure(): void {
    this.#phone = this.#measurePhone();
  }

  /** Called by the component that carried out the focus request. */
  focusDone(request: FocusRequest): void {
    if (this.#focusRequest === request) this.#focusRequest = null;
  }

  // ================= entry commands =================

  /** Starts a new draft of the given table kind, else of the current category's kind, else a login. */
  newEntry(kind?: string | null): void {
    if (this.#view === null || this.#locking) return;
    if (this.#refuseWhileDirty(draftMessages.editFirst)) return;
    this.#openDraft(newEntryDraft(kind, this.#currentView).entry, null);
    this.#settingsOpen = false;
  }

  /** "Edit item": a draft copied from the selected entry, with its snapshot. */
  editSelected(): void {
    const entry = this.#selectedEntry;
    if (entry === null || this.#locking) return;
    // Replacing a changed draft would lose it silently.
    if (this.#refuseWhileDirty(draftMessages.editFirst)) return;
    const draft = editDraft(entry);
    this.#openDraft(draft.entry, draft.baseline);
  }

  /** "Duplicate item": a new draft copied from the selected entry. */
  duplicateSelected(): void {
    const entry = this.#selectedEntry;
    if (entry === null || this.#locking || this.#busy || this.#draftDirty) return;
    this.#openDraft(duplicateDraft(entry).entry, null);
    this.errorText = '';
    this.statusText = draftMessages.duplicateReview;
  }

  /**
   * Saves a changed draft (closes an unchanged one) and selects the saved entry.
   * Not gated: callers run it through `runVaultAction`, except the lock procedure.
   */
  async saveDraft(): Promise<void> {
    const draft = this.draft;
    if (draft === null) return;
    if (!this.#draftDirty) {
      this.#closeDraft();
      return;
    }
    const action = saveDraftAction({ entry: draft, baseline: this.#draftBaseline });
    await this.#requireKeeper().dispatch(action);
    this.refreshView();
    this.#selectedId = action.entry.id;
    const saved = this.#selectedEntry;
    this.#draftBaseline = saved ? entrySnapshot(saved) : null;
    this.draft = null;
    this.#editing = false;
    this.revealed = false;
  }

  /** "Save item" and Ctrl/⌘+S. */
  submitDraft(): Promise<void> {
    if (this.#locking) return Promise.resolve();
    return this.runVaultAction(() => this.saveDraft());
  }

  /** "Cancel": drops the draft. */
  cancelEdit(): void {
    this.#closeDraft();
    this.errorText = '';
  }

  /** Replaces members of the selected entry (bookmark, archive, Trash, restore). */
  patchSelected(change: Partial<Omit<VaultEntry, 'id'>>): Promise<void> {
    return this.runVaultAction(async () => {
      const entry = this.#selectedEntry;
      if (entry === null) return;
      await this.#requireKeeper().dispatch(replaceMembersAction(entry, change));
      this.refreshView();
      this.revealed = false;
    });
  }

  /** "Delete permanently": opens the confirmation for the selected entry. */
  openDeleteDialog(): void {
    if (this.#selectedEntry === null || this.#locking) return;
    this.#deleteOpen = true;
  }

  closeDeleteDialog(): void {
    this.#deleteOpen = false;
  }

  /** The delete confirmation's button: removes the selected entry (in Trash) for good. */
  deletePermanently(): Promise<void> {
    return this.runVaultAction(async () => {
      const entry = this.#selectedEntry;
      if (entry === null) return;
      await this.#requireKeeper().dispatch(deletePermanentlyAction(entry));
      this.refreshView();
      this.#selectedId = '';
      this.#deleteOpen = false;
    });
  }

  /** Saves changed security preferences; rejects with the message when it fails. */
  setSecurity(change: Partial<SecurityPreferences>): Promise<void> {
    return this.#gateOrThrow(async () => {
      const action: VaultAction = { type: 'security.set', security: { ...this.#security, ...change } };
      await this.#requireKeeper().dispatch(action);
      this.refreshView();
    });
  }

  /** The history panel's restore: makes an earlier password current; rejects with the message. */
  restoreHistory(entryId: string, index: number, snapshot: string): Promise<void> {
    return this.#gateOrThrow(async () => {
      await this.#requireKeeper().dispatch({ type: 'history.restore', id: entryId, index, expected: snapshot, at: now() });
      this.refreshView();
    });
  }

  /** The history panel's clear; rejects with the message. */
  clearHistory(entryId: string, snapshot: string): Promise<void> {
    return this.#gateOrThrow(async () => {
      await this.#requireKeeper().dispatch({ type: 'history.clear', id: entryId, expected: snapshot });
      this.refreshView();
    });
  }

  /** The import panel's import: saves an open edit, then appends the reviewed logins; rejects with the message. */
  importEntries(entries: VaultEntry[], token: string): Promise<void> {
    return this.#gateOrThrow(async () => {
      await this.saveDraft();
      await this.#requireKeeper().dispatch(importEntriesAction(entries, token));
      this.refreshView();
    });
  }

  /** Saves an open edit, then offers the stored record as the backup file; rejects with the message. */
  exportBackup(): Promise<void> {
    return this.#gateOrThrow(async () => {
      await this.saveDraft();
      const envelope = this.#keeper?.envelope;
      if (envelope) this.#download(envelope, backupFileName(new Date(this.#clock.now())));
      this.statusText = m.exportStarted;
    });
  }

  /** The restore dialog's "Replace vault": a failure stays in the open dialog. */
  restoreBackup(): Promise<void> {
    const file = this.backupFile;
    const passphrase = this.backupPassphrase;
    const saved = this.backupSaved;
    this.backupPassphrase = '';
    return this.runVaultAction(async () => {
      if (file === null || file.size > maxBackupBytes) throw new Error(m.chooseBackup);
      if (!saved) throw new Error(m.confirmBackupSaved);
      await this.#requireKeeper().restore(await file.text(), passphrase);
      this.refreshView();
      this.#selectedId = '';
      this.searchText = '';
      this.#currentView = 'all';
      this.#settingsOpen = false;
      this.#closeDraft();
      this.closeRestoreDialog();
      this.statusText = m.restored;
    });
  }

  /** Opens the restore dialog with empty fields; refused while the draft has unsaved changes. */
  openRestoreDialog(): void {
    if (this.#locking) return;
    if (this.#refuseWhileDirty(m.editBeforeRestoring)) return;
    this.errorText = '';
    this.#clearBackupFields();
    this.#restoreOpen = true;
  }

  /** Closes the restore dialog, however it is closed. */
  closeRestoreDialog(): void {
    this.#restoreOpen = false;
    this.#clearBackupFields();
  }

  // ================= copying =================

  /** Copies a value for timed clearing and shows the copy notice; fails while locked, locking or busy. */
  async copyValue(value: string, label?: string): Promise<void> {
    if (!this.unlocked || this.#view === null || this.#locking || this.#busy) {
      throw new Error(clipboardMessages.copyRefused);
    }
    const seconds = this.#security.clipboardSeconds;
    await this.#clipboard.copy(value, seconds);
    if (this.#locking) return;
    const notice = copyNotice(seconds, label);
    this.statusText = notice;
    this.#cancel(this.#statusTimer);
    this.#statusTimer = this.#clock.set(() => {
      this.#statusTimer = null;
      // A notice that replaced the copy's own stays.
      if (this.statusText === notice) this.statusText = '';
    }, copyNoticeDuration);
  }

  /** `copyValue` for buttons and menus: a failure becomes the error text. */
  async tryCopyValue(value: string, label?: string): Promise<void> {
    try {
      await this.copyValue(value, label);
    } catch {
      // Under the cover an error text would read as a lock that needs attention.
      if (!this.#locking) this.errorText = clipboardMessages.copyFailed;
    }
  }

  /** Settings' "Clear clipboard": whether a value the program copied was removed. */
  clearClipboard(): Promise<boolean> {
    return this.#clipboard.clear();
  }

  // ================= locking =================

  /**
   * Covers the window, waits for the running action, clears the clipboard as
   * configured, saves an open edit, then reloads the page (or closes the window).
   * A failure stops under the cover until "Return to edit".
   */
  async lockVault(closeAfterwards = false): Promise<void> {
    if (this.#locking) return;
    this.#locking = true;
    this.#quickSearchOpen = false;
    this.revealed = false;
    this.errorText = '';
    this.statusText = '';
    this.#cancel(this.#statusTimer);
    this.#deleteOpen = false;
    this.#restoreOpen = false;
    this.backupPassphrase = '';

    await this.#pending;
    if (this.#security.clearClipboardOnLock) {
      try {
        await this.#clipboard.clear();
      } catch {
        // The clipboard cannot hold the lock back.
      }
    }
    try {
      if (this.#draftDirty) await this.saveDraft();
      if (closeAfterwards) {
        const bridge = this.#bridge();
        if (bridge) {
          await bridge.invoke('kelvo_window', { action: 'close' });
          return;
        }
      }
      this.#keeper?.clear();
      this.#forget();
      this.#reload();
    } catch (error) {
      this.errorText = describeFailure(error);
    }
  }

  /** Leaves a lock that stopped and shows the edit again. */
  returnToEdit(): void {
    if (!this.#locking) return;
    this.#locking = false;
    this.#paneHidden = false;
    this.errorText = '';
    // The user is back: an idle lock that stopped must not start again at the next tick.
    this.#lastActivity = this.#clock.now();
    this.#requestFocus('draft-name');
  }

  // ================= the window and the shell =================

  /** Sends a window action to the desktop shell; rejects outside it or when the shell refuses. */
  async windowCommand(action: string): Promise<void> {
    const bridge = this.#bridge();
    if (!bridge) throw new Error(m.windowControl);
    await bridge.invoke('kelvo_window', { action });
  }

  /** Shows that a window command failed. */
  windowControlFailed(): void {
    this.errorText = m.windowControl;
  }

  /**
   * Installs the page's listeners (activity, shortcuts, visibility, focus loss,
   * close requests, frame errors, leaving, resizing) and the one-second idle
   * tick. Returns the detach function; `dispose` detaches as well.
   */
  attach(): () => void {
    this.#detach?.();
    const win = this.#window;
    const doc = this.#document;
    const listeners: [EventTarget, string, (event: Event) => void][] = [];
    const on = (target: EventTarget | undefined, type: string, listener: (event: Event) => void) => {
      if (!target) return;
      target.addEventListener(type, listener);
      listeners.push([target, type, listener]);
    };
    on(win, 'resize', () => this.measure());
    on(win, 'focus', () => this.#activity());
    on(win, 'pointerdown', () => this.#activity());
    on(win, 'keydown', (event) => this.#keydown(event as KeyboardEvent));
    on(win, 'blur', () => {
      if (!this.insideShell) this.#focusLost();
    });
    on(win, 'kelvo-focus-lost', () => this.#focusLost());
    on(doc, 'visibilitychange', () => {
      if (doc?.visibilityState !== 'hidden') return;
      this.revealed = false;
      if (this.unlocked && this.#security.lockOnHide) void this.lockVault();
    });
    on(win, 'kelvo-close-request', () => this.#closeRequest());
    on(win, 'kelvo-frame-error', () => this.windowControlFailed());
    on(win, 'beforeunload', (event) => {
      if (!this.#draftDirty && !this.#busy) return;
      event.preventDefault();
      (event as BeforeUnloadEvent).returnValue = '';
    });
    this.#scheduleIdleTick();

    const detach = () => {
      for (const [target, type, listener] of listeners) target.removeEventListener(type, listener);
      listeners.length = 0;
      this.#cancel(this.#idleTimer);
      this.#idleTimer = null;
      if (this.#detach === detach) this.#detach = null;
    };
    this.#detach = detach;
    return detach;
  }

  /** Tears the frame down: listeners, timers, the clipboard owner, the keeper and the store connection. */
  dispose(): void {
    if (this.#disposed) return;
    this.#disposed = true;
    this.#detach?.();
    this.#cancel(this.#statusTimer);
    this.#cancel(this.#remaskTimer);
    this.#statusTimer = this.#remaskTimer = null;
    this.#clipboard.dispose();
    this.#keeper?.clear();
    this.#db?.close();
  }

  // ================= internals =================

  /** The gate itself: null when dropped, else the failure message, empty on success. */
  #gate(task: () => Promise<void> | void): Promise<string | null> {
    if (this.#busy) return Promise.resolve(null);
    this.#busy = true;
    this.errorText = '';
    const run = (async () => {
      try {
        await task();
        return '';
      } catch (error) {
        const message = describeFailure(error);
        // Under the cover an error text reads as the lock itself needing attention;
        // the lock goes on and reports its own failures.
        if (!this.#locking) this.errorText = message;
        if (this.#editing && this.draft !== null) this.#paneHidden = false;
        return message;
      } finally {
        this.#busy = false;
      }
    })();
    this.#pending = run.then(() => {});
    return run;
  }

  /** For panels that show a failure themselves: the gate, rejecting with its message. */
  async #gateOrThrow(task: () => Promise<void> | void): Promise<void> {
    const failure = await this.#gate(task);
    if (failure) throw new Error(failure);
  }

  #requireKeeper(): VaultKeeper {
    if (this.#keeper === null) throw new Error(m.actionFailed);
    return this.#keeper;
  }

  #requireView(): VaultDocument {
    if (this.#view === null) throw new Error(m.actionFailed);
    return this.#view;
  }

  /** Shows the draft with the refusal when it has unsaved changes; true when refused. */
  #refuseWhileDirty(message: string): boolean {
    if (!this.#draftDirty) return false;
    this.#paneHidden = false;
    this.errorText = message;
    return true;
  }

  #openDraft(entry: VaultEntry, baseline: string | null): void {
    this.draft = entry;
    this.#draftBaseline = baseline;
    this.#paneHidden = false;
    this.revealed = false;
    this.#editing = true;
    this.#requestFocus('draft-name');
  }

  #closeDraft(): void {
    this.draft = null;
    this.#draftBaseline = null;
    this.#editing = false;
    this.revealed = false;
  }

  #clearBackupFields(): void {
    this.backupFile = null;
    this.backupPassphrase = '';
    this.backupSaved = false;
  }

  /** Drops everything of the unlocked state before the page goes. */
  #forget(): void {
    this.#view = null;
    this.#closeDraft();
    this.searchText = '';
    this.passphrase = '';
    this.confirmation = '';
    this.#clearBackupFields();
    this.#selectedId = '';
  }

  #requestFocus(target: FocusTarget): void {
    this.#focusSerial += 1;
    this.#focusRequest = { target, serial: this.#focusSerial };
  }

  #measurePhone(): boolean {
    return (this.#window?.innerWidth ?? Infinity) <= phoneWidth;
  }

  #cancel(handle: unknown): void {
    if (handle !== null && handle !== undefined) this.#clock.cancel(handle);
  }

  #clipboardReport(message: string): void {
    if (!this.#locking) this.statusText = message;
  }

  // The revealed password hides itself after `remaskSeconds`; the timer
  // restarts when the flag is set again or the interval changes.
  #armRemask(): void {
    const seconds = this.#security.remaskSeconds;
    if (this.#revealed && this.#remaskTimer !== null && this.#remaskArmedFor === seconds) return;
    this.#cancel(this.#remaskTimer);
    this.#remaskTimer = null;
    if (!this.#revealed || seconds === 0) return;
    this.#remaskArmedFor = seconds;
    this.#remaskTimer = this.#clock.set(() => {
      this.#remaskTimer = null;
      this.#revealed = false;
    }, seconds * 1000);
  }

  #idleDue(): boolean {
    const seconds = this.#security.idleSeconds;
    return this.unlocked && seconds > 0 && this.#clock.now() - this.#lastActivity >= seconds * 1000;
  }

  #scheduleIdleTick(): void {
    this.#idleTimer = this.#clock.set(() => {
      this.#scheduleIdleTick();
      if (this.#idleDue()) void this.lockVault();
    }, idleTick);
  }

  // Tested before it is recorded, so the first press after a long absence
  // (a sleeping machine, a timer that never ran) locks instead of extending.
  #activity(): void {
    if (this.#idleDue()) void this.lockVault();
    else this.#lastActivity = this.#clock.now();
  }

  #focusLost(): void {
    this.revealed = false;
    if (this.unlocked && this.#security.lockOnBlur) void this.lockVault();
  }

  #closeRequest(): void {
    if (this.unlocked) {
      void this.lockVault(true);
      return;
    }
    const bridge = this.#bridge();
    bridge?.invoke('kelvo_window', { action: 'close' }).catch(() => this.windowControlFailed());
  }

  #keydown(event: KeyboardEvent): void {
    this.#activity();
    const shortcut = shortcutFor(event);
    if (shortcut === null) return;
    const workspace = this.#view !== null && !this.#locking;
    const navigable = workspace && !this.#restoreOpen && !this.#deleteOpen;
    switch (shortcut) {
      case 'new':
        if (!navigable) return;
        event.preventDefault();
        if (!this.#quickSearchOpen) this.newEntry();
        return;
      case 'search':
        if (!navigable) return;
        event.preventDefault();
        if (this.#quickSearchOpen) this.closeQuickSearch();
        else this.openQuickSearch();
        return;
      case 'settings':
        if (!navigable) return;
        event.preventDefault();
        if (!this.#quickSearchOpen) void this.openSettings();
        return;
      case 'lock':
        event.preventDefault();
        if (this.#view !== null) void this.lockVault();
        return;
      case 'save':
        if (!this.#editing || this.#quickSearchOpen || this.#locking) return;
        event.preventDefault();
        void this.submitDraft();
        return;
      case 'focus-mode':
        if (!workspace) return;
        event.preventDefault();
        this.toggleFocusMode();
        return;
    }
  }
}
