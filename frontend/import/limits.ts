import { entryLimits } from '../vault/index.ts';

export const importLimits = Object.freeze({
  /** File size in bytes (32 MiB). */
  bytes: 33_554_432,
  /** Items in one file: what one vault holds. */
  items: entryLimits.entries,
});
