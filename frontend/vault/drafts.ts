// The entry editor's working copy: how new, duplicated and edited entries start,
// and when a draft holds something unsaved.
import { entrySnapshot } from './actions.ts';
import { emptyFields, isTableKind } from './kinds.ts';
import { entryLimits } from './schema.ts';
import type { EntryKind, VaultEntry } from './types.ts';

export interface EntryDraft {
  entry: VaultEntry;
  /** `entrySnapshot` of the entry when its edit began; null for a new or duplicated entry. */
  baseline: string | null;
}

/** The current time as the vault writes timestamps: UTC, with milliseconds. */
export function now(): string {
  return new Date().toISOString();
}

const copySuffix = ' (copy)';
const copyTitleRoom = entryLimits.title - copySuffix.length;

/** A deep copy in the same member order, also of a reactive proxy (which structuredClone refuses). */
function copyEntry(entry: VaultEntry): VaultEntry {
  return JSON.parse(entrySnapshot(entry)) as VaultEntry;
}

/**
 * A blank entry of the requested table kind, else of the current category when
 * that is a table kind, else a login.
 */
export function newEntryDraft(requested?: string | null, category?: string | null, time: string = now()): EntryDraft {
  const kind: EntryKind = isTableKind(requested) ? requested : isTableKind(category) ? category : 'login';
  const entry: VaultEntry = {
    id: crypto.randomUUID(),
    title: '',
    kind,
    username: '',
    password: '',
    website: '',
    notes: '',
    favorite: false,
    deleted: false,
    created: time,
    updated: time,
  };
  if (isTableKind(kind)) entry.fields = emptyFields(kind);
  return { entry, baseline: null };
}

function copyTitle(title: string): string {
  let kept = title.slice(0, copyTitleRoom);
  // Never end on half of a surrogate pair.
  const last = kept.charCodeAt(kept.length - 1);
  if (last >= 0xd800 && last <= 0xdbff) kept = kept.slice(0, -1);
  return kept + copySuffix;
}

/** A new, unsaved entry made from `source`; its password history stays behind. */
export function duplicateDraft(source: VaultEntry, time: string = now()): EntryDraft {
  const entry = copyEntry(source);
  delete entry.passwordHistory;
  entry.id = crypto.randomUUID();
  entry.title = copyTitle(source.title);
  entry.favorite = false;
  entry.deleted = false;
  if (Object.hasOwn(entry, 'archived')) entry.archived = false;
  entry.created = time;
  entry.updated = time;
  return { entry, baseline: null };
}

export function editDraft(source: VaultEntry): EntryDraft {
  const baseline = entrySnapshot(source);
  return { entry: JSON.parse(baseline) as VaultEntry, baseline };
}

/** A new or duplicated draft always counts as unsaved, even untouched. */
export function hasUnsavedChanges(draft: EntryDraft): boolean {
  return draft.baseline === null || entrySnapshot(draft.entry) !== draft.baseline;
}
