// What the list column shows for a category and its entries, apart from the
// rendering: a row's second line, the heading's add button, the empty state.
import { cardSummary, isTableKind, kindLabel, type TableKind, type VaultEntry } from '../../vault/index.ts';
import type { IconName } from '../icons/index.ts';
import type { ViewId } from '../state/index.ts';
import { listTexts as t } from './texts.ts';

/**
 * A row's second line: for a login its username, website or "Login"; for a
 * card its issuer and last four digits; else the kind's label.
 */
export function secondLine(entry: Pick<VaultEntry, 'kind' | 'username' | 'website' | 'fields'>, hideUsernames: boolean): string {
  if (entry.kind === 'card') return cardSummary(entry.fields?.number ?? '') ?? kindLabel(entry.kind);
  if (entry.kind !== 'login') return kindLabel(entry.kind);
  if (!hideUsernames && entry.username !== '') return entry.username;
  return entry.website !== '' ? entry.website : kindLabel('login');
}

/** The kind the heading's add button creates; null in views without one. */
export function addButtonKind(view: ViewId): TableKind | null {
  return isTableKind(view) ? view : null;
}

export interface EmptyList {
  readonly icon: IconName;
  readonly heading: string;
  readonly text: string;
  /** Offers "Add an item". */
  readonly add: boolean;
}

/** The empty state for a category and search text: the first matching case wins. */
export function emptyList(view: ViewId, searchText: string): EmptyList {
  const add = view !== 'trash' && view !== 'archive';
  const icon: IconName = searchText !== '' ? 'search' : view === 'trash' ? 'trash' : 'key-round';
  if (searchText !== '') return { icon, heading: t.noMatchHeading, text: t.noMatchText, add };
  if (view === 'trash') return { icon, heading: t.trashHeading, text: t.trashText, add };
  if (view === 'archive') return { icon, heading: t.archiveHeading, text: t.archiveText, add };
  const kind = addButtonKind(view);
  const text = kind === null ? t.readyText : t.readyKindText(t.kindArticles[kind]);
  return { icon, heading: t.readyHeading, text, add };
}
