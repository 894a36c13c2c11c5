import { vi } from 'vitest';

/**
 * Answers the 32-bit draws with the scripted values in order; running out is a
 * test failure. Gives the number of values drawn so far.
 */
export function scriptRandom(values: readonly number[]): () => number {
  let next = 0;
  vi.spyOn(crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
    if (!(array instanceof Uint32Array)) throw new Error('expected 32-bit draws');
    for (let i = 0; i < array.length; i++) {
      if (next >= values.length) throw new Error('scripted random values ran out');
      array[i] = values[next++]!;
    }
    return array;
  });
  return () => next;
}

/** A repeatable stand-in for the platform source, so frequency checks cannot flake. */
export function seedRandom(seed: number) {
  let state = seed >>> 0;
  return vi.spyOn(crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
    const target = array as unknown as Uint32Array;
    for (let i = 0; i < target.length; i++) {
      // mulberry32
      state = (state + 0x6d2b79f5) >>> 0;
      let t = state;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      target[i] = (t ^ (t >>> 14)) >>> 0;
    }
    return array;
  });
}

/** Pearson's chi-square statistic of observed counts against equal expected counts. */
export function chiSquare(counts: readonly number[]): number {
  const total = counts.reduce((sum, count) => sum + count, 0);
  const expected = total / counts.length;
  return counts.reduce((sum, count) => sum + (count - expected) ** 2 / expected, 0);
}
