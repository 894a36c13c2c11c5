// What the entry pane writes around the entry: its hint line and the editor's heading.
import { kindLabel, type EntryKind, type VaultEntry } from '../../vault/index.ts';
import { dateText } from './dates.ts';
import { paneTexts as t } from './texts.ts';

/** Kind, archive mark and the date of the last change. */
export function hintLine(entry: VaultEntry): string {
  const archived = entry.archived === true && !entry.deleted ? t.archived : '';
  return `${kindLabel(entry.kind)}${archived}${t.updated}${dateText(entry.updated)}`;
}

/** The details' accessible name: "Mail, login", and "Mail, login, saved" right after a save. */
export function detailsName(entry: VaultEntry, saved: boolean): string {
  return t.detailsOf(entry.title, kindLabel(entry.kind), saved);
}

export function editorHeading(kind: EntryKind, hasBaseline: boolean): string {
  if (hasBaseline) return t.editItem;
  return kind === 'login' ? t.newItem : t.newKind(kindLabel(kind));
}
