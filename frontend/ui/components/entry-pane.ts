// What the entry pane writes around the entry: its hint line and the editor's heading.
import { kindLabel, type EntryKind, type VaultEntry } from '../../vault/index.ts';
import { paneTexts as t } from './texts.ts';

/** A date the way sl-SI writes it (d. M. yyyy), in the local time zone, whatever the system locale. */
export function paneDate(timestamp: string): string {
  const date = new Date(timestamp);
  if (Number.isNaN(date.getTime())) return '';
  return `${date.getDate()}. ${date.getMonth() + 1}. ${date.getFullYear()}`;
}

/** Kind, archive mark and the date of the last change. */
export function hintLine(entry: VaultEntry): string {
  const archived = entry.archived === true && !entry.deleted ? t.archived : '';
  return `${kindLabel(entry.kind)}${archived}${t.updated}${paneDate(entry.updated)}`;
}

export function editorHeading(kind: EntryKind, hasBaseline: boolean): string {
  if (hasBaseline) return t.editItem;
  return kind === 'login' ? t.newItem : t.newKind(kindLabel(kind));
}
