// The list column's query: the category shown, the search text and the order,
// and the entries they select from the view document.
import type { VaultEntry } from '../../vault/index.ts';
import type { ViewId } from './categories.ts';
import { listEntries, type Listing } from './entries.ts';
import type { SortKey } from './sort-keys.ts';

export class ListQuery {
  #currentView = $state<ViewId>('all');
  #sortKey = $state<SortKey>('title');
  #searchText = $state('');
  #listing: Listing;

  /** `source` reads the view document's entries (empty while locked). */
  constructor(source: () => readonly VaultEntry[]) {
    this.#listing = $derived(listEntries(source(), this.#currentView, this.#searchText, this.#sortKey));
  }

  /** The category shown in the list column. */
  get currentView(): ViewId {
    return this.#currentView;
  }
  /** Order of the list. */
  get sortKey(): SortKey {
    return this.#sortKey;
  }
  /** The list's filter text. */
  get searchText(): string {
    return this.#searchText;
  }
  /** The entries of the current category matching the search text, in the sort key's order, read by position. */
  get listing(): Listing {
    return this.#listing;
  }
  /** `listing`'s entries as one array. */
  get visibleEntries(): readonly VaultEntry[] {
    return this.#listing.entries;
  }

  sortBy(key: SortKey): void {
    this.#sortKey = key;
  }

  search(text: string): void {
    this.#searchText = text;
  }

  /** Shows a category with an empty search. */
  show(view: ViewId): void {
    this.#currentView = view;
    this.#searchText = '';
  }
}
