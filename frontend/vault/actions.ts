// Every change to the vault as a pure step from one validated document to the
// next. The input is never written to: the result is always the validator's
// output, deeply frozen, which shares with the input only the entries that
// passed validation before (frozen as well), and rebuilds everything else.
import { isValidatedDocument, validateDocument, validateSecurityPreferences, VaultValidationError } from './document.ts';
import { isPlainObject } from './formats.ts';
import { emptyFields, isTableKind } from './kinds.ts';
import { VaultError } from './errors.ts';
import { defaultSecurityPreferences } from './preferences.ts';
import { entryLimits } from './schema.ts';
import { normaliseTotp } from './totp.ts';
import type { SecurityPreferences, Theme, VaultDocument, VaultEntry, VaultVersion } from './types.ts';

/** One import brings at most what one vault holds. */
export const maxImportEntries = entryLimits.entries;

export interface EntryPutAction {
  type: 'entry.put';
  entry: VaultEntry;
  /** `entrySnapshot` of the stored entry when the change began; null for a new entry. */
  expected: string | null;
}

export interface EntryRemoveAction {
  type: 'entry.remove';
  id: string;
  expected: string;
}

export interface ThemeSetAction {
  type: 'theme.set';
  theme: Theme;
}

export interface SecuritySetAction {
  type: 'security.set';
  security: SecurityPreferences;
}

export interface EntriesImportAction {
  type: 'entries.import';
  entries: VaultEntry[];
  /** `entriesSnapshot` of the document the import was reviewed against. */
  expected: string;
}

export interface HistoryRestoreAction {
  type: 'history.restore';
  id: string;
  index: number;
  expected: string;
  at: string;
}

export interface HistoryClearAction {
  type: 'history.clear';
  id: string;
  expected: string;
}

export type VaultAction =
  | EntryPutAction
  | EntryRemoveAction
  | ThemeSetAction
  | SecuritySetAction
  | EntriesImportAction
  | HistoryRestoreAction
  | HistoryClearAction;

// Snapshots compare texts, so they rely on member order. The keeper's document
// is the validator's output, whose members always come in one order, and every
// copy handed out is a deep copy that keeps insertion order (a JSON round trip
// or structuredClone both do; none of the keys is an array index, which the
// engine would move to the front). Equal content therefore gives equal text.

export function entrySnapshot(entry: VaultEntry): string {
  return JSON.stringify(entry);
}

// A validated document is deeply frozen, so its snapshot never changes. The
// import review takes it twice and the import compares it once more: on a full
// vault each is a stringify of megabytes.
const entriesSnapshots = new WeakMap<VaultDocument, string>();

export function entriesSnapshot(document: VaultDocument): string {
  const known = entriesSnapshots.get(document);
  if (known !== undefined) return known;
  const snapshot = JSON.stringify([document.version, document.entries]);
  if (isValidatedDocument(document)) entriesSnapshots.set(document, snapshot);
  return snapshot;
}

export function applyAction(document: VaultDocument, action: VaultAction): VaultDocument {
  switch (action.type) {
    case 'history.restore':
    case 'history.clear':
      return changeHistory(document, action);
    case 'entries.import':
      return importEntries(document, action);
    case 'security.set':
      return setSecurity(document, action.security);
    case 'theme.set':
      return validateDocument({ ...document, preferences: { ...document.preferences, theme: action.theme } });
    case 'entry.put':
      return putEntry(document, action.entry, action.expected ?? null);
    case 'entry.remove':
      return removeEntry(document, action);
    default:
      // Refused rather than guessed: a misspelt type must never cost an entry.
      throw new VaultError('unknown-action');
  }
}

function indexOfEntry(entries: readonly VaultEntry[], id: unknown): number {
  for (let i = 0; i < entries.length; i++) if (entries[i]!.id === id) return i;
  return -1;
}

function snapshotOf(entry: VaultEntry | undefined): string | null {
  return entry === undefined ? null : entrySnapshot(entry);
}

function withEntries(document: VaultDocument, entries: VaultEntry[]): VaultDocument {
  return validateDocument({ ...document, entries });
}

/** The document at a later version: every entry and the preferences get the members it requires. */
function raise(document: VaultDocument, version: VaultVersion): VaultDocument {
  const entries = document.entries.map((entry) => {
    const raised = { ...entry };
    if (version >= 3) raised.archived = entry.archived ?? false;
    if (version >= 4) raised.fields = entry.fields ?? {};
    return raised;
  });
  const security = document.preferences.security ?? { ...defaultSecurityPreferences };
  return validateDocument({ ...document, version, entries, preferences: { ...document.preferences, security } });
}

// Empty lists and an empty key are no member at all, so clearing the last tag
// never leaves a document needing version 6. A key in any form the user may
// give is kept in its one URI form; one that does not parse stays as it came,
// for the rules to refuse.
function tidyExtras(entry: VaultEntry): VaultEntry {
  const { totp, customFields, tags } = entry;
  if (typeof totp === 'string') {
    if (totp.trim() === '') delete entry.totp;
    else {
      try {
        entry.totp = normaliseTotp(totp);
      } catch {
        // Refused by the rules below, with their message.
      }
    }
  }
  if (Array.isArray(customFields) && customFields.length === 0) delete entry.customFields;
  if (Array.isArray(tags) && tags.length === 0) delete entry.tags;
  return entry;
}

/** The lowest version whose members the entry uses. */
function versionFor(entry: VaultEntry, passwordChange: boolean): VaultVersion {
  if (entry.totp !== undefined || entry.customFields !== undefined || entry.tags !== undefined) return 6;
  if (passwordChange) return 5;
  if (isTableKind(entry.kind) || entry.fields !== undefined) return 4;
  if (entry.archived !== undefined) return 3;
  return 1;
}

function putEntry(document: VaultDocument, entry: VaultEntry, expected: string | null): VaultDocument {
  if (!isPlainObject(entry)) throw new VaultValidationError([{ path: 'entry', rule: 'entry' }]);
  const index = indexOfEntry(document.entries, entry.id);
  const stored = document.entries[index];
  if (snapshotOf(stored) !== expected) throw new VaultError('entry-changed');

  const passwordChange =
    stored !== undefined &&
    stored.kind === 'login' &&
    entry.kind === 'login' &&
    stored.password !== '' &&
    entry.password !== stored.password;

  const next = tidyExtras({ ...entry });
  // The history is the vault's record, never the caller's.
  delete next.passwordHistory;
  const version = Math.max(document.version, versionFor(next, passwordChange)) as VaultVersion;
  const base = version === document.version ? document : raise(document, version);
  const current = base.entries[index];

  if (version >= 3) next.archived = entry.archived ?? current?.archived ?? false;
  if (version >= 4) next.fields = entry.fields ?? (isTableKind(entry.kind) ? emptyFields(entry.kind) : {});
  if (version >= 5) {
    const history = current?.passwordHistory;
    if (passwordChange) {
      next.passwordHistory = [{ password: current!.password, at: entry.updated }, ...(history ?? [])].slice(
        0,
        entryLimits.historyItems,
      );
    } else if (history !== undefined) {
      next.passwordHistory = history.slice();
    }
  }

  const entries = base.entries.slice();
  if (index < 0) entries.push(next);
  else entries[index] = next;
  return withEntries(base, entries);
}

function removeEntry(document: VaultDocument, action: { id?: unknown; expected?: unknown }): VaultDocument {
  const index = indexOfEntry(document.entries, action.id);
  const stored = document.entries[index];
  if (stored === undefined || !stored.deleted || entrySnapshot(stored) !== action.expected) {
    throw new VaultError('remove-refused');
  }
  const entries = document.entries.slice();
  entries.splice(index, 1);
  return withEntries(document, entries);
}

function changeHistory(document: VaultDocument, action: HistoryRestoreAction | HistoryClearAction): VaultDocument {
  const index = indexOfEntry(document.entries, action.id);
  const stored = document.entries[index];
  if (stored === undefined || stored.kind !== 'login' || stored.deleted || entrySnapshot(stored) !== action.expected) {
    throw new VaultError('history-changed');
  }
  if (action.type === 'history.clear') {
    const cleared = { ...stored };
    delete cleared.passwordHistory;
    const entries = document.entries.slice();
    entries[index] = cleared;
    return withEntries(document, entries);
  }
  const position = action.index;
  const item = Number.isInteger(position) && position >= 0 ? stored.passwordHistory?.[position] : undefined;
  if (item === undefined) throw new VaultError('history-item-missing');
  return putEntry(document, { ...stored, password: item.password, updated: action.at }, action.expected);
}

function sameMembers(a: object, b: object): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  for (const key of keys) if ((a as Record<string, unknown>)[key] !== (b as Record<string, unknown>)[key]) return false;
  return true;
}

function isImportable(entry: unknown): entry is VaultEntry {
  // Imports arrive whole and never archived; what else they carry the validator checks.
  return isPlainObject(entry) && entry.archived !== true;
}

function importEntries(document: VaultDocument, action: EntriesImportAction): VaultDocument {
  if (entriesSnapshot(document) !== action.expected) throw new VaultError('import-changed');
  const incoming: unknown = action.entries;
  if (
    !Array.isArray(incoming) ||
    incoming.length < 1 ||
    incoming.length > maxImportEntries ||
    !incoming.every(isImportable)
  ) {
    throw new VaultError('import-refused');
  }
  const tidied = (incoming as VaultEntry[]).map((entry) => tidyExtras({ ...entry }));
  let version = document.version;
  for (const entry of tidied) {
    version = Math.max(version, versionFor(entry, (entry.passwordHistory?.length ?? 0) > 0)) as VaultVersion;
  }
  const base = version === document.version ? document : raise(document, version);
  const added = tidied.map((entry, i) => {
    const next: VaultEntry = { ...entry };
    delete next.passwordHistory;
    if (version >= 3) next.archived = false;
    if (version >= 4) next.fields = entry.fields ?? (isTableKind(entry.kind) ? emptyFields(entry.kind) : {});
    if (version >= 5 && entry.passwordHistory !== undefined && entry.passwordHistory.length > 0) {
      next.passwordHistory = entry.passwordHistory;
    }
    // An entry that comes already in this shape goes in as it is: one the review
    // checked at this version is then not checked again, which on a long import is most of the save.
    const given = (incoming as VaultEntry[])[i]!;
    return sameMembers(next, given) ? given : next;
  });
  return withEntries(base, [...base.entries, ...added]);
}

function setSecurity(document: VaultDocument, security: SecurityPreferences): VaultDocument {
  const checked = validateSecurityPreferences(security);
  return validateDocument({
    ...document,
    version: document.version === 1 ? 2 : document.version,
    preferences: { ...document.preferences, security: checked },
  });
}
