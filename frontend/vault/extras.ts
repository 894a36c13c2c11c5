// Custom fields and tags: the rules every entry's lists must pass, and the
// forms the editor and imports bring them into.
import { isPlainObject } from './formats.ts';
import { customFieldTypes, entryLimits } from './limits.ts';
import type { CustomField } from './types.ts';

const booleanValues: readonly unknown[] = Object.freeze(['true', 'false']);
const types: readonly unknown[] = customFieldTypes;

// Enumerable members, inherited ones included, as the schema counts them.
function memberCount(value: object): number {
  let count = 0;
  for (const _ in value) count++;
  return count;
}

// Tested rather than trimmed, so a check allocates nothing; \s is what trim removes.
const visible = /\S/;

export function isCustomField(value: unknown): value is CustomField {
  if (!isPlainObject(value) || memberCount(value) !== 3) return false;
  const { name, value: text, type } = value;
  if (typeof name !== 'string' || name.length > entryLimits.customFieldName || !visible.test(name)) return false;
  if (typeof text !== 'string' || text.length > entryLimits.customFieldValue || !types.includes(type)) return false;
  // A checkbox holds one of two texts, so every reader agrees on what it says.
  return type !== 'boolean' || booleanValues.includes(text);
}

export function isCustomFieldList(value: unknown): value is readonly CustomField[] {
  if (!Array.isArray(value) || value.length > entryLimits.customFields) return false;
  for (let i = 0; i < value.length; i++) if (!isCustomField(value[i])) return false;
  return true;
}

/** What tags are told apart by: letter case does not count. */
export function tagKey(tag: string): string {
  return tag.toLowerCase();
}

// Trimmed (no white space at either end, as trim removes it) and without
// control characters (Unicode's Cc, all of them), which would make a tag that
// looks like another one or breaks a line.
const untidyTag = /^\s|\s$|[\u0000-\u001f\u007f-\u009f]/;

export function isTag(value: unknown): value is string {
  return typeof value === 'string' && value.length >= 1 && value.length <= entryLimits.tagLength && !untidyTag.test(value);
}

export function isTagList(value: unknown): value is readonly string[] {
  if (!Array.isArray(value) || value.length > entryLimits.tags) return false;
  for (let i = 0; i < value.length; i++) if (!isTag(value[i])) return false;
  // At most 20: comparing pairs is cheaper than a set for every entry. (Lower
  // case may change a text's length, so lengths alone tell nothing.)
  if (value.length < 2) return true;
  const keys = value.map((tag: string) => tagKey(tag));
  for (let i = 1; i < keys.length; i++) if (keys.indexOf(keys[i]!) < i) return false;
  return true;
}

/**
 * Tags as given, trimmed, without empty ones, each kept once (the first
 * spelling wins), in order. Length and count limits are left to the rules.
 */
export function normaliseTags(tags: Iterable<string>): string[] {
  const kept: string[] = [];
  const seen = new Set<string>();
  for (const given of tags) {
    const tag = given.replace(/[\u0000-\u001f\u007f-\u009f]+/g, ' ').trim();
    const key = tagKey(tag);
    if (tag === '' || seen.has(key)) continue;
    seen.add(key);
    kept.push(tag);
  }
  return kept;
}

/** Comma-separated tags, as the editor's tag box takes them. */
export function tagsFromText(text: string): string[] {
  return normaliseTags(text.split(','));
}
