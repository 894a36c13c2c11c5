// The selected entry's commands: bookmark, archive, Trash and restore, the
// permanent deletion with its confirmation, the history panel's changes and
// the import panel's import. Each runs through the action gate.
import {
  deletePermanentlyAction,
  importEntriesAction,
  now,
  replaceMembersAction,
  type VaultEntry,
} from '../../vault/index.ts';
import type { DraftGuard, DraftPlace } from './draft-seam.ts';
import type { Feedback } from './feedback.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { Outcome } from './outcome.ts';
import type { PasswordReveal } from './reveal.svelte.ts';
import type { VaultSession } from './session.svelte.ts';

export interface EntryCommandsLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  session: Pick<VaultSession, 'apply'>;
  place: Pick<DraftPlace, 'selectedEntry' | 'markSelected'>;
  draft: Pick<DraftGuard, 'saveDraft'>;
  reveal: Pick<PasswordReveal, 'conceal'>;
  feedback: Feedback;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class EntryCommands {
  #deleteOpen = $state(false);
  readonly #links: EntryCommandsLinks;

  constructor(links: EntryCommandsLinks) {
    this.#links = links;
  }

  get deleteOpen(): boolean {
    return this.#deleteOpen;
  }

  /** Replaces members of the selected entry (bookmark, archive, Trash, restore). */
  patchSelected(change: Partial<Omit<VaultEntry, 'id'>>): Promise<Outcome> {
    const { gate, session, place, reveal } = this.#links;
    return gate.runVaultAction(async () => {
      const entry = place.selectedEntry;
      if (entry === null) return;
      await session.apply(replaceMembersAction(entry, change));
      reveal.conceal();
    });
  }

  /** "Delete permanently": opens the confirmation for the selected entry. */
  openDeleteDialog(): void {
    if (this.#links.place.selectedEntry === null || this.#links.covered()) return;
    // The dialog shows the error text; an older one does not concern it.
    this.#links.feedback.errorText = '';
    this.#links.reveal.conceal();
    this.#deleteOpen = true;
  }

  closeDeleteDialog(): void {
    this.#deleteOpen = false;
  }

  /** The delete confirmation's button: removes the selected entry (in Trash) for good. */
  deletePermanently(): Promise<Outcome> {
    const { gate, session, place } = this.#links;
    return gate.runVaultAction(async () => {
      const entry = place.selectedEntry;
      if (entry === null) return;
      await session.apply(deletePermanentlyAction(entry));
      place.markSelected('');
      this.#deleteOpen = false;
    });
  }

  /** The history panel's restore: makes an earlier password current. */
  restoreHistory(entryId: string, index: number, snapshot: string): Promise<Outcome> {
    const { gate, session } = this.#links;
    return gate.runVaultAction(() => session.apply({ type: 'history.restore', id: entryId, index, expected: snapshot, at: now() }));
  }

  /** The history panel's clear. */
  clearHistory(entryId: string, snapshot: string): Promise<Outcome> {
    const { gate, session } = this.#links;
    return gate.runVaultAction(() => session.apply({ type: 'history.clear', id: entryId, expected: snapshot }));
  }

  /** The import panel's import: saves an open edit, then appends the reviewed logins. */
  importEntries(entries: VaultEntry[], token: string): Promise<Outcome> {
    const { gate, session, draft } = this.#links;
    return gate.runVaultAction(async () => {
      await draft.saveDraft();
      await session.apply(importEntriesAction(entries, token));
    });
  }
}
