// The entry options menu's items for one entry, in menu order.
import type { VaultEntry } from '../../vault/index.ts';
import type { IconName } from '../icons/index.ts';
import { paneTexts as t } from './texts.ts';

export interface MenuItem {
  readonly label: string;
  readonly icon: IconName;
  readonly disabled?: boolean;
  readonly danger?: boolean;
  readonly run: () => void;
}

/** What the menu's items do; the frame's entry commands. */
export interface EntryCommands {
  restore(): void;
  openDelete(): void;
  toggleBookmark(): void;
  edit(): void;
  duplicate(): void;
  toggleArchive(): void;
  copy(value: string, label: string): void;
  moveToTrash(): void;
}

export function entryMenuItems(entry: VaultEntry, commands: EntryCommands): MenuItem[] {
  if (entry.deleted) {
    return [
      { label: t.restoreItem, icon: 'undo', run: () => commands.restore() },
      { label: t.deletePermanently, icon: 'trash', danger: true, run: () => commands.openDelete() },
    ];
  }
  const copy = (label: string, icon: IconName, value: string, as: string): MenuItem => ({
    label,
    icon,
    disabled: value === '',
    run: () => commands.copy(value, as),
  });
  return [
    { label: entry.favorite ? t.removeBookmark : t.addBookmark, icon: 'bookmark', run: () => commands.toggleBookmark() },
    { label: t.editItem, icon: 'pencil', run: () => commands.edit() },
    { label: t.duplicateItem, icon: 'copy', run: () => commands.duplicate() },
    { label: entry.archived ? t.unarchiveItem : t.archiveItem, icon: 'archive', run: () => commands.toggleArchive() },
    ...(entry.kind === 'login'
      ? [
          copy(t.copyUsername, 'copy', entry.username, t.username),
          copy(t.copyPassword, 'key-round', entry.password, t.password),
          copy(t.copyWebsite, 'link', entry.website, t.website),
        ]
      : []),
    { label: t.moveToTrash, icon: 'trash', danger: true, run: () => commands.moveToTrash() },
  ];
}
