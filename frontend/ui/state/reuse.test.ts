import { describe, expect, test } from 'vitest';
import type { VaultEntry } from '../../vault/index.ts';
import { findReusedPasswords, reusedLoginCount } from './reuse.ts';
import { testEntry } from './test-entries.ts';

let next = 0;
function login(title: string, password: string, change: Partial<VaultEntry> = {}): VaultEntry {
  next++;
  return testEntry(`00000000-0000-4000-8000-${String(next).padStart(12, '0')}`, { title, password, archived: false, ...change });
}

const titles = (groups: VaultEntry[][]) => groups.map((group) => group.map((entry) => entry.title));

describe('findReusedPasswords', () => {
  const entries = [
    login('zeta', 'pair'),
    login('Bravo', 'triple'),
    login('alpha', 'pair'),
    login('Charlie', 'triple'),
    login('archived', 'pair', { archived: true }),
    login('Able', 'triple'),
    login('in trash', 'triple', { deleted: true }),
    login('empty one', ''),
    login('empty two', ''),
    login('case differs', 'PAIR'),
    login('spaced', 'pair '),
    login('a note', 'pair', { kind: 'note' }),
    login('alone', 'unique'),
  ];

  test.each([
    ['active logins only, largest group first, titles in locale order', false, [['Able', 'Bravo', 'Charlie'], ['alpha', 'zeta']]],
    ['archived logins join their group when asked', true, [['Able', 'Bravo', 'Charlie'], ['alpha', 'archived', 'zeta']]],
  ])('%s', (_, includeArchived, expected) => {
    expect(titles(findReusedPasswords(entries, includeArchived))).toEqual(expected);
    expect(reusedLoginCount(entries, includeArchived)).toBe(expected.flat().length);
  });

  test('equal groups go by their first title; equal titles by id', () => {
    const groups = findReusedPasswords(
      [login('Mango', 'm'), login('kiwi', 'k'), login('Mango', 'k'), login('apple', 'm'), login('Kiwi', 'x'), login('kiwi', 'x')],
      false,
    );
    // "kiwi" and "Kiwi" compare equal: the earlier id leads, within a group and between groups.
    expect(titles(groups)).toEqual([['apple', 'Mango'], ['kiwi', 'Mango'], ['Kiwi', 'kiwi']]);
  });

  test('no repeated password: no groups', () => {
    expect(findReusedPasswords([login('one', 'a'), login('two', 'b')], true)).toEqual([]);
  });
});
