import { describe, expect, test, vi } from 'vitest';
import { newEntryDraft, type VaultEntry } from '../../vault/index.ts';
import { entryMenuItems, type EntryCommands } from './entry-menu.ts';
import { dateText, dateTimeText } from './dates.ts';
import { editorHeading, hintLine } from './entry-pane.ts';

function entry(kind: string | null, change: Partial<VaultEntry> = {}): VaultEntry {
  return { ...newEntryDraft(kind, null, '2025-03-03T09:15:27.481Z').entry, title: 'x', ...change };
}

function commands(): EntryCommands & Record<string, ReturnType<typeof vi.fn>> {
  const names = ['restore', 'openDelete', 'toggleBookmark', 'edit', 'duplicate', 'toggleArchive', 'copy', 'moveToTrash'];
  return Object.fromEntries(names.map((name) => [name, vi.fn()])) as never;
}

// [label, icon, disabled, danger] per item, then what running it calls.
describe('entry options menu items', () => {
  test.each<[string, VaultEntry, [string, string, boolean, boolean, string, unknown[]][]]>([
    [
      'an entry in Trash',
      entry(null, { deleted: true, archived: true, favorite: true }),
      [
        ['Restore item', 'undo', false, false, 'restore', []],
        ['Delete permanently', 'trash', false, true, 'openDelete', []],
      ],
    ],
    [
      'a login with username and password, no website',
      entry(null, { username: 'ann', password: 'pw' }),
      [
        ['Add bookmark', 'bookmark', false, false, 'toggleBookmark', []],
        ['Edit item', 'pencil', false, false, 'edit', []],
        ['Duplicate item', 'copy', false, false, 'duplicate', []],
        ['Archive item', 'archive', false, false, 'toggleArchive', []],
        ['Copy username', 'copy', false, false, 'copy', ['ann', 'Username']],
        ['Copy password', 'key-round', false, false, 'copy', ['pw', 'Password']],
        ['Copy website', 'link', true, false, 'copy', ['', 'Website']],
        ['Move to Trash', 'trash', false, true, 'moveToTrash', []],
      ],
    ],
    [
      'a bookmarked, archived card',
      entry('card', { favorite: true, archived: true }),
      [
        ['Remove bookmark', 'bookmark', false, false, 'toggleBookmark', []],
        ['Edit item', 'pencil', false, false, 'edit', []],
        ['Duplicate item', 'copy', false, false, 'duplicate', []],
        ['Unarchive item', 'archive', false, false, 'toggleArchive', []],
        ['Move to Trash', 'trash', false, true, 'moveToTrash', []],
      ],
    ],
  ])('%s', (_, subject, expected) => {
    const items = entryMenuItems(subject, commands());
    expect(items.map((item) => [item.label, item.icon, item.disabled === true, item.danger === true])).toEqual(
      expected.map(([label, icon, disabled, danger]) => [label, icon, disabled, danger]),
    );
    items.forEach((item, index) => {
      const spy = commands();
      entryMenuItems(subject, spy)[index]!.run();
      const [, , , , name, args] = expected[index]!;
      expect(spy[name]).toHaveBeenCalledWith(...args);
    });
  });
});

describe('hint line and editor heading', () => {
  test.each([
    [entry(null), 'Login · Updated '],
    [entry('ssh', { archived: true }), 'SSH key · Archived · Updated '],
    [entry('card', { archived: true, deleted: true }), 'Card · Updated '],
  ])('%#: %s', (subject, prefix) => {
    expect(hintLine(subject)).toBe(prefix + dateText(subject.updated));
  });

  test('a date is its day in the local time zone, written as the history writes the day of a time', () => {
    const late = new Date(2025, 2, 3, 23, 30).toISOString();
    expect([dateText(late), dateTimeText(late).startsWith(`${dateText(late)}, `), dateText('not a time')]).toEqual(['Mar 3, 2025', true, '']);
  });

  test.each([
    ['login', true, 'Edit item'],
    ['login', false, 'New item'],
    ['note', false, 'New secure note'],
    ['card', false, 'New card'],
    ['ssh', false, 'New SSH key'],
    ['ssh', true, 'Edit item'],
  ] as const)('%s with baseline %s: %s', (kind, existing, heading) => {
    expect(editorHeading(kind, existing)).toBe(heading);
  });
});
