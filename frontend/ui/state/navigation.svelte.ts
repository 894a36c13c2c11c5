// Navigation and selection: the category, the list's search and order, the
// selected entry, the pane, the settings page, the quick search, focus mode
// and the narrow layout.
import { draftMessages, type VaultEntry } from '../../vault/index.ts';
import type { ViewId } from './categories.ts';
import { visibleEntries } from './entries.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { FocusRequests } from './focus.svelte.ts';
import type { ActionGate, ActionOutcome } from './gate.svelte.ts';
import { frameMessages as m } from './messages.ts';
import type { SortKey } from './sort-keys.ts';

// One empty list while locked, so the list's caches see the same input.
const noEntries: readonly VaultEntry[] = Object.freeze([]);

/** The page's window as far as the frame listens to it. */
export type FrameWindow = EventTarget & Pick<Window, 'innerWidth'>;

/** Widest viewport, in CSS pixels, that gets the narrow layout. */
export const phoneWidth = 760;

/** What navigation needs of the open edit: its guard, and closing it. */
export interface DraftGuard {
  readonly editing: boolean;
  readonly draftDirty: boolean;
  /** Shows the draft with the refusal when it has unsaved changes; true when refused. */
  refuseWhileDirty(message: string): boolean;
  closeDraft(): void;
  /** Hides the revealed password. */
  conceal(): void;
  saveDraft(): Promise<void>;
}

export interface NavigationLinks {
  gate: Pick<ActionGate, 'view' | 'busy' | 'runVaultAction'>;
  /** Late-bound: the editor reads the selection, so it is made after the navigation. */
  draft: () => DraftGuard;
  feedback: Feedback;
  focus: FocusRequests;
  /** The privacy cover is up. */
  covered(): boolean;
  window: FrameWindow | undefined;
}

export class Navigation {
  #currentView = $state<ViewId>('all');
  /** Order of the list. */
  sortKey = $state<SortKey>('title');
  /** The list's filter text (bound by the search field). */
  searchText = $state('');
  #selectedId = $state('');
  #paneHidden = $state(false);
  #settingsOpen = $state(false);
  #quickSearchOpen = $state(false);
  #phone = $state(false);
  #navigationVisible = $state(true);

  readonly #links: NavigationLinks;
  #selectedEntry: VaultEntry | null;
  #paneAvailable: boolean;
  #visibleEntries: readonly VaultEntry[];

  constructor(links: NavigationLinks) {
    this.#links = links;
    this.#selectedEntry = $derived(this.#selectedId === '' ? null : (this.#entry(this.#selectedId) ?? null));
    this.#paneAvailable = $derived(links.draft().editing || this.#selectedEntry !== null);
    this.#visibleEntries = $derived(
      visibleEntries(links.gate.view?.entries ?? noEntries, this.#currentView, this.searchText, this.sortKey),
    );
    this.#phone = this.#measurePhone();
  }

  /** The category shown in the list column. */
  get currentView(): ViewId {
    return this.#currentView;
  }
  /** The entry shown in the entry pane; empty when none. */
  get selectedId(): string {
    return this.#selectedId;
  }
  /** The entry of the view document with the selected id, or null. */
  get selectedEntry(): VaultEntry | null {
    return this.#selectedEntry;
  }
  /** The entries of the current category matching the search text, in the sort key's order. */
  get visibleEntries(): readonly VaultEntry[] {
    return this.#visibleEntries;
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

  /** Shows a category; refused while the draft has unsaved changes. */
  selectCategory(view: ViewId): void {
    const draft = this.#links.draft();
    if (draft.refuseWhileDirty(draftMessages.editFirst)) return;
    this.#currentView = view;
    this.searchText = '';
    this.#selectedId = '';
    draft.closeDraft();
    this.#settingsOpen = false;
    this.#links.feedback.nextAction();
  }

  /** Opens an entry in the pane; refused while the draft has unsaved changes. */
  selectEntry(id: string): void {
    const draft = this.#links.draft();
    if (draft.refuseWhileDirty(draftMessages.editBeforeOpening)) return;
    this.#selectedId = id;
    this.#paneHidden = false;
    this.#settingsOpen = false;
    draft.closeDraft();
    this.#links.feedback.nextAction();
  }

  /**
   * Enter in the list's search: opens its first match. Where the pane then
   * covers the list (a phone), the focus goes with it rather than stay hidden.
   */
  openMatch(id: string): void {
    this.selectEntry(id);
    if (this.#selectedId === id && !this.#paneHidden && this.#phone) this.#links.focus.request('entry-name');
  }

  /** Opens an entry from the quick search or the reuse review; returns a refusal, empty on success. */
  openFromSearch(id: string): string {
    if (this.#links.draft().draftDirty) return draftMessages.editBeforeOpening;
    if (this.#links.gate.busy) return m.waitForAction;
    const entry = this.#entry(id);
    if (!entry) return m.entryGone;
    this.#currentView = entry.deleted ? 'trash' : entry.archived ? 'archive' : 'all';
    this.searchText = '';
    this.selectEntry(id);
    this.#links.focus.request('entry-name');
    return '';
  }

  /** Opens the quick search unless locking or busy. */
  openQuickSearch(): void {
    if (this.#links.covered() || this.#links.gate.busy) return;
    this.#quickSearchOpen = true;
  }

  closeQuickSearch(): void {
    this.#quickSearchOpen = false;
  }

  /** Saves or closes an open draft, then shows the settings page. */
  openSettings(): Promise<ActionOutcome> {
    if (this.#links.gate.view === null || this.#links.covered()) return Promise.resolve('dropped');
    return this.#links.gate.runVaultAction(async () => {
      await this.#links.draft().saveDraft();
      this.#settingsOpen = true;
    });
  }

  closeSettings(): void {
    this.#settingsOpen = false;
  }

  /** "Back to vault": the button goes with the page; the open entry, else the list, takes the focus. */
  backToVault(): void {
    this.closeSettings();
    this.#links.focus.request(this.paneOpen && this.#selectedEntry !== null ? 'entry-name' : 'list');
  }

  /** The workspace header's pane button. */
  togglePane(): void {
    this.#paneHidden = !this.#paneHidden;
    this.#links.draft().conceal();
  }

  /** "Close item": hides the pane; the selection stays. */
  closeEntry(): void {
    this.#paneHidden = true;
    this.#links.draft().conceal();
    // The button pressed has gone with the pane; the one that brings it back takes the focus.
    this.#links.focus.request('pane-toggle');
  }

  /** Brings a hidden pane back, so what it holds (an edit, a message beside it) is seen. */
  showPane(): void {
    this.#paneHidden = false;
  }

  /** Enters or leaves focus mode (the rail's tools hidden). */
  toggleFocusMode(): void {
    this.#navigationVisible = !this.#navigationVisible;
  }

  /** Recomputes the phone flag from the viewport width. */
  measure(): void {
    this.#phone = this.#measurePhone();
  }

  /** Selects an entry without the draft's guard: the entry just saved, or none after a deletion. */
  markSelected(id: string): void {
    this.#selectedId = id;
  }

  /** "All items" with an empty search, nothing selected and Settings closed (after a restore). */
  showAll(): void {
    this.#selectedId = '';
    this.searchText = '';
    this.#currentView = 'all';
    this.#settingsOpen = false;
  }

  /** Drops what the unlocked state showed before the page goes. */
  forget(): void {
    this.searchText = '';
    this.#selectedId = '';
  }

  #entry(id: string): VaultEntry | undefined {
    return this.#links.gate.view?.entries.find((entry) => entry.id === id);
  }

  #measurePhone(): boolean {
    return (this.#links.window?.innerWidth ?? Infinity) <= phoneWidth;
  }
}
