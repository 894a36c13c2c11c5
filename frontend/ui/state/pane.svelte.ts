// Whether the entry pane shows: it is there while an edit is open or an entry
// is selected, unless the user closed it.
import type { FocusRequests } from './focus.svelte.ts';

export interface PaneLinks {
  /** An edit is open or an entry is selected (read reactively). */
  occupied(): boolean;
  /** Hides a revealed password, which must not stay in clear behind a closed pane. */
  conceal(): void;
  focus: FocusRequests;
}

export class PaneVisibility {
  #hidden = $state(false);
  #available: boolean;
  readonly #links: PaneLinks;

  constructor(links: PaneLinks) {
    this.#links = links;
    this.#available = $derived(links.occupied());
  }

  /** The user closed the entry pane although an entry or draft is there. */
  get hidden(): boolean {
    return this.#hidden;
  }
  /** An edit is open or an entry is selected. */
  get available(): boolean {
    return this.#available;
  }
  /** The entry pane is shown. */
  get open(): boolean {
    return this.#available && !this.#hidden;
  }

  /** The workspace header's pane button. */
  toggle(): void {
    this.#hidden = !this.#hidden;
    this.#links.conceal();
  }

  /** "Close item": hides the pane; the selection stays. */
  close(): void {
    this.#hidden = true;
    this.#links.conceal();
    // The button pressed has gone with the pane; the one that brings it back takes the focus.
    this.#links.focus.request('pane-toggle');
  }

  /** Brings a hidden pane back, so what it holds (an edit, a message beside it) is seen. */
  show(): void {
    this.#hidden = false;
  }
}
