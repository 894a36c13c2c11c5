// The document rules again, as plain reads of named members, for the common
// case: a document that passes them all, as every stored vault does. The
// schema's generic walk reads each member by a computed name and builds a
// result step by step, several times slower on a full vault; it still decides
// every document this check does not accept, and reports what is broken.
//
// Accepting is all this may do: whatever it accepts, the schema accepts too,
// with the same result (the property test holds the two together).
import { isCustomFieldList, isTagList } from './extras.ts';
import { isPlainObject, isTimestamp, isUuid, isWebsite } from './formats.ts';
import { allEntryKinds } from './kinds.ts';
import { clipboardSecondsOptions, idleSecondsOptions, remaskSecondsOptions, themes } from './preferences.ts';
import { appName, entryLimits, finish, hasPassed, isTitle, kindProblems, noHistory } from './schema.ts';
import { isTotpUri } from './totp.ts';
import type { PasswordHistoryItem, SecurityPreferences, VaultDocument, VaultEntry, VaultPreferences, VaultVersion } from './types.ts';

const baseKinds: readonly unknown[] = Object.freeze(['login', 'note']);
const anyKind: readonly unknown[] = allEntryKinds;

// Enumerable members, inherited ones included, as the schema counts them.
function memberCount(value: object): number {
  let count = 0;
  for (const _ in value) count++;
  return count;
}

const isText = (value: unknown, max: number): value is string => typeof value === 'string' && value.length <= max;
const isTime = (value: unknown): value is string => typeof value === 'string' && isTimestamp(value);

function plainHistory(value: unknown): PasswordHistoryItem[] | null {
  if (!Array.isArray(value) || value.length > entryLimits.historyItems) return null;
  if (value.length === 0) return noHistory;
  const items: PasswordHistoryItem[] = [];
  for (let i = 0; i < value.length; i++) {
    const item: unknown = value[i];
    if (!isPlainObject(item) || memberCount(item) !== 2) return null;
    const { password, at } = item;
    if (typeof password !== 'string' || password.length < 1 || password.length > entryLimits.historyPassword) return null;
    if (!isTime(at)) return null;
    items.push({ password, at });
  }
  return items;
}

// The entry with its members in the schema's order, or null when any rule may fail.
function plainEntry(entry: unknown, version: VaultVersion): VaultEntry | null {
  if (!isPlainObject(entry)) return null;
  const { id, title, kind, username, password, website, notes, favorite, deleted, created, updated } = entry;
  if (typeof id !== 'string' || !isUuid(id) || !isTitle(title)) return null;
  if (!(version >= 4 ? anyKind : baseKinds).includes(kind)) return null;
  if (!isText(username, entryLimits.username) || !isText(password, entryLimits.password)) return null;
  if (!isText(website, entryLimits.website) || !isWebsite(website) || !isText(notes, entryLimits.notes)) return null;
  if (typeof favorite !== 'boolean' || typeof deleted !== 'boolean' || !isTime(created) || !isTime(updated)) return null;
  const plain: VaultEntry = { id, title, kind: kind as VaultEntry['kind'], username, password, website, notes, favorite, deleted, created, updated };
  let members = 11;
  if (version >= 3) {
    if (typeof entry.archived !== 'boolean') return null;
    plain.archived = entry.archived;
    members++;
  }
  if (version >= 4) {
    if (!isPlainObject(entry.fields) || kindProblems(entry).length > 0) return null;
    plain.fields = entry.fields as Record<string, string>;
    members++;
  }
  if (version >= 5 && entry.passwordHistory !== undefined) {
    const history = plainHistory(entry.passwordHistory);
    if (history === null || (history.length > 0 && kind !== 'login')) return null;
    plain.passwordHistory = history;
    members++;
  }
  if (version >= 6) {
    const { totp, customFields, tags } = entry;
    if (totp !== undefined) {
      if (kind !== 'login' || !isTotpUri(totp)) return null;
      plain.totp = totp;
      members++;
    }
    if (customFields !== undefined) {
      if (!isCustomFieldList(customFields)) return null;
      plain.customFields = customFields;
      members++;
    }
    if (tags !== undefined) {
      if (!isTagList(tags)) return null;
      plain.tags = tags;
      members++;
    }
  }
  return memberCount(entry) === members ? plain : null;
}

function plainSecurity(value: unknown): SecurityPreferences | null {
  if (!isPlainObject(value) || memberCount(value) !== 7) return null;
  const { idleSeconds, lockOnHide, lockOnBlur, clipboardSeconds, clearClipboardOnLock, remaskSeconds, hideUsernames } = value;
  if (
    !(idleSecondsOptions as readonly unknown[]).includes(idleSeconds) ||
    !(clipboardSecondsOptions as readonly unknown[]).includes(clipboardSeconds) ||
    !(remaskSecondsOptions as readonly unknown[]).includes(remaskSeconds) ||
    typeof lockOnHide !== 'boolean' ||
    typeof lockOnBlur !== 'boolean' ||
    typeof clearClipboardOnLock !== 'boolean' ||
    typeof hideUsernames !== 'boolean'
  ) {
    return null;
  }
  return {
    idleSeconds: idleSeconds as number,
    lockOnHide,
    lockOnBlur,
    clipboardSeconds: clipboardSeconds as number,
    clearClipboardOnLock,
    remaskSeconds: remaskSeconds as number,
    hideUsernames,
  };
}

function plainPreferences(value: unknown, version: VaultVersion): VaultPreferences | null {
  if (!isPlainObject(value) || !(themes as readonly unknown[]).includes(value.theme)) return null;
  const preferences: VaultPreferences = { theme: value.theme as VaultPreferences['theme'] };
  if (version === 1) return memberCount(value) === 1 ? preferences : null;
  const security = plainSecurity(value.security);
  if (security === null || memberCount(value) !== 2) return null;
  preferences.security = security;
  return preferences;
}

/**
 * The validated document, as the schema of its version would return it, when
 * it surely passes every rule; otherwise null, and the schema decides.
 */
export function plainDocument(value: Record<string, unknown>, version: VaultVersion): VaultDocument | null {
  if (value.version !== version || value.app !== appName || memberCount(value) !== 4) return null;
  const source = value.entries;
  if (!Array.isArray(source) || source.length > entryLimits.entries) return null;
  const preferences = plainPreferences(value.preferences, version);
  if (preferences === null) return null;
  const entries: VaultEntry[] = [];
  const ids = new Set<string>();
  for (let i = 0; i < source.length; i++) {
    const entry: unknown = source[i];
    // Passed at this version before and frozen since: shared as it is.
    const plain = hasPassed(entry, version) ? (entry as VaultEntry) : plainEntry(entry, version);
    if (plain === null || ids.has(plain.id)) return null;
    ids.add(plain.id);
    entries.push(plain);
  }
  return finish({ version, app: appName, entries, preferences });
}
