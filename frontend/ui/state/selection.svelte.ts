// The entry open in the pane, and the moves that change it: a category, a
// row, a search match; each refused while the draft has unsaved changes.
import { draftMessages, type VaultEntry } from '../../vault/index.ts';
import type { ViewId } from './categories.ts';
import type { DraftGuard } from './draft-seam.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { FocusRequests } from './focus.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { VaultSession } from './session.svelte.ts';
import type { ListQuery } from './list-query.svelte.ts';
import { frameMessages as m } from './messages.ts';
import type { PaneVisibility } from './pane.svelte.ts';
import type { Panels } from './panels.svelte.ts';
import type { Viewport } from './viewport.svelte.ts';

export interface SelectionLinks {
  gate: Pick<ActionGate, 'busy'>;
  session: Pick<VaultSession, 'view'>;
  /** The frame's side of the seam with the draft editor. */
  draft: Pick<DraftGuard, 'draftDirty' | 'refuseWhileDirty' | 'closeDraft'>;
  list: Pick<ListQuery, 'show' | 'search'>;
  pane: Pick<PaneVisibility, 'hidden' | 'show'>;
  panels: Pick<Panels, 'closeSettings'>;
  viewport: Pick<Viewport, 'phone'>;
  feedback: Feedback;
  focus: FocusRequests;
}

export class EntrySelection {
  #selectedId = $state('');
  #selectedEntry: VaultEntry | null;
  readonly #links: SelectionLinks;

  constructor(links: SelectionLinks) {
    this.#links = links;
    this.#selectedEntry = $derived(this.#selectedId === '' ? null : (this.#entry(this.#selectedId) ?? null));
  }

  /** The entry shown in the entry pane; empty when none. */
  get selectedId(): string {
    return this.#selectedId;
  }
  /** The entry of the view document with the selected id, or null. */
  get selectedEntry(): VaultEntry | null {
    return this.#selectedEntry;
  }

  /** Shows a category; refused while the draft has unsaved changes. */
  selectCategory(view: ViewId): void {
    const { draft } = this.#links;
    if (draft.refuseWhileDirty(draftMessages.editFirst)) return;
    this.#links.list.show(view);
    this.#selectedId = '';
    draft.closeDraft();
    this.#links.panels.closeSettings();
    this.#links.feedback.nextAction();
  }

  /** Opens an entry in the pane; refused while the draft has unsaved changes. */
  selectEntry(id: string): void {
    const { draft } = this.#links;
    if (draft.refuseWhileDirty(draftMessages.editBeforeOpening)) return;
    this.#selectedId = id;
    this.#links.pane.show();
    this.#links.panels.closeSettings();
    draft.closeDraft();
    this.#links.feedback.nextAction();
  }

  /**
   * Enter in the list's search: opens its first match. Where the pane then
   * covers the list (a phone), the focus goes with it rather than stay hidden.
   */
  openMatch(id: string): void {
    this.selectEntry(id);
    const { pane, viewport, focus } = this.#links;
    if (this.#selectedId === id && !pane.hidden && viewport.phone) focus.request('entry-name');
  }

  /** Opens an entry from the quick search or the reuse review; returns a refusal, empty on success. */
  openFromSearch(id: string): string {
    if (this.#links.draft.draftDirty) return draftMessages.editBeforeOpening;
    if (this.#links.gate.busy) return m.waitForAction;
    const entry = this.#entry(id);
    if (!entry) return m.entryGone;
    this.#links.list.show(entry.deleted ? 'trash' : entry.archived ? 'archive' : 'all');
    this.selectEntry(id);
    this.#links.focus.request('entry-name');
    return '';
  }

  /** The health review's reused passwords: a refusal shows where the user is looking, on the page that stays open. */
  openReused(id: string): void {
    const refusal = this.openFromSearch(id);
    if (refusal) this.#links.feedback.errorText = refusal;
  }

  /** Selects an entry without the draft's guard: the entry just saved, or none after a deletion. */
  markSelected(id: string): void {
    this.#selectedId = id;
  }

  /** "All items" with an empty search, nothing selected and Settings closed (after a restore). */
  showAll(): void {
    this.#selectedId = '';
    this.#links.list.show('all');
    this.#links.panels.closeSettings();
  }

  /** Drops what the unlocked state showed before the page goes. */
  forget(): void {
    this.#links.list.search('');
    this.#selectedId = '';
  }

  #entry(id: string): VaultEntry | undefined {
    return this.#links.session.view?.entries.find((entry) => entry.id === id);
  }
}
