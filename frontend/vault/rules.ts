// The document rules by code: a refused document lists each rule it broke with
// the details the words need (the member, the field, the limit); the interface
// words them. Nothing of the refused value itself is kept, it may be secret.
import type { EntryKind } from './types.ts';

export const documentRuleCodes = Object.freeze([
  // The document and its preferences
  'document',
  'version',
  'app',
  'entries',
  'too-many-entries',
  'theme',
  'security',
  // An object with a member it may not have, without one it needs, or not an object
  'unexpected-member',
  'missing-member',
  'invalid-object',
  // An entry's members
  'entry',
  'id',
  'title',
  'kind',
  'username',
  'password',
  'website',
  'website-length',
  'notes',
  'flag',
  'timestamp',
  'fields',
  /** A field of a table kind: its key, and the length it may have. */
  'field',
  'login-fields',
  'history',
  'totp',
  'totp-kind',
  'custom-fields',
  'tags',
  // Across entries
  'duplicates',
] as const);

export type DocumentRule = (typeof documentRuleCodes)[number];

/** The objects whose members are checked as a whole. */
export type DocumentObject = 'document' | 'preferences' | 'security' | 'entry';

/** One broken rule and its details. */
export interface BrokenRule {
  readonly rule: DocumentRule;
  /** unexpected-member, missing-member, invalid-object: the object at fault. */
  readonly object?: DocumentObject;
  /** unexpected-member, missing-member: the member's name. */
  readonly member?: string;
  /** field: the entry's kind and the field's key. */
  readonly kind?: EntryKind;
  readonly field?: string;
  /** The limit a length rule states (characters, or entries). */
  readonly limit?: number;
}

// valibot carries each issue's message as text, so the schemas put a broken
// rule there in JSON and the failure reads it back: only a refused document
// pays for it.
export function ruleToken(broken: BrokenRule): string {
  return JSON.stringify(broken);
}

export function brokenRuleOf(token: string): BrokenRule {
  return JSON.parse(token) as BrokenRule;
}
