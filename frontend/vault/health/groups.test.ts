import { describe, expect, test } from 'vitest';
import { entryOf } from '../test-fixtures.ts';
import type { VaultEntry } from '../types.ts';
import { groupHealth, isOldPassword, isPlainHttp, oldBefore } from './index.ts';
import type { Estimate, StrengthScore } from './strength.ts';

const now = Date.parse('2026-06-01T12:00:00.000Z');
const daysAgo = (days: number) => new Date(now - days * 86_400_000).toISOString();

const login = (title: string, extra: Partial<VaultEntry> = {}) =>
  entryOf(5, 'login', { title, password: `${title}-password`, updated: daysAgo(10), ...extra });

// Scores by password, as the estimator would have left them.
function estimatesOf(scores: Record<string, StrengthScore>): (password: string) => Estimate | undefined {
  return (password) => (password in scores ? { score: scores[password]!, warning: '' } : undefined);
}

const titles = (entries: VaultEntry[]) => entries.map((entry) => entry.title);

describe('the health groups, in the vault’s order', () => {
  const entries = [
    login('very weak', { password: 'p0' }),
    login('weak', { password: 'p1' }),
    login('fair', { password: 'p2' }),
    login('strong', { password: 'p4', website: 'https://bank.example' }),
    login('not estimated', { password: 'later' }),
    login('no password', { password: '', website: 'http://router.local', updated: daysAgo(900) }),
    login('plain http', { password: 'p4', website: 'HTTP://Printer.local/admin' }),
    login('archived weak', { password: 'p0', archived: true, website: 'http://old.example' }),
    login('in trash', { password: 'p0', deleted: true, website: 'http://gone.example', updated: daysAgo(900) }),
    entryOf(5, 'note', { title: 'a note', password: 'p0', website: 'http://note.example', updated: daysAgo(900) }),
    login('old', { password: 'p4', updated: daysAgo(366) }),
    login('a year exactly', { password: 'p4', updated: daysAgo(365) }),
    // The history says when the current password was set; `updated` moved with a later edit.
    login('old behind an edit', { password: 'p4', updated: daysAgo(1), passwordHistory: [{ password: 'before', at: daysAgo(400) }] }),
    login('changed lately', { password: 'p4', updated: daysAgo(800), passwordHistory: [{ password: 'before', at: daysAgo(30) }] }),
  ];
  const estimateOf = estimatesOf({ p0: 0, p1: 1, p2: 2, p4: 4 });

  test.each([
    [
      'active logins only',
      false,
      {
        weak: ['very weak', 'weak'],
        old: ['old', 'old behind an edit'],
        plainHttp: ['no password', 'plain http'],
        unestimated: 1,
      },
    ],
    [
      'archived logins join when asked',
      true,
      {
        weak: ['very weak', 'weak', 'archived weak'],
        old: ['old', 'old behind an edit'],
        plainHttp: ['no password', 'plain http', 'archived weak'],
        unestimated: 1,
      },
    ],
  ])('%s; Trash, other kinds and empty passwords never count as weak or old', (_, includeArchived, expected) => {
    const groups = groupHealth(entries, { includeArchived, now, estimateOf });
    expect({
      weak: titles(groups.weak),
      old: titles(groups.old),
      plainHttp: titles(groups.plainHttp),
      unestimated: groups.unestimated,
    }).toEqual(expected);
  });

});

describe('the rules one by one', () => {
  test.each([
    ['http://example.com', true],
    ['HTTP://example.com', true],
    ['https://example.com', false],
    ['example.com', false],
    ['ftp://example.com', false],
    [' http://example.com', false],
    ['http:example.com', false],
    ['', false],
  ])('website %j uses plain http: %s', (website, expected) => {
    expect(isPlainHttp(website)).toBe(expected);
  });

  test.each([
    ['changed 366 days ago', { updated: daysAgo(366) }, true],
    ['changed 365 days ago', { updated: daysAgo(365) }, false],
    ['changed 365 days and a second ago, without a fraction', { updated: new Date(now - 365 * 86_400_000 - 1000).toISOString().replace('.000', '') }, true],
    ['changed 364 days ago, without a fraction', { updated: daysAgo(364).replace('.000', '') }, false],
    ['edited lately, password from 400 days ago', { updated: daysAgo(2), passwordHistory: [{ password: 'x', at: daysAgo(400) }] }, true],
    ['no password', { password: '', updated: daysAgo(900) }, false],
  ] as const)('%s: old %s', (_, change, expected) => {
    expect(isOldPassword(login('entry', change as Partial<VaultEntry>), oldBefore(now))).toBe(expected);
  });
});
