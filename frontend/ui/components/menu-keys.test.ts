import { describe, expect, it } from 'vitest';
import { menuMove, menuTarget, type MenuMove } from './menu-keys.ts';

describe('menuMove', () => {
  it.each([
    ['ArrowDown', 'next'],
    ['ArrowUp', 'previous'],
    ['Home', 'first'],
    ['End', 'last'],
    ['Tab', null],
    ['Enter', null],
    ['toString', null],
  ])('%s → %s', (key, move) => {
    expect(menuMove(key)).toBe(move);
  });
});

describe('menuTarget', () => {
  const all = [true, true, true, true, true];
  // The second and the last item disabled, as an entry menu without a website would have.
  const gaps = [true, false, true, true, false];
  it.each<[string, boolean[], number, MenuMove, number]>([
    ['next', all, 1, 'next', 2],
    ['next wraps to the first', all, 4, 'next', 0],
    ['previous', all, 3, 'previous', 2],
    ['previous wraps to the last', all, 0, 'previous', 4],
    ['first', all, 3, 'first', 0],
    ['last', all, 1, 'last', 4],
    ['next from nothing focused', all, -1, 'next', 0],
    ['previous from nothing focused', all, -1, 'previous', 4],
    ['next skips a disabled item', gaps, 0, 'next', 2],
    ['next wraps past a disabled last item', gaps, 3, 'next', 0],
    ['previous wraps past a disabled last item', gaps, 0, 'previous', 3],
    ['last skips a disabled last item', gaps, 0, 'last', 3],
    ['first skips a disabled first item', [false, true, true], 2, 'first', 1],
    ['a single enabled item stays', [false, true, false], 1, 'next', 1],
    ['none enabled', [false, false], 0, 'next', -1],
    ['an empty menu', [], -1, 'last', -1],
  ])('%s', (_, enabled, from, move, expected) => {
    expect(menuTarget(enabled, from, move)).toBe(expected);
  });
});
