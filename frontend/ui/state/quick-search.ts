// What the quick search finds, how its keys move through the results, and
// which slice of a long result list is drawn.
import { kindIcon, type VaultEntry } from '../../vault/index.ts';
import type { IconName } from '../icons/index.ts';
import { entriesInView, sortEntries } from './entries.ts';
import { searchText } from './tags.ts';

/** The quick search's scopes, in button order; each filters like the category of the same id. */
export const searchScopes = Object.freeze(['all', 'favorites', 'archive', 'trash'] as const);

export type SearchScope = (typeof searchScopes)[number];

/** The entries of a scope ordered by name, whatever the list's own order is. */
export function scopeEntries(entries: readonly VaultEntry[], scope: SearchScope): VaultEntry[] {
  return sortEntries(entriesInView(entries, scope), 'title');
}

// Entries are replaced, never changed, when the vault changes, so a lowered
// haystack stays valid as long as its entry lives; keystrokes then only compare.
const haystacks = new WeakMap<VaultEntry, string>();

function haystack(entry: VaultEntry): string {
  let text = haystacks.get(entry);
  if (text === undefined) {
    text = searchText(entry);
    haystacks.set(entry, text);
  }
  return text;
}

/** The entries whose searched text (see `searchText`) contains the trimmed query, case aside; order kept. */
export function entriesMatching(entries: readonly VaultEntry[], query: string): VaultEntry[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...entries];
  return entries.filter((entry) => haystack(entry).includes(needle));
}

/** The quick search's results. Filtering keeps order, so a keystroke need not sort again. */
export function quickSearchResults(entries: readonly VaultEntry[], scope: SearchScope, query: string): VaultEntry[] {
  return entriesMatching(scopeEntries(entries, scope), query);
}

export function resultIcon(entry: VaultEntry): IconName {
  if (entry.deleted) return 'trash';
  if (entry.archived === true) return 'archive';
  return kindIcon(entry.kind);
}

/** A result's second line; empty when it has none. */
export function resultDetail(entry: VaultEntry, hideUsernames: boolean): string {
  return !hideUsernames && entry.username !== '' ? entry.username : entry.website;
}

/** Which empty state shows; the query counts as typed, spaces and all. */
export type EmptyReason = 'query' | 'trash' | 'favorites' | 'none';

export function emptyReason(query: string, scope: SearchScope): EmptyReason {
  if (query !== '') return 'query';
  if (scope === 'trash' || scope === 'favorites') return scope;
  return 'none';
}

/** The active index after an arrow key, wrapping around; 0 without results. */
export function stepActive(active: number, delta: 1 | -1, count: number): number {
  if (count === 0) return 0;
  return (((active + delta) % count) + count) % count;
}

export function resultId(index: number): string {
  return `vault-result-${index}`;
}

/** The option the input points at, or undefined without results. */
export function activeResultId(active: number, count: number): string | undefined {
  return count === 0 ? undefined : resultId(Math.min(active, count - 1));
}

/**
 * Where Tab goes inside the dialog: the index to focus, or null to let the
 * platform move on. An element outside the list enters it at the near end.
 */
export function trappedFocus(current: number, count: number, backwards: boolean): number | null {
  if (count === 0) return null;
  if (current < 0) return backwards ? count - 1 : 0;
  if (backwards) return current === 0 ? count - 1 : null;
  return current === count - 1 ? 0 : null;
}

export interface ResultWindow {
  /** First drawn index. */
  readonly start: number;
  /** One past the last drawn index. */
  readonly end: number;
}

export interface Viewport {
  readonly scrollTop: number;
  readonly height: number;
  readonly rowHeight: number;
}

/** Rows drawn beyond each edge of the viewport, so a short scroll shows no gap. */
export const overscan = 8;

/** The results drawn for a scroll position: those in view, plus a margin on each side. */
export function resultWindow(view: Viewport, count: number): ResultWindow {
  const first = Math.floor(Math.max(0, view.scrollTop) / view.rowHeight);
  const shown = Math.ceil(view.height / view.rowHeight) + 1;
  const end = Math.min(count, first + shown + overscan);
  return { start: Math.max(0, Math.min(first, end) - overscan), end };
}

/** The scroll position that brings a row into view by its nearest edge; unchanged when it is in view. */
export function scrollToShow(view: Viewport, index: number): number {
  const top = index * view.rowHeight;
  const bottom = top + view.rowHeight;
  if (top < view.scrollTop) return top;
  if (bottom > view.scrollTop + view.height) return bottom - view.height;
  return view.scrollTop;
}
