import { afterEach, describe, expect, it, vi } from 'vitest';
import { GeneratorError, randomElement, requireRange, uniformIndex } from './index.ts';
import { uniformIndices } from './random.ts';
import { scriptRandom } from './testing/random-source.ts';

afterEach(() => vi.restoreAllMocks());

describe('uniformIndex', () => {
  it.each([0, -1, 1.5, 2 ** 32 + 1, Number.NaN, Number.POSITIVE_INFINITY, 2 ** 53])('refuses a pool of %s', (n) => {
    expect(() => uniformIndex(n)).toThrow(new Error('Invalid random pool size'));
  });

  // limit = 2^32 − (2^32 mod n); the first value at or above it must be drawn again.
  it.each([
    { n: 1, draws: [0xffffffff], result: 0 },
    { n: 10, draws: [4294967289], result: 9 },
    { n: 10, draws: [4294967290, 4294967295, 13], result: 3 },
    { n: 3, draws: [4294967294], result: 2 },
    { n: 3, draws: [4294967295, 7], result: 1 },
    { n: 2 ** 31 + 1, draws: [2 ** 31 + 1, 2 ** 31], result: 2 ** 31 },
    { n: 2 ** 32, draws: [0xffffffff], result: 0xffffffff },
  ])('maps the draws $draws over $n to $result', ({ n, draws, result }) => {
    const drawn = scriptRandom(draws);
    expect(uniformIndex(n)).toBe(result);
    expect(drawn()).toBe(draws.length);
  });

  it('redraws only the rejected values of a batch, in order', () => {
    const drawn = scriptRandom([4294967290, 5, 4294967295, 4294967295, 7, 8]);
    expect([...uniformIndices(10, 3)]).toEqual([7, 5, 8]);
    expect(drawn()).toBe(6);
  });

  it('checks the pool of a batch too', () => {
    expect(() => uniformIndices(0, 3)).toThrow(new Error('Invalid random pool size'));
  });
});

describe('randomElement', () => {
  it('picks whole code points from a text', () => {
    scriptRandom([1, 2]);
    expect(randomElement('a😀b')).toBe('😀');
    expect(randomElement('a😀b')).toBe('b');
  });

  it('picks from an array', () => {
    scriptRandom([5]);
    expect(randomElement(['x', 'y', 'z'])).toBe('z');
  });
});

describe('requireRange', () => {
  it.each([16, 20, 128])('accepts %s', (value) => {
    expect(() => requireRange(value, { min: 16, max: 128 }, 'characters')).not.toThrow();
  });

  it.each([15, 129, 20.5, undefined, null, Number.NaN, '20', ''])('refuses %s, naming the bounds', (value) => {
    expect(() => requireRange(value, { min: 16, max: 128 }, 'characters')).toThrow(new GeneratorError('out-of-range', { min: 16, max: 128 }, 'characters'));
  });
});
