// "Discard changes?": asked when a changed draft is cancelled, answered by
// keeping the draft or dropping it.
import type { Feedback } from './feedback.svelte.ts';
import type { FocusRequests } from './focus.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import type { Draft } from './draft.svelte.ts';
import type { DraftPlace } from './draft-seam.ts';

export interface DiscardLinks {
  gate: Pick<ActionGate, 'busy'>;
  draft: Pick<Draft, 'open' | 'dirty'>;
  place: Pick<DraftPlace, 'selectedEntry'>;
  feedback: Feedback;
  focus: FocusRequests;
  /** Drops the draft and leaves the edit form (the editor's `closeDraft`). */
  close(): void;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class DiscardPrompt {
  #asked = $state(false);
  readonly #links: DiscardLinks;

  constructor(links: DiscardLinks) {
    this.#links = links;
  }

  /** The question is asked, over a draft that is still open. */
  get asked(): boolean {
    return this.#asked && this.#links.draft.open;
  }

  /** "Cancel", "Cancel editing" and Escape: an unchanged draft closes, a changed one asks first. */
  request(): void {
    const { draft, gate, covered } = this.#links;
    if (!draft.open || gate.busy || covered()) return;
    if (draft.dirty) this.#asked = true;
    else this.discard();
  }

  /** "Keep editing": back to the draft as it was. Also called when the draft closes. */
  keep(): void {
    this.#asked = false;
  }

  /** "Discard": drops the draft. */
  discard(): void {
    const { close, feedback, focus, place } = this.#links;
    close();
    feedback.errorText = '';
    // The form has gone: back to the entry it edited, or to the list after a new draft.
    focus.request(place.selectedEntry === null ? 'list' : 'entry-name');
  }
}
