const range = 2 ** 32;
// One reusable slot: every draw is a single 32-bit value.
const slot = new Uint32Array(1);

function rejectionLimit(n: number): number {
  if (!Number.isSafeInteger(n) || n < 1 || n > range) throw new Error('Invalid random pool size');
  // Values at or above the largest multiple of n below 2^32 would favour the low residues.
  return range - (range % n);
}

/** A uniformly distributed integer from 0 to n − 1, without modulo bias. */
export function uniformIndex(n: number): number {
  const limit = rejectionLimit(n);
  for (;;) {
    crypto.getRandomValues(slot);
    const value = slot[0]!;
    if (value < limit) return value % n;
  }
}

/**
 * `count` independent results of `uniformIndex(n)`. The draws are fetched in one
 * request because each request to the platform source costs far more than the bits.
 */
export function uniformIndices(n: number, count: number): Uint32Array {
  const limit = rejectionLimit(n);
  const values = new Uint32Array(count);
  if (count > 0) crypto.getRandomValues(values);
  for (let i = 0; i < count; i++) {
    let value = values[i]!;
    while (value >= limit) {
      crypto.getRandomValues(slot);
      value = slot[0]!;
    }
    values[i] = value % n;
  }
  return values;
}

/** One element of an array, or one code point of a text, chosen uniformly. */
export function randomElement(pool: string): string;
export function randomElement<T>(pool: readonly T[]): T;
export function randomElement<T>(pool: string | readonly T[]): string | T {
  const items = typeof pool === 'string' ? Array.from(pool) : pool;
  return items[uniformIndex(items.length)]!;
}
