// The draft editor: new, edit, duplicate, save and the kind change, and the
// guard an unsaved draft puts on moving away. The draft itself is `Draft`;
// "Discard changes?" is `DiscardPrompt`.
import {
  draftMessages,
  duplicateDraft,
  editDraft,
  entrySnapshot,
  newEntryDraft,
  saveDraftAction,
  type EntryKind,
  type VaultEntry,
} from '../../vault/index.ts';
import { viewTag } from './categories.ts';
import type { DiscardPrompt } from './discard-prompt.svelte.ts';
import type { Draft } from './draft.svelte.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { FocusRequests } from './focus.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import { dropped, type Outcome } from './outcome.ts';
import type { PasswordReveal } from './reveal.svelte.ts';
import type { VaultSession } from './session.svelte.ts';
import type { DraftPlace } from './draft-seam.ts';
import { redraftAs } from './pane-drafts.ts';

export interface EditorLinks {
  gate: Pick<ActionGate, 'busy' | 'runVaultAction'>;
  session: Pick<VaultSession, 'view' | 'apply'>;
  draft: Draft;
  discard: Pick<DiscardPrompt, 'keep'>;
  /** The frame's side of the seam: the category, the selection, the pane and the settings page. */
  place: DraftPlace;
  feedback: Feedback;
  focus: FocusRequests;
  /** The login password shown in clear goes with the draft it belongs to. */
  reveal: Pick<PasswordReveal, 'conceal'>;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class DraftEditor {
  #savedId = $state('');
  readonly #links: EditorLinks;

  constructor(links: EditorLinks) {
    this.#links = links;
  }

  /** Starts a new draft of the given table kind, else of the current category's kind, else a login. */
  newEntry(kind?: string | null): void {
    if (this.#links.session.view === null || this.#links.covered()) return;
    if (this.refuseWhileDirty(draftMessages.editFirst)) return;
    const view = this.#links.place.currentView;
    const entry = newEntryDraft(kind, view).entry;
    // A new item made in a tag's view starts with that tag, as it would otherwise leave the view.
    const tag = viewTag(view);
    if (tag !== null) entry.tags = [tag];
    this.#openDraft(entry, null);
    this.#links.place.closeSettings();
  }

  /** "Edit item": a draft copied from the selected entry, with its snapshot. */
  editSelected(): void {
    const entry = this.#links.place.selectedEntry;
    if (entry === null || this.#links.covered()) return;
    // Replacing a changed draft would lose it silently.
    if (this.refuseWhileDirty(draftMessages.editFirst)) return;
    const draft = editDraft(entry);
    this.#openDraft(draft.entry, draft.baseline);
  }

  /** "Duplicate item": a new draft copied from the selected entry. */
  duplicateSelected(): void {
    const entry = this.#links.place.selectedEntry;
    if (entry === null || this.#links.covered() || this.#links.gate.busy || this.#links.draft.dirty) return;
    this.#openDraft(duplicateDraft(entry).entry, null);
    this.#links.feedback.errorText = '';
    this.#links.feedback.statusText = draftMessages.duplicateReview;
  }

  /**
   * Saves a changed draft (closes an unchanged one) and selects the saved entry.
   * Not gated: callers run it through `runVaultAction`, except the lock procedure.
   */
  async saveDraft(): Promise<void> {
    const { draft, session, place } = this.#links;
    const entry = draft.entry;
    if (entry === null) return;
    if (!draft.dirty) {
      this.closeDraft();
      return;
    }
    await draft.completeFingerprint();
    const action = saveDraftAction({ entry, baseline: draft.baseline });
    await session.apply(action);
    place.markSelected(action.entry.id);
    this.#savedId = action.entry.id;
    const saved = place.selectedEntry;
    draft.close(saved ? entrySnapshot(saved) : null);
    this.#links.reveal.conceal();
  }

  /** The entry saved last, until the pane opens an entry or a draft again: its details say it was saved. */
  get savedId(): string {
    return this.#savedId;
  }

  /** "Save item" and Ctrl/⌘+S. */
  submitDraft(): Promise<Outcome> {
    if (this.#links.covered()) return Promise.resolve(dropped);
    return this.#links.gate.runVaultAction(() => this.saveDraft());
  }

  /**
   * The editor's kind choice for a new draft: starts it again as `kind`, keeping
   * the name, notes and bookmark typed so far. The only way to a secure note.
   */
  changeDraftKind(kind: EntryKind): void {
    const { draft } = this.#links;
    const entry = draft.entry;
    if (entry === null || draft.baseline !== null || entry.kind === kind) return;
    if (this.#links.gate.busy || this.#links.covered()) return;
    draft.start(redraftAs(entry, kind), null);
    this.#links.reveal.conceal();
  }

  /** A generator panel's "Use": writes the value into the draft; a used password is masked. */
  useGenerated(member: 'username' | 'password', value: string): void {
    const entry = this.#links.draft.entry;
    if (entry === null || entry.kind !== 'login' || this.#links.gate.busy) return;
    this.#links.draft.change({ [member]: value });
    if (member === 'password') this.#links.reveal.conceal();
  }

  /** Shows the draft with the refusal when it has unsaved changes; true when refused. */
  refuseWhileDirty(message: string): boolean {
    if (!this.#links.draft.dirty) return false;
    this.#links.place.showPane();
    this.#links.feedback.errorText = message;
    return true;
  }

  /** Drops the draft and leaves the edit form. */
  closeDraft(): void {
    this.#savedId = '';
    this.#links.discard.keep();
    this.#links.draft.close();
    this.#links.reveal.conceal();
  }

  #openDraft(entry: VaultEntry, baseline: string | null): void {
    this.#savedId = '';
    this.#links.draft.start(entry, baseline);
    this.#links.place.showPane();
    this.#links.reveal.conceal();
    this.#links.focus.request('draft-name');
  }
}
