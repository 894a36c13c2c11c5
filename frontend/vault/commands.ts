// The action each user command sends, built from the interface's copy of the
// vault. Toggles are whole-entry replacements with one member changed.
import {
  entrySnapshot,
  type EntriesImportAction,
  type EntryPutAction,
  type EntryRemoveAction,
  type HistoryClearAction,
  type HistoryRestoreAction,
  type SecuritySetAction,
  type ThemeSetAction,
} from './actions.ts';
import { now, type EntryDraft } from './drafts.ts';
import { withWebScheme } from './formats.ts';
import { securityOf } from './preferences.ts';
import { normaliseTotp } from './totp.ts';
import type { SecurityPreferences, VaultDocument, VaultEntry } from './types.ts';

/**
 * "Save item": the draft as it stands, stamped now, against the snapshot its
 * edit began from. The authenticator key is read here, so that a key that does
 * not parse is refused with a TotpKeyError naming it, before anything is sent.
 */
export function saveDraftAction(draft: EntryDraft, time: string = now()): EntryPutAction {
  const entry = JSON.parse(entrySnapshot(draft.entry)) as VaultEntry;
  if (entry.kind !== 'login') delete entry.totp;
  else if (typeof entry.totp === 'string') {
    if (entry.totp.trim() === '') delete entry.totp;
    else entry.totp = normaliseTotp(entry.totp);
  }
  if (entry.customFields !== undefined) {
    entry.customFields = entry.customFields.map((field) => ({ ...field, name: field.name.trim() }));
  }
  return { type: 'entry.put', entry: { ...entry, website: withWebScheme(entry.website), updated: time }, expected: draft.baseline };
}

/** The stored entry with some members replaced, stamped now, against its snapshot. */
export function replaceMembersAction(
  entry: VaultEntry,
  change: Partial<Omit<VaultEntry, 'id'>>,
  time: string = now(),
): EntryPutAction {
  const expected = entrySnapshot(entry);
  const copy = JSON.parse(expected) as VaultEntry;
  return { type: 'entry.put', entry: { ...copy, ...change, id: entry.id, updated: time }, expected };
}

export function toggleBookmarkAction(entry: VaultEntry, time: string = now()): EntryPutAction {
  return replaceMembersAction(entry, { favorite: !entry.favorite }, time);
}

/** An entry without the member (an older vault) becomes archived. */
export function toggleArchiveAction(entry: VaultEntry, time: string = now()): EntryPutAction {
  return replaceMembersAction(entry, { archived: !(entry.archived ?? false) }, time);
}

export function moveToTrashAction(entry: VaultEntry, time: string = now()): EntryPutAction {
  return replaceMembersAction(entry, { deleted: true }, time);
}

export function restoreFromTrashAction(entry: VaultEntry, time: string = now()): EntryPutAction {
  return replaceMembersAction(entry, { deleted: false }, time);
}

export function deletePermanentlyAction(entry: VaultEntry): EntryRemoveAction {
  return { type: 'entry.remove', id: entry.id, expected: entrySnapshot(entry) };
}

/** The other of light and dark than the one on screen (`system` shows whichever the desktop prefers). */
export function switchThemeAction(shownDark: boolean): ThemeSetAction {
  return { type: 'theme.set', theme: shownDark ? 'light' : 'dark' };
}

/** The preferences in force with one member replaced. */
export function securityChangeAction<K extends keyof SecurityPreferences>(
  document: VaultDocument | null,
  member: K,
  value: SecurityPreferences[K],
): SecuritySetAction {
  return { type: 'security.set', security: { ...securityOf(document), [member]: value } };
}

export function importEntriesAction(entries: VaultEntry[], token: string): EntriesImportAction {
  return { type: 'entries.import', entries, expected: token };
}

export function historyRestoreAction(entry: VaultEntry, index: number, time: string = now()): HistoryRestoreAction {
  return { type: 'history.restore', id: entry.id, index, expected: entrySnapshot(entry), at: time };
}

export function historyClearAction(entry: VaultEntry): HistoryClearAction {
  return { type: 'history.clear', id: entry.id, expected: entrySnapshot(entry) };
}
