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

/** Items read between two pauses. */
export const itemsPerSlice = 250;

export function slicer(pause: () => Promise<void>, progress: (done: number, total: number) => void = () => {}): Slicer {
  return {
    pause,
    checkCount(count) {
      if (count === 0) fail('noItems');
      if (count > importLimits.items) fail('tooManyItems', count);
    },
    async map(items, read) {
      const out = [];
      for (let i = 0; i < items.length; i++) {
        if (i > 0 && i % itemsPerSlice === 0) {
          progress(i, items.length);
          await pause();
        }
        out.push(read(items[i]!, i));
      }
      progress(items.length, items.length);
      return out;
    },
  };
}
