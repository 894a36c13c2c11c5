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

export function isCustomField(value: unknown): value is CustomField {
  if (!isPlainObject(value) || memberCount(value) !== 3) return false;
  const { name, value: text, type } = value;
  if (typeof name !== 'string' || name.length > entryLimits.customFieldName || name.trim() === '') return false;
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

// Control characters would make a tag that looks like another one or breaks a line.
const controlCharacter = /\p{Cc}/u;

export function isTag(value: unknown): value is string {
  return (
    typeof value === 'string' &&
    value.length >= 1 &&
    value.length <= entryLimits.tagLength &&
    value.trim() === value &&
    !controlCharacter.test(value)
  );
}

export function isTagList(value: unknown): value is readonly string[] {
  if (!Array.isArray(value) || value.length > entryLimits.tags) return false;
  const seen = new Set<string>();
  for (let i = 0; i < value.length; i++) {
    const tag: unknown = value[i];
    if (!isTag(tag)) return false;
    const key = tagKey(tag);
    if (seen.has(key)) return false;
    seen.add(key);
  }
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
    const tag = given.replace(/\p{Cc}+/gu, ' ').trim();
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
