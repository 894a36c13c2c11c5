// The vault's tags as the workspace lists them, and the text the searches look in.
import { tagKey, type VaultEntry } from '../../vault/index.ts';
import { titleCollator } from './collators.ts';

export interface TagCount {
  /** As first written in the vault, in document order. */
  readonly tag: string;
  readonly count: number;
}

/** The entry carries the tag, letter case aside. */
export function hasTag(entry: VaultEntry, tag: string): boolean {
  const tags = entry.tags;
  if (tags === undefined) return false;
  const key = tagKey(tag);
  for (let i = 0; i < tags.length; i++) if (tagKey(tags[i]!) === key) return true;
  return false;
}

/** Tags of the entries a tag view shows (neither archived nor in Trash), by name, with how many carry each. */
export function tagCounts(entries: readonly VaultEntry[]): TagCount[] {
  const counts = new Map<string, { tag: string; count: number }>();
  for (const entry of entries) {
    if (entry.tags === undefined || entry.deleted || entry.archived === true) continue;
    for (const tag of entry.tags) {
      const key = tagKey(tag);
      const known = counts.get(key);
      if (known === undefined) counts.set(key, { tag, count: 1 });
      else known.count++;
    }
  }
  const names = titleCollator();
  return [...counts.values()].sort((a, b) => names.compare(a.tag, b.tag) || (a.tag < b.tag ? -1 : 1));
}

/**
 * What the list search and the quick search look in, in lower case: name,
 * username, website, tags and the values of text fields. Hidden fields never:
 * a search would tell what they hold.
 */
export function searchText(entry: VaultEntry): string {
  let text = `${entry.title} ${entry.username} ${entry.website}`;
  const { tags, customFields } = entry;
  if (tags !== undefined) for (let i = 0; i < tags.length; i++) text += ` ${tags[i]!}`;
  if (customFields !== undefined) {
    for (let i = 0; i < customFields.length; i++) {
      const field = customFields[i]!;
      if (field.type === 'text') text += ` ${field.value}`;
    }
  }
  return text.toLowerCase();
}
