// The draft editor: new, edit, duplicate, save and cancel, the edit form's
// changes, and the guard an unsaved draft puts on moving away.
import {
  draftMessages,
  duplicateDraft,
  editDraft,
  entrySnapshot,
  hasUnsavedChanges,
  newEntryDraft,
  saveDraftAction,
  sshFingerprint,
  type EntryKind,
  type VaultEntry,
} from '../../vault/index.ts';
import { viewTag } from './categories.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { FocusRequests } from './focus.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import { dropped, type Outcome } from './outcome.ts';
import type { PasswordReveal } from './reveal.svelte.ts';
import type { VaultSession } from './session.svelte.ts';
import type { DraftGuard, DraftPlace } from './draft-seam.ts';
import { redraftAs } from './pane-drafts.ts';

/** What the edit form changes of a draft besides its kind fields. */
export type DraftChange = Partial<
  Pick<VaultEntry, 'title' | 'username' | 'password' | 'website' | 'totp' | 'notes' | 'customFields' | 'tags' | 'favorite'>
>;

export interface EditorLinks {
  gate: Pick<ActionGate, 'busy' | 'runVaultAction'>;
  session: Pick<VaultSession, 'view' | 'apply'>;
  /** The frame's side of the seam: the category, the selection, the pane and the settings page. */
  place: DraftPlace;
  feedback: Feedback;
  focus: FocusRequests;
  /** The login password shown in clear goes with the draft it belongs to. */
  reveal: Pick<PasswordReveal, 'conceal'>;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class DraftEditor implements DraftGuard {
  #draft = $state<VaultEntry | null>(null);
  #draftBaseline = $state<string | null>(null);
  #editing = $state(false);
  #discardAsked = $state(false);
  #savedId = $state('');
  #draftDirty = $derived(
    this.#editing && this.#draft !== null && hasUnsavedChanges({ entry: this.#draft, baseline: this.#draftBaseline }),
  );

  readonly #links: EditorLinks;

  constructor(links: EditorLinks) {
    this.#links = links;
  }

  /** The working copy of a new, duplicated or edited entry; the edit form changes it through `change`. */
  get draft(): VaultEntry | null {
    return this.#draft;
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

  /** "Discard changes?" is asked, over a draft that is still open. */
  get discardAsked(): boolean {
    return this.#discardAsked && this.open;
  }

  /** An edit with its draft is open (a failure's message should stand beside it). */
  get open(): boolean {
    return this.#editing && this.#draft !== null;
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
    if (entry === null || this.#links.covered() || this.#links.gate.busy || this.#draftDirty) return;
    this.#openDraft(duplicateDraft(entry).entry, null);
    this.#links.feedback.errorText = '';
    this.#links.feedback.statusText = draftMessages.duplicateReview;
  }

  /**
   * Saves a changed draft (closes an unchanged one) and selects the saved entry.
   * Not gated: callers run it through `runVaultAction`, except the lock procedure.
   */
  async saveDraft(): Promise<void> {
    const draft = this.#draft;
    if (draft === null) return;
    if (!this.#draftDirty) {
      this.closeDraft();
      return;
    }
    await this.completeFingerprint();
    const action = saveDraftAction({ entry: draft, baseline: this.#draftBaseline });
    await this.#links.session.apply(action);
    this.#links.place.markSelected(action.entry.id);
    this.#savedId = action.entry.id;
    const saved = this.#links.place.selectedEntry;
    this.#draftBaseline = saved ? entrySnapshot(saved) : null;
    this.#draft = null;
    this.#editing = false;
    this.#links.reveal.conceal();
  }

  /** The entry saved last, until a draft opens again: its details say it was saved. */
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
    const draft = this.#draft;
    if (draft === null || this.#draftBaseline !== null || draft.kind === kind) return;
    if (this.#links.gate.busy || this.#links.covered()) return;
    this.#draft = redraftAs(draft, kind);
    this.#links.reveal.conceal();
  }

  /** The edit form: members of the draft as typed. */
  change(change: DraftChange): void {
    if (this.#draft !== null) Object.assign(this.#draft, change);
  }

  /**
   * The edit form: a kind field as typed. An edited public key brings its
   * fingerprint along; an untouched one keeps the stored fingerprint, so an
   * unchanged edit still closes without asking.
   */
  changeField(key: string, value: string): void {
    const fields = this.#draft?.fields;
    if (fields === undefined || fields[key] === value) return;
    fields[key] = value;
    if (key === 'publicKey' && this.#draft?.kind === 'ssh') void this.completeFingerprint();
  }

  /** An SSH key draft's fingerprint, worked out from its public key when that is one. */
  async completeFingerprint(): Promise<void> {
    const draft = this.#draft;
    const fields = draft?.kind === 'ssh' ? draft.fields : undefined;
    if (fields === undefined) return;
    const publicKey = fields.publicKey ?? '';
    const fingerprint = await sshFingerprint(publicKey);
    // The key may have been edited again, or the draft closed, meanwhile.
    if (fingerprint !== null && this.#draft === draft && fields.publicKey === publicKey) fields.fingerprint = fingerprint;
  }

  /** A generator panel's "Use": writes the value into the draft; a used password is masked. */
  useGenerated(member: 'username' | 'password', value: string): void {
    const draft = this.#draft;
    if (draft === null || draft.kind !== 'login' || this.#links.gate.busy) return;
    draft[member] = value;
    if (member === 'password') this.#links.reveal.conceal();
  }

  /** "Cancel", "Cancel editing" and Escape: an unchanged draft closes, a changed one asks first. */
  requestCancel(): void {
    if (!this.open || this.#links.gate.busy || this.#links.covered()) return;
    if (this.#draftDirty) this.#discardAsked = true;
    else this.cancelEdit();
  }

  /** "Keep editing": back to the draft as it was. */
  keepEditing(): void {
    this.#discardAsked = false;
  }

  /** "Discard": drops the draft. */
  cancelEdit(): void {
    this.closeDraft();
    this.#links.feedback.errorText = '';
    // The form has gone: back to the entry it edited, or to the list after a new draft.
    this.#links.focus.request(this.#links.place.selectedEntry === null ? 'list' : 'entry-name');
  }

  /** Shows the draft with the refusal when it has unsaved changes; true when refused. */
  refuseWhileDirty(message: string): boolean {
    if (!this.#draftDirty) return false;
    this.#links.place.showPane();
    this.#links.feedback.errorText = message;
    return true;
  }

  /** Drops the draft and leaves the edit form. */
  closeDraft(): void {
    this.#discardAsked = false;
    this.#draft = null;
    this.#draftBaseline = null;
    this.#editing = false;
    this.#links.reveal.conceal();
  }

  #openDraft(entry: VaultEntry, baseline: string | null): void {
    this.#savedId = '';
    this.#draft = entry;
    this.#draftBaseline = baseline;
    this.#links.place.showPane();
    this.#links.reveal.conceal();
    this.#editing = true;
    this.#links.focus.request('draft-name');
  }
}
