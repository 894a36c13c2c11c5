// The rail's categories, in rail order. The table kinds take their plural
// labels and icons from the vault's entry-kinds table, in its order.
import { entryKinds, tagKey, type TableKind } from '../../vault/index.ts';
import type { IconName } from '../icons/index.ts';

export type CategoryId = 'all' | 'favorites' | 'login' | TableKind | 'archive' | 'trash';

/** A view of the active entries that carry one tag, written as the tag is. */
export type TagView = `tag:${string}`;

export type ViewId = CategoryId | TagView;

export interface Category {
  readonly id: CategoryId;
  readonly label: string;
  readonly icon: IconName;
}

export const categories: readonly Category[] = Object.freeze(
  [
    { id: 'all', label: 'All items', icon: 'key-round' },
    { id: 'favorites', label: 'Bookmarks', icon: 'bookmark' },
    { id: 'login', label: 'Logins', icon: 'login' },
    ...entryKinds.map((kind) => ({ id: kind.key, label: kind.plural, icon: kind.icon })),
    { id: 'archive', label: 'Archive', icon: 'archive' },
    { id: 'trash', label: 'Trash', icon: 'trash' },
  ].map((category) => Object.freeze(category as Category)),
);

const tagPrefix = 'tag:';

export function tagView(tag: string): TagView {
  return `${tagPrefix}${tag}`;
}

/** The tag of a tag view; null for a category. */
export function viewTag(view: ViewId): string | null {
  return view.startsWith(tagPrefix) ? view.slice(tagPrefix.length) : null;
}

/** The two views show the same entries: tags compare case aside. */
export function sameView(a: ViewId, b: ViewId): boolean {
  const tag = viewTag(a);
  const other = viewTag(b);
  return tag === null || other === null ? a === b : tagKey(tag) === tagKey(other);
}

export function categoryLabel(view: ViewId): string {
  const tag = viewTag(view);
  if (tag !== null) return `Tag: ${tag}`;
  return categories.find((category) => category.id === view)?.label ?? '';
}

export function isViewId(value: unknown): value is ViewId {
  return (typeof value === 'string' && value.startsWith(tagPrefix)) || categories.some((category) => category.id === value);
}
