import { describe, expect, test } from 'vitest';
import { firstEnabled, lastEnabled, stepEnabled } from './menu-navigation.ts';

// o: enabled, x: disabled
const items = (pattern: string) => [...pattern].map((c) => c === 'x');

describe('moving over enabled items only', () => {
  test.each([
    ['oxo', 0, 1, 2],
    ['oxo', 2, 1, 0],
    ['oxo', 0, -1, 2],
    ['xoxox', 1, 1, 3],
    ['xoxox', 3, 1, 1],
    ['xoxox', 1, -1, 3],
    ['oxx', 0, 1, 0],
    ['xxx', 0, 1, -1],
    ['xoo', -1, 1, 1],
    ['oox', -1, -1, 1],
  ] as const)('%s from %i by %i goes to %i', (pattern, from, step, expected) => {
    expect(stepEnabled(items(pattern), from, step)).toBe(expected);
  });

  test.each([
    ['xoox', 1, 2],
    ['o', 0, 0],
    ['xx', -1, -1],
    ['', -1, -1],
  ])('%s: first %i, last %i', (pattern, first, last) => {
    expect([firstEnabled(items(pattern)), lastEnabled(items(pattern))]).toEqual([first, last]);
  });
});
