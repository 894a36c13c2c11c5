// The document rules as one schema per version, built once at load. Members are
// single checks rather than pipes of actions, and the rules across members run
// once per document rather than once per entry: a full vault passes some
// 150,000 member checks per validation, and every extra step per member shows.
//
// A validated document is deeply frozen, so it stays as it was checked. Its
// entries are then known to pass at its version, and the next document of that
// version, which shares all but the changed entries, checks only the new ones
// (plus the rules across entries): a save checks one entry, not ten thousand.
import * as v from 'valibot';
import { isCustomFieldList, isTagList } from './extras.ts';
import { isPlainObject, isTimestamp, isUuid, isWebsite } from './formats.ts';
import { allEntryKinds, isTableKind, kindFields } from './kinds.ts';
import { clipboardSecondsOptions, idleSecondsOptions, remaskSecondsOptions, themes } from './preferences.ts';
import { appName } from './app.ts';
import { entryLimits } from './limits.ts';
import { ruleToken, type BrokenRule, type DocumentObject, type DocumentRule } from './rules.ts';
import { isTotpUri } from './totp.ts';
import type { CustomField, EntryKind, PasswordHistoryItem, VaultDocument, VaultVersion } from './types.ts';

export { appName, entryLimits };

type ObjectIssue = v.StrictObjectIssue | v.BaseIssue<unknown>;

/** The token of a rule without details, as the schemas' messages carry it. */
const rule = (code: DocumentRule): string => ruleToken({ rule: code });
const limited = (code: DocumentRule, limit: number): string => ruleToken({ rule: code, limit });

// Names the member at fault; the value itself is never kept, it may be secret.
function objectMessage(object: DocumentObject) {
  return (issue: ObjectIssue): string => {
    const member = String(issue.path?.at(-1)?.key);
    if (issue.expected === 'never') return ruleToken({ rule: 'unexpected-member', object, member });
    if (issue.expected?.startsWith('"')) return ruleToken({ rule: 'missing-member', object, member });
    return ruleToken({ rule: 'invalid-object', object });
  };
}

const text = (max: number, message: string) =>
  v.custom<string>((value) => typeof value === 'string' && value.length <= max, message);

const timestamp = v.custom<string>((value) => typeof value === 'string' && isTimestamp(value), rule('timestamp'));

const flag = v.boolean(rule('flag'));

export function isTitle(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const length = value.trim().length;
  return length >= 1 && length <= entryLimits.title;
}

// Members in the order the validated document carries them.
const entryHead = {
  id: v.custom<string>((value) => typeof value === 'string' && isUuid(value), rule('id')),
  // Trimmed once the whole document has passed (finish below).
  title: v.custom<string>(isTitle, limited('title', entryLimits.title)),
};

const entryTail = {
  username: text(entryLimits.username, limited('username', entryLimits.username)),
  password: text(entryLimits.password, limited('password', entryLimits.password)),
  website: v.custom<string>(
    (value) => typeof value === 'string' && value.length <= entryLimits.website && isWebsite(value),
    (issue) =>
      typeof issue.input === 'string' && issue.input.length > entryLimits.website
        ? limited('website-length', entryLimits.website)
        : rule('website'),
  ),
  notes: text(entryLimits.notes, limited('notes', entryLimits.notes)),
  favorite: flag,
  deleted: flag,
  created: timestamp,
  updated: timestamp,
};

// Keys and values are checked against the entry's kind by the document rules.
const fields = v.custom<Record<string, string>>(isPlainObject, rule('fields'));

const historyItem = v.strictObject(
  {
    password: v.custom<string>(
      (value) => typeof value === 'string' && value.length >= 1 && value.length <= entryLimits.historyPassword,
      rule('history'),
    ),
    at: v.custom<string>((value) => typeof value === 'string' && isTimestamp(value), rule('history')),
  },
  rule('history'),
);

// The list length is a document rule too.
const passwordHistory = v.exactOptional(v.array(historyItem, rule('history')));

// Version 6: each optional, and present only when it holds something. The
// lists are checked whole and copied by finish, like `fields`.
const extras = {
  totp: v.exactOptional(v.custom<string>(isTotpUri, rule('totp'))),
  customFields: v.exactOptional(v.custom<readonly CustomField[]>(isCustomFieldList, rule('custom-fields'))),
  tags: v.exactOptional(v.custom<readonly string[]>(isTagList, rule('tags'))),
};

function entrySchema(version: VaultVersion) {
  const kind = v.picklist(version >= 4 ? allEntryKinds : (['login', 'note'] as const), rule('kind'));
  const members = { ...entryHead, kind, ...entryTail };
  const entryMessage = objectMessage('entry');
  if (version < 3) return v.strictObject(members, entryMessage);
  if (version === 3) return v.strictObject({ ...members, archived: flag }, entryMessage);
  if (version === 4) return v.strictObject({ ...members, archived: flag, fields }, entryMessage);
  if (version === 5) return v.strictObject({ ...members, archived: flag, fields, passwordHistory }, entryMessage);
  return v.strictObject({ ...members, archived: flag, fields, passwordHistory, ...extras }, entryMessage);
}

// Entries of validated documents, with the version they passed at. Every one
// is frozen, so the record can never go stale.
const passedEntries = new WeakMap<object, VaultVersion>();

export function hasPassed(entry: unknown, version: VaultVersion): boolean {
  return typeof entry === 'object' && entry !== null && passedEntries.get(entry) === version;
}

/** An entry that passed at this version before goes through as it is, shared. */
function entryItem(version: VaultVersion) {
  const schema = entrySchema(version);
  const passed = v.any();
  return v.lazy((entry) => (hasPassed(entry, version) ? passed : schema));
}

export const securitySchema = v.strictObject(
  {
    idleSeconds: v.picklist(idleSecondsOptions, rule('security')),
    lockOnHide: v.boolean(rule('security')),
    lockOnBlur: v.boolean(rule('security')),
    clipboardSeconds: v.picklist(clipboardSecondsOptions, rule('security')),
    clearClipboardOnLock: v.boolean(rule('security')),
    remaskSeconds: v.picklist(remaskSecondsOptions, rule('security')),
    hideUsernames: v.boolean(rule('security')),
  },
  objectMessage('security'),
);

/** Broken kind rules of one entry: field keys and limits, and no login members on a table kind. */
const noProblems: readonly BrokenRule[] = Object.freeze([]);

function hasOwnMembers(value: Record<string, unknown>): boolean {
  for (const key in value) if (Object.hasOwn(value, key)) return true;
  return false;
}

export function kindProblems(entry: Record<string, unknown>): readonly BrokenRule[] {
  const kind = entry.kind;
  // The common case, a login or note without fields, allocates nothing.
  if ((kind === 'login' || kind === 'note') && isPlainObject(entry.fields) && !hasOwnMembers(entry.fields)) {
    return noProblems;
  }
  const problems: BrokenRule[] = [];
  if (typeof kind !== 'string' || !allEntryKinds.includes(kind as never)) return problems;
  const specs = kindFields(kind);
  const values = entry.fields;
  if (isPlainObject(values)) {
    let known = 0;
    for (const spec of specs) {
      const present = Object.hasOwn(values, spec.key);
      if (present) known++;
      const value = present ? values[spec.key] : undefined;
      if (typeof value !== 'string' || value.length > spec.max) problems.push({ rule: 'field', kind: kind as EntryKind, field: spec.key, limit: spec.max });
    }
    if (known !== specs.length || known !== Object.keys(values).length) problems.unshift({ rule: 'fields' });
  }
  if (isTableKind(kind) && (entry.username !== '' || entry.password !== '' || entry.website !== '')) {
    problems.push({ rule: 'login-fields' });
  }
  return problems;
}

// From version 5 the kind rules, a history only on logins and its length limit
// report as one history failure.
function historyProblem(entry: Record<string, unknown>): boolean {
  const history = entry.passwordHistory;
  if (Array.isArray(history) && (history.length > entryLimits.historyItems || (history.length > 0 && entry.kind !== 'login'))) {
    return true;
  }
  return kindProblems(entry).length > 0;
}

type Report = (broken: BrokenRule, index?: number) => void;

// Runs even when single members failed already, so that one pass reports every
// broken rule; values may therefore be of any shape here.
function documentRules(version: VaultVersion, document: unknown, report: Report): void {
  const entries = isPlainObject(document) ? document.entries : undefined;
  if (!Array.isArray(entries)) return;
  if (entries.length > entryLimits.entries) report({ rule: 'too-many-entries', limit: entryLimits.entries });
  const seen = new Set<string>();
  let duplicate = false;
  for (let index = 0; index < entries.length; index++) {
    const entry: unknown = entries[index];
    if (!isPlainObject(entry)) continue;
    if (!hasPassed(entry, version)) {
      if (version === 4) for (const broken of kindProblems(entry)) report(broken, index);
      if (version >= 5 && historyProblem(entry)) report({ rule: 'history' }, index);
      if (version >= 6 && entry.totp !== undefined && entry.kind !== 'login') report({ rule: 'totp-kind' }, index);
    }
    if (typeof entry.id === 'string') {
      // Compared as stored, as every lookup of an entry by its id compares.
      if (seen.has(entry.id)) duplicate = true;
      seen.add(entry.id);
    }
  }
  if (duplicate) report({ rule: 'duplicates' });
}

// Shared by every entry without fields or without history, most of a vault's
// entries: JavaScriptCore is slow to freeze, some 10 ms for 10,000 of each.
const noFields: Record<string, string> = Object.freeze({});

// Members in one order, as snapshots compare texts.
function frozenFields(list: readonly CustomField[]): readonly CustomField[] {
  return Object.freeze(list.map(({ name, value, type }) => Object.freeze({ name, value, type })));
}
export const noHistory: PasswordHistoryItem[] = Object.freeze([]) as unknown as PasswordHistoryItem[];

// Only for a document that passed: trims the titles of its new entries, copies
// their `fields` and lists, the members the schema passes through by reference, and
// freezes everything the schema built.
export function finish(document: VaultDocument): VaultDocument {
  const version = document.version;
  for (const entry of document.entries) {
    if (passedEntries.has(entry)) continue;
    entry.title = entry.title.trim();
    if (entry.fields !== undefined) entry.fields = hasOwnMembers(entry.fields) ? Object.freeze({ ...entry.fields }) : noFields;
    if (entry.passwordHistory?.length === 0) entry.passwordHistory = noHistory;
    else if (entry.passwordHistory !== undefined) {
      for (const item of entry.passwordHistory) Object.freeze(item);
      Object.freeze(entry.passwordHistory);
    }
    if (entry.customFields !== undefined) entry.customFields = frozenFields(entry.customFields);
    if (entry.tags !== undefined) entry.tags = Object.freeze([...entry.tags]);
    passedEntries.set(Object.freeze(entry), version);
  }
  Object.freeze(document.entries);
  if (document.preferences.security !== undefined) Object.freeze(document.preferences.security);
  Object.freeze(document.preferences);
  return Object.freeze(document);
}

function documentSchema(version: VaultVersion) {
  const theme = v.picklist(themes, rule('theme'));
  const preferences =
    version === 1
      ? v.strictObject({ theme }, objectMessage('preferences'))
      : v.strictObject({ theme, security: securitySchema }, objectMessage('preferences'));
  const document = v.strictObject(
    {
      version: v.literal(version, rule('version')),
      app: v.literal(appName, rule('app')),
      entries: v.array(entryItem(version), rule('entries')),
      preferences,
    },
    objectMessage('document'),
  );
  return v.pipe(
    document,
    v.rawCheck(({ dataset, addIssue }) =>
      documentRules(version, dataset.value, (broken, index) => {
        const message = ruleToken(broken);
        addIssue(
          index === undefined
            ? { message }
            : {
                message,
                path: [
                  { type: 'object', origin: 'value', input: {}, key: 'entries', value: undefined },
                  { type: 'array', origin: 'value', input: [], key: index, value: undefined },
                ],
              },
        );
      }),
    ),
    v.transform((value) => finish(value as VaultDocument)),
  );
}

export const documentSchemas: ReadonlyMap<number, ReturnType<typeof documentSchema>> = new Map(
  ([1, 2, 3, 4, 5, 6] as const).map((version) => [version, documentSchema(version)]),
);
