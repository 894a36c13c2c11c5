import { describe, expect, test } from 'vitest';
import type { VaultEntry } from '../../vault/index.ts';
import {
  entriesInView,
  listEntries,
  matchingEntries,
  rowInPlaceOf,
  sortEntries,
  tagCounts,
  tagView,
  visibleEntries,
  type ViewId,
} from './index.ts';
import { entriesMatching } from './quick-search.ts';
import { testEntry } from './test-entries.ts';

const entry = testEntry;

const sample = [
  entry('plain', { tags: ['Work'] }),
  entry('bookmarked', { favorite: true }),
  entry('archived', { archived: true, favorite: true, tags: ['work'] }),
  entry('binned', { deleted: true, archived: true, tags: ['Work'] }),
  entry('note', { kind: 'note', tags: ['Home', 'WORK'] }),
  entry('card', { kind: 'card', fields: {} }),
];

describe('entriesInView', () => {
  test.each([
    ['all', ['plain', 'bookmarked', 'note', 'card']],
    ['favorites', ['bookmarked']],
    ['login', ['plain', 'bookmarked']],
    ['card', ['card']],
    ['ssh', []],
    ['archive', ['archived']],
    ['trash', ['binned']],
    // A tag view holds the active entries with the tag, letter case aside.
    [tagView('work'), ['plain', 'note']],
    [tagView('Home'), ['note']],
    [tagView('Travel'), []],
  ] as [ViewId, string[]][])('%s', (view, expected) => {
    expect(entriesInView(sample, view).map((e) => e.id)).toEqual(expected);
  });
});

describe('matchingEntries', () => {
  const entries = [
    entry('a', { title: 'Mail', username: 'alice', website: 'https://example.com/login', notes: 'secret word' }),
    entry('b', { title: 'Bank', username: '' }),
  ];
  test.each([
    ['', ['a', 'b']],
    ['EXAMPLE', ['a']],
    ['ALI', ['a']],
    ['secret', []],
    // Not trimmed: two spaces match only where the username is empty.
    ['  ', ['b']],
  ])('%j', (text, expected) => {
    expect(matchingEntries(entries, text).map((e) => e.id)).toEqual(expected);
  });
});

describe('tags and custom fields in the searches', () => {
  const entries = [
    entry('a', {
      title: 'Mail',
      tags: ['Family'],
      customFields: [
        { name: 'Recovery code', value: 'ZEBRA-42', type: 'hidden' },
        { name: 'Account', value: 'Harbor-7', type: 'text' },
        { name: 'Trusted', value: 'true', type: 'boolean' },
      ],
    }),
    entry('b', { title: 'Bank' }),
  ];
  test.each([
    ['family', ['a']],
    ['harbor-7', ['a']],
    // Hidden values are never searched, nor field names or checkbox values.
    ['zebra', []],
    ['recovery', []],
    ['true', []],
  ])('%j', (text, expected) => {
    expect(matchingEntries(entries, text).map((e) => e.id)).toEqual(expected);
    expect(visibleEntries(entries, 'all', text, 'title').map((e) => e.id)).toEqual(expected);
    expect(entriesMatching(entries, text).map((e) => e.id)).toEqual(expected);
  });

  test('the tag list counts the entries of each tag view, first spelling kept, by name', () => {
    expect(tagCounts(sample)).toEqual([
      { tag: 'Home', count: 1 },
      { tag: 'Work', count: 2 },
    ]);
  });
});

describe('sortEntries', () => {
  const entries = [
    entry('3', { title: 'Item 10', created: '2025-01-03T00:00:00.000Z', updated: '2025-02-01T00:00:00.000Z' }),
    entry('1', { title: 'item 2', created: '2025-01-01T00:00:00.000Z', updated: '2025-03-01T00:00:00.000Z' }),
    entry('2', { title: 'Ítem 2', created: '2025-01-02T00:00:00.000Z', updated: '2025-03-01T00:00:00.000Z' }),
  ];
  test.each([
    ['title', ['1', '2', '3']],
    ['reverse', ['3', '1', '2']],
    ['updated', ['1', '2', '3']],
    ['created', ['3', '2', '1']],
    ['oldest', ['1', '2', '3']],
    ['unknown', ['1', '2', '3']],
  ])('%s', (key, expected) => {
    const before = entries.map((e) => e.id);
    expect(sortEntries(entries, key).map((e) => e.id)).toEqual(expected);
    expect(entries.map((e) => e.id)).toEqual(before);
  });
});

describe('visibleEntries', () => {
  const entries = [
    entry('1', { title: 'Zeta mail', username: 'zed' }),
    entry('2', { title: 'Alpha bank', kind: 'card', fields: {} }),
    entry('3', { title: 'Mail archive', archived: true }),
    entry('4', { title: 'Beta mail', favorite: true }),
  ];
  const ids = (list: readonly VaultEntry[]) => list.map((e) => e.id);

  test.each([
    ['all', '', 'title', ['2', '4', '1']],
    ['all', 'MAIL', 'title', ['4', '1']],
    ['all', 'mail', 'reverse', ['1', '4']],
    ['login', '', 'reverse', ['1', '4']],
    ['archive', 'mail', 'title', ['3']],
    ['favorites', 'zed', 'title', []],
  ] as [ViewId, string, string, string[]][])('%s, %j, %s', (view, text, key, expected) => {
    expect(ids(visibleEntries(entries, view, text, key))).toEqual(expected);
  });

  test('every key lists the entries as the comparison of two entries orders them', () => {
    // Titles alike but for case, accents, spacing or number width; equal titles; equal times.
    const titles = ['item 2', 'Item 10', 'Ítem 2', 'ITEM 02', 'item 2', 'Item 1', 'Zeta', 'zeta', 'Æble', 'ab', '10', '9', 'a-b', 'a b'];
    const tricky = titles.map((title, i) =>
      entry(`${(i * 5) % titles.length}`.padStart(2, '0'), {
        title,
        created: `2025-01-0${1 + (i % 3)}T00:00:00.000Z`,
        updated: `2025-02-0${1 + (i % 2)}T00:00:00.000Z`,
      }),
    );
    for (const key of ['title', 'reverse', 'updated', 'created', 'oldest', 'unknown']) {
      expect([key, ids(visibleEntries([...tricky], 'all', '', key))]).toEqual([key, ids(sortEntries(tricky, key))]);
    }
  });

  test('a replaced document is sorted afresh, under the same key', () => {
    expect(ids(visibleEntries(entries, 'all', '', 'title'))).toEqual(['2', '4', '1']);
    const renamed = entries.map((e) => (e.id === '1' ? { ...e, title: 'Aardvark' } : e));
    expect(ids(visibleEntries(renamed, 'all', '', 'title'))).toEqual(['1', '2', '4']);
    expect(ids(visibleEntries(entries, 'all', '', 'title'))).toEqual(['2', '4', '1']);
  });

  describe('a document that follows another keeps the order a whole sort gives', () => {
    const frozen = (id: string, change: Partial<VaultEntry> = {}) => Object.freeze(entry(id, change));
    const first = Object.freeze([
      frozen('a', { title: 'Mail 10', updated: '2025-01-04T00:00:00.000Z' }),
      frozen('b', { title: 'mail 2', updated: '2025-01-02T00:00:00.000Z' }),
      frozen('c', { title: 'Bank', updated: '2025-01-03T00:00:00.000Z' }),
      frozen('d', { title: 'Zoo', updated: '2025-01-01T00:00:00.000Z' }),
    ]);
    const renamed = frozen('c', { title: 'Yacht', updated: '2025-01-05T00:00:00.000Z' });
    test.each([
      ['an import appends', [...first, frozen('e', { title: 'Mail 3' }), frozen('f', { title: 'Aardvark' })]],
      ['an edit replaces', first.map((e) => (e.id === 'c' ? renamed : e))],
      ['a deletion removes', first.filter((e) => e.id !== 'b')],
      ['a new entry has a title equal to another', [...first, frozen('0', { title: 'mail 2' })]],
    ] as [string, VaultEntry[]][])('%s', (_, next) => {
      for (const key of ['title', 'reverse', 'updated', 'created', 'oldest']) {
        visibleEntries(first, 'all', '', key);
        expect(ids(visibleEntries(next, 'all', '', key))).toEqual(ids(sortEntries(next, key)));
      }
    });

    test('an entry that can change is placed afresh', () => {
      const open = entry('b', { title: 'mail 2' });
      const before = [frozen('a', { title: 'Mail 10' }), open, frozen('c', { title: 'Bank' })];
      expect(ids(visibleEntries(before, 'all', '', 'title'))).toEqual(['c', 'b', 'a']);
      open.title = 'Zulu';
      expect(ids(visibleEntries([...before], 'all', '', 'title'))).toEqual(['c', 'a', 'b']);
    });
  });

  describe('a long list sorted afresh shows its first rows first, in the same order', () => {
    const titles = ['item 2', 'Item 10', 'Ítem 2', 'ITEM 02', 'Zeta', 'zeta', 'Æble', 'ab', '10', '9', 'a-b', 'a b'];
    const long = Array.from({ length: 1500 }, (_, i) =>
      entry(`${(i * 7919) % 1500}`.padStart(4, '0'), {
        title: `${titles[i % titles.length]} ${i % 37}`,
        kind: i % 5 === 0 ? 'note' : 'login',
        favorite: i % 3 === 0,
        deleted: i % 11 === 0,
        created: `2025-01-0${1 + (i % 7)}T00:00:00.000Z`,
        updated: `2025-02-0${1 + (i % 5)}T00:00:00.000Z`,
      }),
    );
    test.each(
      ['title', 'reverse', 'updated', 'oldest', 'unknown'].flatMap((key) => (['all', 'favorites', 'trash'] as ViewId[]).map((view) => [key, view])),
    )('%s in %s', (key, view) => {
      // A list worked out before under another key only: nothing to take the order over from.
      visibleEntries([entry('other')], 'all', '', 'not a key');
      const expected = ids(sortEntries(entriesInView(long, view as ViewId), key));
      const list = listEntries([...long], view as ViewId, '', key);
      expect(list.partial).toBe(true);
      expect(list.count).toBe(expected.length);
      expect(Array.from({ length: Math.min(40, list.count) }, (_, i) => list.at(i)!.id)).toEqual(expected.slice(0, 40));
      expect(list.partial).toBe(true);
      expect(list.at(list.count - 1)!.id).toBe(expected.at(-1));
      const far = expected.length - 2;
      expect(list.indexOf(expected[far]!)).toBe(far);
      expect([list.indexOf('not listed'), list.at(list.count)]).toEqual([-1, undefined]);
      expect(ids(list.entries)).toEqual(expected);
      expect(list.partial).toBe(false);
    });
  });

  test('typing on narrows the matches of the text before, and deleting widens them again', () => {
    const steps: [string, string[]][] = [
      ['m', ['4', '1']],
      ['ma', ['4', '1']],
      ['mai', ['4', '1']],
      ['zmai', []],
      ['mai', ['4', '1']],
      ['a', ['2', '4', '1']],
      ['Beta', ['4']],
    ];
    for (const [text, expected] of steps) expect([text, ids(visibleEntries(entries, 'all', text, 'title'))]).toEqual([text, expected]);
  });

  test('a search finds a text within one entry, never across two, whether it scans the whole list or a few matches of the text before', () => {
    // In title order, each entry's text ending where the next one's begins: "… x.com" then "b mail …".
    const fillers = Array.from({ length: 30 }, (_, i) => entry(`f${i}`, { title: `F ${String(i).padStart(2, '0')}`, website: 'z.org' }));
    const list = [
      entry('1', { title: 'A mail', username: 'ann', website: 'x.com' }),
      entry('2', { title: 'B mail', username: 'bob', website: 'y.com' }),
      ...fillers,
      entry('zero', { title: 'K \u0000 mail' }),
    ];
    const steps: [string, string[]][] = [
      ['x.comb m', []],
      ['z.orgk', []],
      ['mail', ['1', '2', 'zero']],
      // Narrowed to a few matches: each one's own text.
      ['mail ', ['1', '2', 'zero']],
      ['mail a', ['1']],
      ['mail ann x.comb', []],
      ['\u0000', ['zero']],
      ['\u0000 mail', ['zero']],
      ['z.org', fillers.map((e) => e.id)],
      ['z.orgf', []],
    ];
    for (const [text, expected] of steps) expect([text, ids(visibleEntries(list, 'all', text, 'title'))]).toEqual([text, expected]);
  });

  test('a narrowed search starts afresh in another category', () => {
    expect(ids(visibleEntries(entries, 'login', 'mail', 'title'))).toEqual(['4', '1']);
    expect(ids(visibleEntries(entries, 'archive', 'mail', 'title'))).toEqual(['3']);
    expect(ids(visibleEntries(entries, 'archive', 'mail a', 'title'))).toEqual(['3']);
  });

  test('an entry replaced in a new document is searched by its new values', () => {
    expect(ids(visibleEntries(entries, 'all', 'zed', 'title'))).toEqual(['1']);
    const changed = entries.map((e) => (e.id === '1' ? { ...e, username: 'ada' } : e));
    expect(ids(visibleEntries(changed, 'all', 'zed', 'title'))).toEqual([]);
    expect(ids(visibleEntries(changed, 'all', 'ada', 'title'))).toEqual(['1']);
  });
});

describe('rowInPlaceOf', () => {
  const list = (...ids: string[]) => ids.map((id) => ({ id }));
  test.each([
    { case: 'the next row takes a middle row’s place', id: 'b', before: 'abcd', after: 'acd', row: 'c' },
    { case: 'the previous row takes the last row’s place', id: 'd', before: 'abcd', after: 'abc', row: 'c' },
    { case: 'the first row’s place goes to the second', id: 'a', before: 'abcd', after: 'bcd', row: 'b' },
    { case: 'a next row that also left is passed over', id: 'b', before: 'abcd', after: 'ad', row: 'd' },
    { case: 'the order of the earlier list decides, not the new one', id: 'b', before: 'abc', after: 'ca', row: 'c' },
    { case: 'an entry still listed keeps its own row', id: 'b', before: 'abc', after: 'abc', row: 'b' },
    { case: 'nothing is left', id: 'a', before: 'a', after: '', row: '' },
    { case: 'the entry was not listed', id: 'x', before: 'abc', after: 'ab', row: '' },
  ])('$case', ({ id, before, after, row }) => {
    expect(rowInPlaceOf(id, list(...before), list(...after))).toBe(row);
  });
});
