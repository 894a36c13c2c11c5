// The rail's categories, in rail order. The table kinds take their plural
// labels and icons from the vault's entry-kinds table, in its order.
import { entryKinds, type TableKind } from '../../vault/index.ts';
import type { IconName } from '../icons/index.ts';

export type ViewId = 'all' | 'favorites' | 'login' | TableKind | 'archive' | 'trash';

export interface Category {
  readonly id: ViewId;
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

export function categoryLabel(view: ViewId): string {
  return categories.find((category) => category.id === view)?.label ?? '';
}

export function isViewId(value: unknown): value is ViewId {
  return categories.some((category) => category.id === value);
}
