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

// Entries are replaced, never changed, so each one's haystack is built once.
const haystacks = new WeakMap<VaultEntry, string>();

function haystack(entry: VaultEntry): string {
  let text = haystacks.get(entry);
  if (text === undefined) {
    text = `${entry.title} ${entry.username} ${entry.website}`.toLowerCase();
    haystacks.set(entry, text);
  }
  return text;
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

// The sorted lists of the document's entries, kept while the document lives:
// a keystroke or a category switch then only filters.
const sortedLists = new WeakMap<readonly VaultEntry[], Map<string, readonly VaultEntry[]>>();

function sortedOnce(entries: readonly VaultEntry[], key: string): readonly VaultEntry[] {
  let byKey = sortedLists.get(entries);
  if (byKey === undefined) {
    byKey = new Map();
    sortedLists.set(entries, byKey);
  }
  let sorted = byKey.get(key);
  if (sorted === undefined) {
    sorted = Object.freeze(sortEntries(entries, key));
    byKey.set(key, sorted);
  }
  return sorted;
}

/**
 * The list column's entries: the category, then the search text, in the sort
 * key's order. The order is worked out once per entries list and key, so the
 * list must be replaced, not changed, when an entry changes.
 */
export function visibleEntries(entries: readonly VaultEntry[], view: ViewId, text: string, key: string): VaultEntry[] {
  return matchingEntries(entriesInView(sortedOnce(entries, key), view), text);
}
