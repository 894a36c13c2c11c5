import { describe, expect, test } from 'vitest';
import type { VaultEntry } from '../../vault/index.ts';
import {
  activeResultId,
  emptyReason,
  quickSearchResults,
  resultDetail,
  resultIcon,
  resultWindow,
  scrollToShow,
  stepActive,
  trappedFocus,
  type SearchScope,
} from './quick-search.ts';
import { testEntry } from './test-entries.ts';

const entry = testEntry;

const titles = (entries: VaultEntry[]) => entries.map((e) => e.title);

describe('quickSearchResults', () => {
  const vault = [
    entry('b', { title: 'Item 10', kind: 'card', fields: {} }),
    entry('a', { title: 'item 2', username: 'ada@example.com', created: '2030-01-01T00:00:00.000Z' }),
    entry('c', { title: 'Item 2', website: 'https://bank.example' }),
    entry('d', { title: 'Marked', favorite: true, notes: 'secret word' }),
    entry('e', { title: 'Shelved', archived: true, favorite: true }),
    entry('f', { title: 'Binned', deleted: true, archived: true }),
  ];

  test.each([
    ['all', '', ['item 2', 'Item 2', 'Item 10', 'Marked']],
    ['favorites', '', ['Marked']],
    ['archive', '', ['Shelved']],
    ['trash', '', ['Binned']],
    // trimmed, so only spaces keep the whole scope
    ['all', '   ', ['item 2', 'Item 2', 'Item 10', 'Marked']],
    ['all', ' BANK ', ['Item 2']],
    ['all', 'ADA@', ['item 2']],
    // the haystack joins its parts with a space
    ['all', '2 ada', ['item 2']],
    ['all', 'secret', []],
    ['all', 'card', []],
    ['archive', 'marked', []],
  ] as [SearchScope, string, string[]][])('scope %s, query %j', (scope, query, expected) => {
    expect(titles(quickSearchResults(vault, scope, query))).toEqual(expected);
  });

  test('leaves the document order alone', () => {
    const before = titles(vault);
    quickSearchResults(vault, 'all', '');
    expect(titles(vault)).toEqual(before);
  });
});

describe('a result', () => {
  test.each([
    [entry('x', { deleted: true, archived: true, kind: 'card' }), 'trash'],
    [entry('x', { archived: true, kind: 'card' }), 'archive'],
    [entry('x', { kind: 'card' }), 'banknote'],
    [entry('x'), 'key-round'],
    [entry('x', { kind: 'note' }), 'note'],
  ])('%# shows the icon %s', (value, icon) => {
    expect(resultIcon(value)).toBe(icon);
  });

  test.each([
    ['ada', 'https://a.example', false, 'ada'],
    ['ada', 'https://a.example', true, 'https://a.example'],
    ['', 'https://a.example', false, 'https://a.example'],
    ['ada', '', true, ''],
    ['', '', false, ''],
  ])('username %j, website %j, hidden %s: second line %j', (username, website, hidden, expected) => {
    expect(resultDetail(entry('x', { username, website }), hidden)).toBe(expected);
  });
});

test.each([
  ['x', 'trash', 'query'],
  [' ', 'all', 'query'],
  ['', 'trash', 'trash'],
  ['', 'favorites', 'favorites'],
  ['', 'archive', 'none'],
  ['', 'all', 'none'],
] as [string, SearchScope, string][])('the empty state for query %j in %s is %s', (query, scope, reason) => {
  expect(emptyReason(query, scope)).toBe(reason);
});

describe('the active result', () => {
  test.each([
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [0, -1, 1, 0],
    [0, 1, 0, 0],
    [0, -1, 0, 0],
  ] as [number, 1 | -1, number, number][])('from %i by %i among %i goes to %i', (active, delta, count, expected) => {
    expect(stepActive(active, delta, count)).toBe(expected);
  });

  test.each([
    [0, 0, undefined],
    [0, 3, 'vault-result-0'],
    [2, 3, 'vault-result-2'],
    // results shrank under a larger index
    [5, 3, 'vault-result-2'],
  ])('index %i among %i is named %s', (active, count, id) => {
    expect(activeResultId(active, count)).toBe(id);
  });
});

test.each([
  [0, 3, false, null],
  [2, 3, false, 0],
  [0, 3, true, 2],
  [1, 3, true, null],
  [0, 1, false, 0],
  [0, 1, true, 0],
  [-1, 3, false, 0],
  [-1, 3, true, 2],
])('Tab from %i of %i (backwards %s) goes to %s', (current, count, backwards, expected) => {
  expect(trappedFocus(current, count, backwards)).toBe(expected);
});

describe('a long result list', () => {
  const view = { scrollTop: 0, height: 480, rowHeight: 64 };

  test.each([
    ['at the top', view, 10_000, { start: 0, end: 17 }],
    ['scrolled into the middle', { ...view, scrollTop: 64 * 5000 + 10 }, 10_000, { start: 4992, end: 5017 }],
    ['at the end', { ...view, scrollTop: 64 * 9992 }, 10_000, { start: 9984, end: 10_000 }],
    ['after the results shrank below the scroll position', { ...view, scrollTop: 64 * 500 }, 20, { start: 12, end: 20 }],
    ['fewer results than fit', view, 3, { start: 0, end: 3 }],
    ['no results', view, 0, { start: 0, end: 0 }],
  ])('draws a bounded window %s', (_, position, count, expected) => {
    expect(resultWindow(position, count)).toEqual(expected);
  });

  test.each([
    ['in view stays', 3, 0],
    ['below scrolls its bottom edge in', 9999, 64 * 10_000 - 480],
    ['above scrolls its top edge in', 0, 0],
  ])('a row %s', (_, index, expected) => {
    const from = index === 0 ? { ...view, scrollTop: 6400 } : view;
    expect(scrollToShow(from, index)).toBe(expected);
  });

  test('the window around a row scrolled into view contains it', () => {
    for (const index of [0, 7, 8, 500, 9999]) {
      const { start, end } = resultWindow({ ...view, scrollTop: scrollToShow(view, index) }, 10_000);
      expect([start <= index, index < end]).toEqual([true, true]);
    }
  });
});
