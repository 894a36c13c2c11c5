import type { VaultEntry } from '../vault/index.ts';

/** One item of an export as the review shows it, in source order. */
export interface ImportReviewItem {
  /** The item's name, or its position-based name when the name is not text. */
  title: string;
  /** The new login, only for an accepted item. */
  entry?: VaultEntry;
  /** Why the item stays in the source manager, only for a rejected item. */
  error?: string;
  /** The entry matches an existing one or an earlier item of the same file. */
  duplicate: boolean;
  /** Only an accepted item can be selected. */
  selected: boolean;
}

export interface ImportSummary {
  selected: number;
  unsupported: number;
  duplicates: number;
}

function isSelected(item: ImportReviewItem): item is ImportReviewItem & { entry: VaultEntry } {
  return item.selected && item.entry !== undefined;
}

export function summarizeReview(items: readonly ImportReviewItem[]): ImportSummary {
  const summary = { selected: 0, unsupported: 0, duplicates: 0 };
  for (const item of items) {
    if (isSelected(item)) summary.selected++;
    if (item.entry === undefined) summary.unsupported++;
    else if (item.duplicate) summary.duplicates++;
  }
  return summary;
}

export function reviewSummaryText(items: readonly ImportReviewItem[]): string {
  const { selected, unsupported, duplicates } = summarizeReview(items);
  return `${selected} selected · ${unsupported} unsupported · ${duplicates} possible duplicates`;
}

/** The entries to import: the selected accepted items, in source order. */
export function selectedEntries(items: readonly ImportReviewItem[]): VaultEntry[] {
  return items.filter(isSelected).map((item) => item.entry);
}
