// Read items to what the vault will hold: each becomes an entry the vault's
// rules accept, or stays in the source manager with the reason. What of an
// item the vault cannot hold is named on its row.
import {
  defaultSecurityPreferences,
  emptyFields,
  entryLimits,
  isTableKind,
  newDocument,
  normaliseTags,
  normaliseTotp,
  validateDocument,
  VaultValidationError,
  type CustomField,
  type EntryKind,
  type VaultDocument,
  type VaultEntry,
} from '../vault/index.ts';
import type { ImportCandidate, ImportItem } from './candidate.ts';
import type { ItemRefusal, NotCarried } from './failure.ts';
import { additionalWebsitesHeading, itemTitle, totpFieldName } from './messages.ts';
import type { Slicer } from './slices.ts';

/** One item of an export as the review shows it, in source order. */
export interface ImportReviewItem {
  /** The item's name, or its position-based name when the name is not text. */
  title: string;
  /** The new entry, only for an accepted item. */
  entry?: VaultEntry;
  /** Why the item stays in the source manager, only for a rejected item. */
  error?: ItemRefusal;
  /** What of an accepted item does not come across. */
  notCarried: readonly NotCarried[];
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

/**
 * The key under which two entries count as possible duplicates. Lower-casing
 * is the locale-independent one, so the same file gives the same review on
 * every system.
 */
export function duplicateKey(entry: Pick<VaultEntry, 'title' | 'username' | 'website'>): string {
  return JSON.stringify([entry.title.trim().toLowerCase(), entry.username, entry.website.toLowerCase()]);
}

const webAddress = /^https?:\/\/[^\s]+$/i;

function isWebsite(value: string): boolean {
  if (value.length > entryLimits.website || !webAddress.test(value)) return false;
  try {
    return new URL(value).host !== '';
  } catch {
    return false;
  }
}

function notesWith(notes: string, others: readonly string[]): string {
  if (others.length === 0) return notes;
  const list = `${additionalWebsitesHeading}\n${others.join('\n')}`;
  return notes === '' ? list : `${notes}\n\n${list}`;
}

// The vault's latest shape, in which an entry is checked alone.
const checkDocument: VaultDocument = {
  ...newDocument(),
  version: 6,
  preferences: { theme: 'light', security: defaultSecurityPreferences },
};

/** The v6 members of an entry, shaped to the vault's limits; what had to give is noted. */
function extrasOf(candidate: ImportCandidate, entry: VaultEntry, notes: NotCarried[]): void {
  const customFields: CustomField[] = candidate.customFields.map((field, i) => ({
    name: field.name.trim() === '' ? `Field ${i + 1}` : field.name.slice(0, entryLimits.customFieldName),
    value: field.type === 'boolean' ? String(['true', '1', 'yes'].includes(field.value.trim().toLowerCase())) : field.value,
    type: field.type,
  }));
  const totp = candidate.totp.trim();
  if (totp !== '') {
    try {
      if (entry.kind !== 'login') throw new Error('not a login');
      entry.totp = normaliseTotp(totp);
    } catch {
      // Kept rather than dropped: a key of another scheme (Steam's, say) may still matter to the user.
      customFields.push({ name: totpFieldName, value: totp, type: 'hidden' });
      notes.push('totp-as-field');
    }
  }
  if (customFields.length > entryLimits.customFields) notes.push('custom-fields-cut');
  if (customFields.length > 0) entry.customFields = customFields.slice(0, entryLimits.customFields);
  const tags = normaliseTags(candidate.tags.map((tag) => tag.trim().slice(0, entryLimits.tagLength)));
  if (tags.length > entryLimits.tags || candidate.tags.some((tag) => tag.trim().length > entryLimits.tagLength)) notes.push('tags-cut');
  if (tags.length > 0) entry.tags = tags.slice(0, entryLimits.tags);
}

function entryOf(candidate: ImportCandidate, position: number, at: string, notes: NotCarried[]): VaultEntry {
  const kind: EntryKind = candidate.kind;
  const website = kind === 'login' ? candidate.websites.find(isWebsite) : undefined;
  const others = candidate.websites.filter((address) => address !== website);
  const fields = isTableKind(kind) ? { ...emptyFields(kind) } : {};
  for (const key of Object.keys(fields)) fields[key] = candidate.fields[key] ?? '';
  const created = candidate.created ?? candidate.updated ?? at;
  const entry: VaultEntry = {
    id: crypto.randomUUID(),
    title: candidate.title.trim() === '' ? itemTitle(position) : candidate.title,
    kind,
    username: kind === 'login' ? candidate.username : '',
    password: kind === 'login' ? candidate.password : '',
    website: website ?? '',
    notes: notesWith(candidate.notes, others),
    favorite: candidate.favorite,
    deleted: candidate.deleted,
    created,
    updated: candidate.updated ?? created,
    archived: false,
    fields,
  };
  if (kind === 'login' && candidate.passwordHistory.length > 0) {
    entry.passwordHistory = candidate.passwordHistory.slice(0, entryLimits.historyItems);
  }
  extrasOf(candidate, entry, notes);
  return entry;
}

function reviewOf(item: ImportItem, position: number, at: string): ImportReviewItem {
  if ('error' in item) return { title: item.title, error: item.error, notCarried: [], duplicate: false, selected: false };
  const candidate = item.candidate;
  const notes: NotCarried[] = [...candidate.notCarried];
  const entry = entryOf(candidate, position, at, notes);
  try {
    const [checked] = validateDocument({ ...checkDocument, entries: [entry] }).entries;
    return { title: entry.title, entry: checked!, notCarried: notes, duplicate: false, selected: true };
  } catch (error) {
    if (error instanceof VaultValidationError) {
      return { title: item.title, error: { code: 'validation', issues: error.issues }, notCarried: [], duplicate: false, selected: false };
    }
    throw error;
  }
}

/**
 * The review of a file read at `readTime`, with possible duplicates of
 * `document`'s entries (in Trash and the Archive too) and of earlier items
 * left unselected.
 */
export async function reviewItems(items: readonly ImportItem[], document: VaultDocument, readTime: Date, slicer: Slicer): Promise<ImportReviewItem[]> {
  const known = new Set(document.entries.map(duplicateKey));
  // One time for the whole file, for items whose source gives none.
  const at = readTime.toISOString();
  const review = await slicer.map(items, (item, index) => reviewOf(item, index + 1, at));
  for (const item of review) {
    if (!item.entry) continue;
    const key = duplicateKey(item.entry);
    item.duplicate = known.has(key);
    item.selected = !item.duplicate;
    known.add(key);
  }
  return review;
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
