import * as v from 'valibot';
import { isPlainObject } from './formats.ts';
import { VaultError } from './errors.ts';
import { plainDocument } from './plain-check.ts';
import { brokenRuleOf, type BrokenRule } from './rules.ts';
import { defaultTheme } from './preferences.ts';
import { appName, documentSchemas, securitySchema } from './schema.ts';
import type { SecurityPreferences, VaultDocument, VaultEntry, VaultVersion } from './types.ts';

/** A rule the document broke, with its details, and where. */
export interface ValidationIssue extends BrokenRule {
  /** Where the rule broke, as in `entries[3].fields`; empty for the document itself. */
  readonly path: string;
}

/** One failure for a document (or record) that breaks the rules, listing every broken rule. */
export class VaultValidationError extends VaultError {
  override name = 'VaultValidationError';
  override readonly code = 'validation';
  readonly issues: readonly ValidationIssue[];

  constructor(issues: readonly ValidationIssue[]) {
    super('validation');
    this.issues = Object.freeze([...issues]);
  }
}

function pathText(path: v.IssuePathItem[] | undefined): string {
  let text = '';
  for (const item of path ?? []) {
    const key = item.key;
    text += typeof key === 'number' ? `[${key}]` : text === '' ? String(key) : `.${String(key)}`;
  }
  return text;
}

function failure(issues: readonly v.BaseIssue<unknown>[]): VaultValidationError {
  return new VaultValidationError(issues.map((issue) => ({ path: pathText(issue.path), ...brokenRuleOf(issue.message) })));
}

// What this function returned: deeply frozen, so each still passes as it did.
const validated = new WeakSet<object>();

/**
 * Applies every document rule; returns the validated document, titles trimmed
 * and deeply frozen (changes make a new document). A document this returned
 * before comes back as it is.
 */
export function validateDocument(value: unknown): VaultDocument {
  if (!isPlainObject(value)) throw new VaultValidationError([{ path: '', rule: 'document' }]);
  if (validated.has(value)) return value as unknown as VaultDocument;
  const version = value.version;
  const schema = typeof version === 'number' ? documentSchemas.get(version) : undefined;
  if (schema === undefined) throw new VaultValidationError([{ path: 'version', rule: 'version' }]);
  let document = plainDocument(value, version as VaultVersion);
  if (document === null) {
    const result = v.safeParse(schema, value);
    if (!result.success) throw failure(result.issues);
    document = result.output as VaultDocument;
  }
  validated.add(document);
  return document;
}

/**
 * The document's JSON text, as JSON.stringify writes it. A frozen array sends
 * V8's serialiser down its slow path for the whole text (twice the time on a
 * full vault), so the arrays are given to it as fresh copies; objects frozen
 * stay as they are, and members keep their order.
 */
export function documentJson(document: VaultDocument): string {
  return JSON.stringify({ ...document, entries: document.entries.map(writableEntry) });
}

function writableEntry(entry: VaultEntry): VaultEntry {
  const { passwordHistory, customFields, tags } = entry;
  if (passwordHistory === undefined && customFields === undefined && tags === undefined) return entry;
  const copy = { ...entry };
  if (passwordHistory !== undefined) copy.passwordHistory = [...passwordHistory];
  if (customFields !== undefined) copy.customFields = [...customFields];
  if (tags !== undefined) copy.tags = [...tags];
  return copy;
}

/** Entries written between two pauses of `documentJsonInSlices`. */
const entriesPerSlice = 2500;

/**
 * documentJson's text, written a slice of entries at a time with a pause
 * between: one stringify of a full vault holds the page for tens of milliseconds.
 */
export async function documentJsonInSlices(document: VaultDocument, pause: () => Promise<void>): Promise<string> {
  const entries = document.entries;
  if (entries.length <= entriesPerSlice) return documentJson(document);
  // The document's own members, in their order, around a marker for the entries.
  const frame = JSON.stringify({ ...document, entries: [0] });
  const marker = frame.indexOf('"entries":[0]') + '"entries":['.length;
  const parts: string[] = [];
  for (let start = 0; start < entries.length; start += entriesPerSlice) {
    if (start > 0) await pause();
    const text = JSON.stringify(entries.slice(start, start + entriesPerSlice).map(writableEntry));
    parts.push(text.slice(1, -1));
  }
  return `${frame.slice(0, marker)}${parts.join(',')}${frame.slice(marker + 1)}`;
}

/** The document is one this module returned, so deeply frozen and unchanged since. */
export function isValidatedDocument(value: unknown): value is VaultDocument {
  return typeof value === 'object' && value !== null && validated.has(value);
}

/** Checks a security preferences record on its own, as a change of settings brings it. */
export function validateSecurityPreferences(value: unknown): SecurityPreferences {
  const result = v.safeParse(securitySchema, value);
  if (!result.success) throw failure(result.issues);
  return result.output;
}

export function newDocument(): VaultDocument {
  return { version: 1, app: appName, entries: [], preferences: { theme: defaultTheme } };
}
