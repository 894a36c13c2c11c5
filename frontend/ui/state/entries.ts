// Which entries the list shows and in which order.
import type { VaultEntry } from '../../vault/index.ts';
import { viewTag, type ViewId } from './categories.ts';
import { idCollator, titleCollator } from './collators.ts';
import type { SortKey } from './sort-keys.ts';
import { hasTag, searchText } from './tags.ts';

function inView(entry: VaultEntry, view: ViewId): boolean {
  if (view === 'trash') return entry.deleted;
  const tag = viewTag(view);
  if (tag !== null) return !entry.deleted && entry.archived !== true && hasTag(entry, tag);
  if (entry.deleted) return false;
  if (view === 'archive') return entry.archived === true;
  if (entry.archived === true) return false;
  return view === 'all' || (view === 'favorites' ? entry.favorite : entry.kind === view);
}

/** The entries of a category, in document order. */
export function entriesInView(entries: readonly VaultEntry[], view: ViewId): VaultEntry[] {
  return entries.filter((entry) => inView(entry, view));
}

/** Entries whose searched text (see `searchText`) contains the text, case aside; the text is used as typed. */
export function matchingEntries(entries: readonly VaultEntry[], text: string): VaultEntry[] {
  if (text === '') return [...entries];
  const needle = text.toLowerCase();
  return entries.filter((entry) => searchText(entry).includes(needle));
}

function byTime(a: string, b: string): number {
  const difference = Date.parse(a) - Date.parse(b);
  return Number.isNaN(difference) ? 0 : difference;
}

type Order = (a: VaultEntry, b: VaultEntry) => number;

/** The key's comparator (any unknown key orders by name), with the collators taken once for all its comparisons. */
function orderOf(key: string): Order {
  const names = titleCollator();
  const ids = idCollator();
  const byName = (a: VaultEntry, b: VaultEntry) => names.compare(a.title, b.title);
  const byId = (a: VaultEntry, b: VaultEntry) => ids.compare(a.id, b.id);
  const orders: Record<SortKey, Order> = {
    title: (a, b) => byName(a, b) || byId(a, b),
    reverse: (a, b) => byName(b, a) || byId(a, b),
    updated: (a, b) => byTime(b.updated, a.updated) || byName(a, b) || byId(a, b),
    created: (a, b) => byTime(b.created, a.created) || byName(a, b) || byId(a, b),
    oldest: (a, b) => byTime(a.created, b.created) || byName(a, b) || byId(a, b),
  };
  return Object.hasOwn(orders, key) ? orders[key as SortKey] : orders.title;
}

/** A new list in the order of the sort key (any unknown key sorts by name); the input stays as it was. */
export function sortEntries(entries: readonly VaultEntry[], key: string): VaultEntry[] {
  return [...entries].sort(orderOf(key));
}

// The list's own sort compares keys worked out once per list, read from plain
// arrays: JavaScriptCore reads a frozen array's elements through a slow path,
// and its collator is costly per call, so each distinct title meets it some
// log n times rather than each entry on every step of the sort. The order is
// the comparators' above, exactly: ranks compare as the collator compares the
// titles, and equal titles fall back to the same id comparison.
function titleRanks(titles: readonly string[]): Int32Array {
  const names = titleCollator();
  const distinct = [...new Set(titles)].sort(names.compare);
  const rankOf = new Map<string, number>();
  let rank = 0;
  for (let i = 0; i < distinct.length; i++) {
    if (i > 0 && names.compare(distinct[i - 1]!, distinct[i]!) !== 0) rank++;
    rankOf.set(distinct[i]!, rank);
  }
  const ranks = new Int32Array(titles.length);
  for (let i = 0; i < titles.length; i++) ranks[i] = rankOf.get(titles[i]!)!;
  return ranks;
}

// The title orders place each position by its rank in one pass, without a
// comparison sort; only entries of equal titles are compared, by id.
function byTitleRank(rank: Int32Array, id: readonly string[], descending: boolean): number[] {
  const count = rank.length;
  let top = 0;
  for (let i = 0; i < count; i++) top = Math.max(top, rank[i]!);
  const slot = (i: number) => (descending ? top - rank[i]! : rank[i]!);
  // Where each rank's run begins, then the positions in document order within it.
  const start = new Int32Array(top + 2);
  for (let i = 0; i < count; i++) start[slot(i) + 1] = start[slot(i) + 1]! + 1;
  for (let r = 1; r < start.length; r++) start[r] = start[r]! + start[r - 1]!;
  const next = start.slice(0, top + 1);
  const placed = new Array<number>(count);
  for (let i = 0; i < count; i++) {
    const r = slot(i);
    placed[next[r]!] = i;
    next[r] = next[r]! + 1;
  }
  const ids = idCollator();
  for (let r = 0; r <= top; r++) {
    const from = start[r]!;
    const to = start[r + 1]!;
    if (to - from < 2) continue;
    const tied = placed.slice(from, to).sort((a, b) => ids.compare(id[a]!, id[b]!));
    for (let k = 0; k < tied.length; k++) placed[from + k] = tied[k]!;
  }
  return placed;
}

function rankedPositions(entries: readonly VaultEntry[], key: string): number[] {
  const count = entries.length;
  const titles: string[] = [];
  const id: string[] = [];
  for (let i = 0; i < count; i++) {
    const entry = entries[i]!;
    titles.push(entry.title);
    id.push(entry.id);
  }
  const rank = titleRanks(titles);
  if (key !== 'updated' && key !== 'created' && key !== 'oldest') return byTitleRank(rank, id, key === 'reverse');
  const ids = idCollator();
  const byRank = (a: number, b: number) => rank[a]! - rank[b]! || ids.compare(id[a]!, id[b]!);
  const time = entries.map((entry) => Date.parse(key === 'updated' ? entry.updated : entry.created));
  const newest = key !== 'oldest';
  return Array.from({ length: count }, (_, i) => i).sort((a, b) => {
    const difference = newest ? time[b]! - time[a]! : time[a]! - time[b]!;
    return (Number.isNaN(difference) ? 0 : difference) || byRank(a, b);
  });
}

// What the list has worked out for one entries list: each key's order and each
// category's part of it as positions in the list, the searched texts (made at
// the first search, not before the first paint), and the last search.
// Held by the list itself, so that dropping the document at the lock drops it all.
interface Worked {
  /** The list worked out before this one, whose orders this one's start from. */
  readonly from: WeakRef<readonly VaultEntry[]> | null;
  readonly orders: Map<string, readonly number[]>;
  haystacks: Haystacks | null;
  last: { readonly shown: readonly number[]; readonly needle: string; readonly matches: readonly number[] } | null;
}

const worked = new WeakMap<readonly VaultEntry[], Worked>();
// The list worked out last. The next document shares every unchanged entry
// with it (they are frozen), so its orders start from that list's. Weak, so
// that no list keeps an earlier document alive.
let previous: WeakRef<readonly VaultEntry[]> | null = null;

function workedFor(entries: readonly VaultEntry[]): Worked {
  let found = worked.get(entries);
  if (found === undefined) {
    found = { from: previous, orders: new Map(), haystacks: null, last: null };
    worked.set(entries, found);
    if (entries.length > 0) previous = new WeakRef(entries);
  }
  return found;
}

/** The key's order of the list worked out before this one, if there is one. */
function knownOrder(work: Worked, key: string): { before: readonly VaultEntry[]; order: readonly number[] } | undefined {
  const before = work.from?.deref();
  if (before === undefined) return undefined;
  const order = worked.get(before)?.orders.get(key);
  return order === undefined ? undefined : { before, order };
}

/**
 * The positions of `entries` in the key's order, taken over from an earlier
 * list where it is known: the entries both share (frozen, so unchanged) keep
 * their order there, and only the others are sorted and merged in. The same
 * result as a whole sort, since every order is total, at a fraction of the
 * comparisons after an edit or an import.
 */
function sortedPositions(entries: readonly VaultEntry[], work: Worked, key: string): number[] {
  const order = orderOf(key);
  const sortAll = () => rankedPositions(entries, key);
  const taken = knownOrder(work, key);
  if (taken === undefined) return sortAll();
  const { before, order: known } = taken;
  const positions = new Map<VaultEntry, number>();
  for (let i = 0; i < entries.length; i++) positions.set(entries[i]!, i);
  // The same entry twice in one list: nothing to take over safely.
  if (positions.size !== entries.length) return sortAll();
  const kept: number[] = [];
  for (const i of known) {
    const entry = before[i]!;
    const position = positions.get(entry);
    if (position === undefined || !Object.isFrozen(entry)) continue;
    kept.push(position);
    positions.delete(entry);
  }
  const added = [...positions.values()].sort((a, b) => order(entries[a]!, entries[b]!));
  const merged: number[] = [];
  let k = 0;
  let n = 0;
  while (k < kept.length && n < added.length) {
    merged.push(order(entries[added[n]!]!, entries[kept[k]!]!) < 0 ? added[n++]! : kept[k++]!);
  }
  while (k < kept.length) merged.push(kept[k++]!);
  while (n < added.length) merged.push(added[n++]!);
  return merged;
}

// Positions rather than entries, so that the haystacks are made once per list
// whatever the order and category.
function shownPositions(entries: readonly VaultEntry[], work: Worked, view: ViewId, key: string): readonly number[] {
  let sorted = work.orders.get(key);
  if (sorted === undefined) {
    sorted = sortedPositions(entries, work, key);
    work.orders.set(key, sorted);
  }
  const viewKey = `${key}\n${view}`;
  let shown = work.orders.get(viewKey);
  if (shown === undefined) {
    shown = sorted.filter((i) => inView(entries[i]!, view));
    work.orders.set(viewKey, shown);
  }
  return shown;
}

// The searched texts of a list, lower-cased once, as one string, each entry's
// ending at a separator so that no match runs from one into the next: a
// search is one `indexOf` from each match on to the next entry's text, rather
// than a call for every entry.
interface Haystacks {
  readonly text: string;
  /** Where each entry's text begins, by position, and one past the end. */
  readonly starts: Int32Array;
}

const separator = '\u0000';

function haystacksOf(entries: readonly VaultEntry[]): Haystacks {
  const starts = new Int32Array(entries.length + 1);
  const texts = new Array<string>(entries.length);
  let at = 0;
  for (let i = 0; i < entries.length; i++) {
    const text = searchText(entries[i]!);
    texts[i] = text;
    starts[i] = at;
    at += text.length + 1;
  }
  starts[entries.length] = at;
  return { text: texts.join(separator), starts };
}

/** The candidates (positions, in their order) whose text contains the needle, which is not empty. */
function matching({ text, starts }: Haystacks, needle: string, candidates: readonly number[]): number[] {
  const count = starts.length - 1;
  // A few candidates, as a narrowed search has: each one's own text.
  if (candidates.length * 8 < count || needle.includes(separator)) {
    return candidates.filter((i) => text.substring(starts[i]!, starts[i + 1]! - 1).includes(needle));
  }
  const found = new Uint8Array(count);
  let entry = 0;
  for (let at = text.indexOf(needle); at !== -1 && entry < count; at = text.indexOf(needle, starts[entry]!)) {
    // Matches come in text order: the entry holding this one is at or after the last.
    while (starts[entry + 1]! <= at) entry++;
    found[entry] = 1;
    entry++;
  }
  return candidates.filter((i) => found[i] === 1);
}

/**
 * The list column's entries in order, read by position. The matches of a
 * search are positions in the worked-out order, so that a keystroke maps only
 * the rows it draws to entries; a long list sorted afresh holds its first
 * screens' worth before the rest of its order is worked out.
 */
export class Listing {
  /** How many entries the list holds. */
  readonly count: number;
  /** The rows known before the whole order, read by position: all of them unless the list is partial. */
  readonly #known: number;
  readonly #head: (index: number) => VaultEntry;
  readonly #whole: () => readonly VaultEntry[];
  #entries: readonly VaultEntry[] | null = null;

  private constructor(count: number, known: number, head: (index: number) => VaultEntry, whole: () => readonly VaultEntry[]) {
    this.count = count;
    this.#known = known;
    this.#head = head;
    this.#whole = whole;
  }

  /** The entries at the positions, in their order. */
  static of(entries: readonly VaultEntry[], positions: readonly number[]): Listing {
    return new Listing(
      positions.length,
      positions.length,
      (i) => entries[positions[i]!]!,
      () => positions.map((i) => entries[i]!),
    );
  }

  /** `count` entries of which the first are known; `whole` works out all of them. */
  static firstRows(count: number, first: readonly VaultEntry[], whole: () => readonly VaultEntry[]): Listing {
    return new Listing(count, first.length, (i) => first[i]!, whole);
  }

  /** The entry at a position, or undefined past the end; past the first rows of a partial list, the whole order is worked out. */
  at(index: number): VaultEntry | undefined {
    if (!Number.isInteger(index) || index < 0 || index >= this.count) return undefined;
    return index < this.#known ? this.#head(index) : this.entries[index];
  }

  /** The position of the entry with the id; -1 when it is not listed. */
  indexOf(id: string): number {
    if (id === '') return -1;
    const known = Math.min(this.#known, this.count);
    for (let i = 0; i < known; i++) if (this.#head(i).id === id) return i;
    return known < this.count ? this.entries.findIndex((entry) => entry.id === id) : -1;
  }

  /** All the entries in order, worked out at the first call. */
  get entries(): readonly VaultEntry[] {
    return (this.#entries ??= this.#whole());
  }

  /** Only the first rows are worked out yet; `entries` works out the rest. */
  get partial(): boolean {
    return this.#entries === null && this.#known < this.count;
  }
}

/**
 * The list column's entries: the category, then the search text, in the sort
 * key's order. The order is worked out once per entries list and key, so the
 * list must be replaced, not changed, when an entry changes.
 */
export function listEntries(entries: readonly VaultEntry[], view: ViewId, text: string, key: string): Listing {
  const work = workedFor(entries);
  if (text === '' && entries.length > orderLaterFrom && !work.orders.has(key) && knownOrder(work, key) === undefined) {
    return firstRowsFirst(entries, work, view, key);
  }
  const shown = shownPositions(entries, work, view, key);
  if (text === '') return Listing.of(entries, shown);
  const haystacks = (work.haystacks ??= haystacksOf(entries));
  const needle = text.toLowerCase();
  // Whatever holds the new needle holds the old one it contains.
  const last = work.last;
  const candidates = last !== null && last.shown === shown && needle.includes(last.needle) ? last.matches : shown;
  const matches = matching(haystacks, needle, candidates);
  work.last = { shown, needle, matches };
  return Listing.of(entries, matches);
}

/** `listEntries`' entries as one array. */
export function visibleEntries(entries: readonly VaultEntry[], view: ViewId, text: string, key: string): readonly VaultEntry[] {
  return listEntries(entries, view, text, key).entries;
}

// A long list sorted afresh (an unlock, another sort key) shows its first
// screen before the rest of its order is worked out: the first rows are picked
// in one pass, and the whole order when anything reads past them, or when the
// list column asks for it once their frame is painted (`Listing.partial`).
const orderLaterFrom = 1000;
/** More rows than any screen shows with its margin. */
const firstRowCount = 128;

/** The first `count` positions in the order, picked without ordering the rest. */
function firstInOrder(positions: readonly number[], count: number, before: (a: number, b: number) => number): number[] {
  const first: number[] = [];
  for (const p of positions) {
    if (first.length === count && before(p, first[count - 1]!) >= 0) continue;
    let low = 0;
    let high = first.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (before(p, first[mid]!) < 0) high = mid;
      else low = mid + 1;
    }
    first.splice(low, 0, p);
    if (first.length > count) first.pop();
  }
  return first;
}

function firstRowsFirst(entries: readonly VaultEntry[], work: Worked, view: ViewId, key: string): Listing {
  const order = orderOf(key);
  const inPlace: number[] = [];
  for (let i = 0; i < entries.length; i++) if (inView(entries[i]!, view)) inPlace.push(i);
  const first = firstInOrder(inPlace, firstRowCount, (a, b) => order(entries[a]!, entries[b]!)).map((i) => entries[i]!);
  return Listing.firstRows(inPlace.length, first, () => shownPositions(entries, work, view, key).map((i) => entries[i]!));
}

/**
 * The entry whose row takes the place of one that left the list: the next
 * entry of the earlier list still listed, else the previous one; the entry
 * itself when it stayed, and empty when nothing is left or it was not listed.
 */
export function rowInPlaceOf(id: string, before: readonly Pick<VaultEntry, 'id'>[], after: readonly Pick<VaultEntry, 'id'>[]): string {
  if (id === '') return '';
  if (after.some((entry) => entry.id === id)) return id;
  const at = before.findIndex((entry) => entry.id === id);
  if (at < 0) return '';
  const listed = new Set(after.map((entry) => entry.id));
  const next = before.slice(at + 1).find((entry) => listed.has(entry.id));
  const previous = before.slice(0, at).findLast((entry) => listed.has(entry.id));
  return (next ?? previous)?.id ?? '';
}
