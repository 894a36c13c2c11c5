// Long files are read in slices, so the window keeps painting and can show how
// far the reading got.
import { fail } from './failure.ts';
import { importLimits } from './limits.ts';

export interface Slicer {
  /** Lets the page paint and handle input before the next slice. */
  pause: () => Promise<void>;
  /** Refuses a file with no items or more than the vault holds. */
  checkCount: (count: number) => void;
  /** Maps every element, pausing between slices and reporting the count done. */
  map: <T, R>(items: readonly T[], read: (item: T, index: number) => R) => Promise<R[]>;
}

/** How long one slice may hold the page's thread, in milliseconds. */
export const sliceMs = 10;

// Checked against the clock once per this many items, which is cheaper than every item.
const itemsPerCheck = 16;

export function slicer(pause: () => Promise<void>, progress: (done: number, total: number) => void = () => {}): Slicer {
  return {
    pause,
    checkCount(count) {
      if (count === 0) fail('no-items');
      if (count > importLimits.items) fail('too-many-items', count);
    },
    async map(items, read) {
      const out = [];
      let sliceEnd = performance.now() + sliceMs;
      for (let i = 0; i < items.length; i++) {
        if (i > 0 && i % itemsPerCheck === 0 && performance.now() >= sliceEnd) {
          progress(i, items.length);
          await pause();
          sliceEnd = performance.now() + sliceMs;
        }
        out.push(read(items[i]!, i));
      }
      progress(items.length, items.length);
      return out;
    },
  };
}
