// Which entries the list shows and in which order.
import type { VaultEntry } from '../../vault/index.ts';
import type { ViewId } from './categories.ts';
import type { SortKey } from './sort-keys.ts';

/** The entries of a category, in document order. */
export function entriesInView(entries: readonly VaultEntry[], view: ViewId): VaultEntry[] {
  if (view === 'trash') return entries.filter((entry) => entry.deleted);
  const kept = entries.filter((entry) => !entry.deleted);
  if (view === 'archive') return kept.filter((entry) => entry.archived === true);
  const active = kept.filter((entry) => entry.archived !== true);
  if (view === 'all') return active;
  if (view === 'favorites') return active.filter((entry) => entry.favorite);
  return active.filter((entry) => entry.kind === view);
}

function haystack(entry: VaultEntry): string {
  return `${entry.title} ${entry.username} ${entry.website}`.toLowerCase();
}

/** Entries whose name, username or website contains the text, case aside; the text is used as typed. */
export function matchingEntries(entries: readonly VaultEntry[], text: string): VaultEntry[] {
  if (text === '') return [...entries];
  const needle = text.toLowerCase();
  return entries.filter((entry) => haystack(entry).includes(needle));
}

// One collator for all comparisons: a collator per call is some 30 times slower.
const names = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
const ids = new Intl.Collator();

function byTime(a: string, b: string): number {
  const difference = Date.parse(a) - Date.parse(b);
  return Number.isNaN(difference) ? 0 : difference;
}

const byName = (a: VaultEntry, b: VaultEntry) => names.compare(a.title, b.title);
const byId = (a: VaultEntry, b: VaultEntry) => ids.compare(a.id, b.id);

const orders: Record<SortKey, (a: VaultEntry, b: VaultEntry) => number> = {
  title: (a, b) => byName(a, b) || byId(a, b),
  reverse: (a, b) => byName(b, a) || byId(a, b),
  updated: (a, b) => byTime(b.updated, a.updated) || byName(a, b) || byId(a, b),
  created: (a, b) => byTime(b.created, a.created) || byName(a, b) || byId(a, b),
  oldest: (a, b) => byTime(a.created, b.created) || byName(a, b) || byId(a, b),
};

/** A new list in the order of the sort key (any unknown key sorts by name); the input stays as it was. */
export function sortEntries(entries: readonly VaultEntry[], key: string): VaultEntry[] {
  const order = Object.hasOwn(orders, key) ? orders[key as SortKey] : orders.title;
  return [...entries].sort(order);
}

// A category's entries in one order, with their haystacks beside them.
interface OrderedView {
  readonly entries: readonly VaultEntry[];
  readonly haystacks: readonly string[];
}

// Kept while the document's entries list lives: a keystroke then only filters
// the category's list, and a category switch only picks from the sorted one.
const orderedViews = new WeakMap<readonly VaultEntry[], Map<string, OrderedView>>();

function orderedView(entries: readonly VaultEntry[], view: ViewId, key: string): OrderedView {
  let cache = orderedViews.get(entries);
  if (cache === undefined) {
    cache = new Map();
    orderedViews.set(entries, cache);
  }
  let sorted = cache.get(key);
  if (sorted === undefined) {
    const list = sortEntries(entries, key);
    sorted = { entries: list, haystacks: list.map(haystack) };
    cache.set(key, sorted);
  }
  const viewKey = `${key}\n${view}`;
  let shown = cache.get(viewKey);
  if (shown === undefined) {
    const list = entriesInView(sorted.entries, view);
    shown = { entries: list, haystacks: list.map(haystack) };
    cache.set(viewKey, shown);
  }
  return shown;
}

// The last search, so that typing on narrows its matches instead of the whole list.
let lastSearch: { view: OrderedView; needle: string; matches: readonly number[] } | null = null;

/**
 * The list column's entries: the category, then the search text, in the sort
 * key's order. The order is worked out once per entries list and key, so the
 * list must be replaced, not changed, when an entry changes.
 */
export function visibleEntries(entries: readonly VaultEntry[], view: ViewId, text: string, key: string): VaultEntry[] {
  const shown = orderedView(entries, view, key);
  if (text === '') return [...shown.entries];
  const needle = text.toLowerCase();
  // Whatever holds the new needle holds the old one it contains.
  const narrowing = lastSearch !== null && lastSearch.view === shown && needle.includes(lastSearch.needle);
  const candidates = narrowing ? lastSearch!.matches : null;
  const matches: number[] = [];
  const { haystacks } = shown;
  if (candidates === null) {
    for (let i = 0; i < haystacks.length; i++) if (haystacks[i]!.includes(needle)) matches.push(i);
  } else {
    for (const i of candidates) if (haystacks[i]!.includes(needle)) matches.push(i);
  }
  lastSearch = { view: shown, needle, matches };
  return matches.map((i) => shown.entries[i]!);
}
