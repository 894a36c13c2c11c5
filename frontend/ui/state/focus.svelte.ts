// Focus moves that must wait until the next render has drawn their target.

/**
 * Where the keyboard focus should go once the next render has drawn it: the
 * draft's "Name" field, the open entry's name, the button that shows the pane
 * again, the list (its first row, else its search field), or the list's named
 * region (where the workspace opens: a screen reader announces a region the page
 * focuses, but not a text field, whose caret it takes for the focus).
 */
export type FocusTarget = 'draft-name' | 'entry-name' | 'pane-toggle' | 'list' | 'vault-list';

export interface FocusRequest {
  readonly target: FocusTarget;
  /** Distinguishes two requests for the same target. */
  readonly serial: number;
}

export class FocusRequests {
  #current = $state<FocusRequest | null>(null);
  #serial = 0;

  /** The move the next render should carry out; see `done`. */
  get current(): FocusRequest | null {
    return this.#current;
  }

  request(target: FocusTarget): void {
    this.#serial += 1;
    this.#current = { target, serial: this.#serial };
  }

  /** Called by the component that carried the request out. */
  done(request: FocusRequest): void {
    if (this.#current === request) this.#current = null;
  }
}
