// The interface's whole state, composed of small parts with one job each:
// the feedback lines, the action gate, the list's query, the selection, the
// pane, the panels over the workspace, the viewport, the draft editor,
// the revealed password, the entry commands, copying, the backup flows and the
// lock. This class makes them, links them and installs the page's listeners.
import { systemClock } from '../../clipboard/index.ts';
import { findCommandBridge, invokeWindow, pageEvents, stoppedUnexpectedly, type CommandBridge } from '../../shell-contract/index.ts';
import { afterNextPaint } from '../../vault/index.ts';
import { forgetEstimates } from '../../vault/health/index.ts';
import { Backup } from './backup.ts';
import { Restore } from './restore.svelte.ts';
import { ForeignExport } from './foreign-export.svelte.ts';
import { prepareCollators } from './collators.ts';
import { Copying } from './copying.svelte.ts';
import type { DraftGuard, DraftPlace } from './draft-seam.ts';
import { DiscardPrompt } from './discard-prompt.svelte.ts';
import { Draft } from './draft.svelte.ts';
import { DraftEditor } from './editor.svelte.ts';
import { EntryCommands } from './entry-commands.svelte.ts';
import { PasswordReveal } from './reveal.svelte.ts';
import { Feedback } from './feedback.svelte.ts';
import { FocusRequests } from './focus.svelte.ts';
import { ActionGate } from './gate.svelte.ts';
import { defaultPersist, linkDownload, systemDarkQuery, takePageQuery, type FrameOptions } from './frame-options.ts';
import { workspaceShortcut } from './frame-keys.ts';
import { Preferences } from './preferences.svelte.ts';
import { VaultSession } from './session.svelte.ts';
import { WelcomeForm } from './welcome-form.svelte.ts';
import { Listeners } from './listeners.ts';
import { Lock } from './lock.svelte.ts';
import { frameMessages as m } from './messages.ts';
import { feedbackPlace, type FeedbackPlace } from './pane-drafts.ts';
import { ListQuery } from './list-query.svelte.ts';
import { PaneVisibility } from './pane.svelte.ts';
import { Panels } from './panels.svelte.ts';
import { EntrySelection } from './selection.svelte.ts';
import { Viewport, type FrameWindow } from './viewport.svelte.ts';
import { PassphraseChange } from './passphrase-change.svelte.ts';
import type { VaultEntry } from '../../vault/index.ts';

// One empty list while locked, so the list's caches see the same input.
const noEntries: readonly VaultEntry[] = Object.freeze([]);

export class FrameState {
  /** The error and status lines. */
  readonly feedback: Feedback;
  /** Focus moves for the next render. */
  readonly focus = new FocusRequests();
  /** One vault action at a time. */
  readonly gate: ActionGate;
  /** Start-up, unlocking or first run, the view document and the keeper's changes. */
  readonly session: VaultSession;
  /** The theme and the security preferences in force. */
  readonly preferences: Preferences;
  /** The welcome form's fields. */
  readonly welcome: WelcomeForm;
  /** The list's category, search text and order, and the entries they show. */
  readonly list: ListQuery;
  /** The entry open in the pane, and the moves that change it. */
  readonly selection: EntrySelection;
  /** Whether the entry pane shows. */
  readonly pane: PaneVisibility;
  /** The settings page and the quick search. */
  readonly panels: Panels;
  /** The narrow layout and focus mode. */
  readonly viewport: Viewport;
  /** The draft: new, edit, duplicate, save, cancel, and the discard prompt. */
  readonly editor: DraftEditor;
  /** The draft in the edit form, with its fields. */
  readonly draft = new Draft();
  /** "Discard changes?" over a changed draft. */
  readonly discard: DiscardPrompt;
  /** The login password shown in clear, and its timer. */
  readonly reveal: PasswordReveal;
  /** The selected entry's commands and the delete confirmation. */
  readonly commands: EntryCommands;
  /** Copying with timed clearing. */
  readonly copying: Copying;
  /** Export and the restore dialog. */
  readonly backup: Backup;
  /** The restore dialog. */
  readonly restore: Restore;
  /** The dialog that changes the master passphrase. */
  readonly passphraseChange: PassphraseChange;
  /** "Export for another manager". */
  readonly foreignExport: ForeignExport;
  /** The lock procedure and its triggers. */
  readonly lock: Lock;

  readonly #bridge: () => CommandBridge | undefined;
  readonly #window: FrameWindow | undefined;
  readonly #search: string;
  #detach: (() => void) | null = null;
  #disposed = false;

  constructor(options: FrameOptions = {}) {
    const clock = options.clock ?? systemClock;
    const win = options.window ?? globalThis.window;
    const doc = options.document ?? globalThis.document;
    this.#bridge = options.bridge ?? findCommandBridge;
    this.#window = win;
    this.#search = options.search ?? takePageQuery();
    const covered = () => this.lock.locking;
    const feedback = (this.feedback = new Feedback(clock));
    const focus = this.focus;

    const gate = (this.gate = new ActionGate({
      feedback,
      covered,
      failed: () => {
        if (this.draft.open) this.pane.show();
      },
    }));
    const session = (this.session = new VaultSession(
      {
        gate,
        feedback,
        prepare: () => this.copying.initialize(),
        refreshed: () => {
          preferences.applyTheme();
          this.copying.configure();
          reveal.rearm();
        },
        opened: () => {
          this.lock.recordActivity();
          // The welcome form is gone: the workspace opens on its named list region, so a screen reader says where the user is.
          focus.request('vault-list');
        },
      },
      {
        indexedDB: options.indexedDB ?? globalThis.indexedDB,
        ...(options.store ? { store: options.store } : {}),
        ...(options.missing ? { missing: options.missing } : {}),
        persist: options.persist ?? defaultPersist,
      },
    ));
    const preferences = (this.preferences = new Preferences({
      gate,
      session,
      document: doc,
      systemDark: options.systemDark ?? systemDarkQuery(),
    }));
    this.welcome = new WelcomeForm(session.unlocking);
    const reveal = (this.reveal = new PasswordReveal({ clock, seconds: () => preferences.security.remaskSeconds }));
    const list = (this.list = new ListQuery(() => session.view?.entries ?? noEntries));
    const viewport = (this.viewport = new Viewport(win));
    // The seam's draft side: the editor reads the selection, so it is made
    // after the navigation parts, which reach the draft only through this.
    const draft: DraftGuard = {
      get editing() {
        return working.editing;
      },
      get draftDirty() {
        return working.dirty;
      },
      refuseWhileDirty: (message) => editor.refuseWhileDirty(message),
      closeDraft: () => editor.closeDraft(),
      saveDraft: () => editor.saveDraft(),
    };
    const pane = (this.pane = new PaneVisibility({
      occupied: (): boolean => draft.editing || selection.selectedEntry !== null,
      conceal: () => reveal.conceal(),
      focus,
    }));
    const panels = (this.panels = new Panels({
      gate,
      session,
      saveDraft: () => draft.saveDraft(),
      entryShown: (): boolean => pane.open && selection.selectedEntry !== null,
      focus,
      covered,
    }));
    const selection = (this.selection = new EntrySelection({ gate, session, draft, list, pane, panels, viewport, feedback, focus }));
    const place: DraftPlace = {
      get currentView() {
        return list.currentView;
      },
      get selectedEntry() {
        return selection.selectedEntry;
      },
      markSelected: (id) => selection.markSelected(id),
      showPane: () => pane.show(),
      closeSettings: () => panels.closeSettings(),
    };
    const working = this.draft;
    const discard = (this.discard = new DiscardPrompt({ gate, draft: working, place, feedback, focus, close: () => editor.closeDraft(), covered }));
    const editor = (this.editor = new DraftEditor({ gate, session, draft: working, discard, place, feedback, focus, reveal, covered }));
    this.commands = new EntryCommands({ gate, session, place, draft, reveal, feedback, covered });
    const copying = (this.copying = new Copying(
      feedback,
      {
        ready: () => session.unlocked && session.view !== null && !this.lock.locking && !gate.busy,
        seconds: () => preferences.security.clipboardSeconds,
        covered,
      },
      { ...(options.clipboardPort ? { port: options.clipboardPort } : {}), clock, bridge: this.#bridge },
    ));
    const saving = options.download ? { download: options.download } : linkDownload(clock);
    const { record } = session;
    this.backup = new Backup({ gate, record, draft, feedback, clock, ...saving });
    const restore = (this.restore = new Restore({ gate, record, draft, selection, feedback, covered }));
    const passphraseChange = (this.passphraseChange = new PassphraseChange({ gate, record, feedback, covered }));
    const foreignExport = (this.foreignExport = new ForeignExport({ gate, session, record, draft, clock, download: saving.download }));
    this.lock = new Lock(
      {
        gate,
        session,
        preferences,
        draft,
        reveal,
        clipboard: copying,
        feedback,
        cover: () => {
          panels.closeQuickSearch();
          this.commands.closeDeleteDialog();
          restore.cover();
          passphraseChange.cover();
        },
        forget: () => {
          session.forget();
          this.welcome.clear();
          editor.closeDraft();
          selection.forget();
          restore.fields.clear();
          foreignExport.close();
          forgetEstimates();
        },
        resume: () => {
          pane.show();
          focus.request('draft-name');
        },
      },
      { bridge: this.#bridge, clock, reload: options.reload ?? (() => this.#reload()), window: win, document: doc },
    );
  }

  // Where the feedback lines stand: beside an open edit, and in the pane while
  // the phone layout hides the list behind it.
  get #place(): FeedbackPlace {
    return feedbackPlace({ editing: this.draft.editing, phone: this.viewport.phone, paneOpen: this.pane.open });
  }

  /** The error line above the list; never under the cover. */
  get listError(): string {
    return this.lock.locking || this.#place.errorInPane ? '' : this.feedback.errorText;
  }

  get listStatus(): string {
    return this.#place.statusInPane ? '' : this.feedback.statusText;
  }

  /** The error line in the entry pane. */
  get paneError(): string {
    return this.#place.errorInPane && !this.lock.locking ? this.feedback.errorText : '';
  }

  get paneStatus(): string {
    return this.#place.statusInPane ? this.feedback.statusText : '';
  }

  /** Opens the clipboard owner, the store and a locked keeper; a failure is shown and final. */
  async start(): Promise<void> {
    await this.session.start();
    if (stoppedUnexpectedly(this.#search) && !this.feedback.errorText) this.feedback.errorText = m.stoppedUnexpectedly;
    // While the user reads the form, so that the first unlock's sort does not make them.
    afterNextPaint(prepareCollators);
  }

  // Inside the shell the page starts anew in a new web process, so nothing of
  // the unlocked page stays in memory; the shell refuses any other reload.
  #reload(): void {
    const bridge = this.#bridge();
    if (!bridge) {
      globalThis.location.reload();
      return;
    }
    invokeWindow(bridge, 'reload').catch(() => this.windowControlFailed());
  }

  /** Shows that a window command failed. */
  windowControlFailed(): void {
    this.feedback.errorText = m.windowControl;
  }

  /**
   * Installs the page's listeners (the lock's triggers, shortcuts, frame errors,
   * leaving, resizing) and the idle tick. Returns the detach function;
   * `dispose` detaches as well.
   */
  attach(): () => void {
    this.#detach?.();
    const win = this.#window;
    // The lock's listeners go first: a key press counts as activity before any shortcut runs.
    const detachLock = this.lock.attach();
    const listeners = new Listeners();
    listeners.on(win, 'resize', () => this.viewport.measure());
    listeners.on(win, 'keydown', (event) => workspaceShortcut(this, event as KeyboardEvent));
    listeners.on(win, pageEvents.frameError, () => this.windowControlFailed());
    listeners.on(win, 'beforeunload', (event) => {
      if (!this.draft.dirty && !this.gate.busy) return;
      event.preventDefault();
      (event as BeforeUnloadEvent).returnValue = '';
    });
    const detach = () => {
      detachLock();
      listeners.removeAll();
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
    this.feedback.dispose();
    this.reveal.dispose();
    this.copying.dispose();
    this.session.dispose();
  }
}
