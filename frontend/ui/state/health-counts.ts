// The health review's groups that need no estimate (old passwords, plain-http
// websites) and the reused count, worked out once per version of the entries.
// The frame makes them in idle time after an unlock or a save, so opening
// Settings on a large vault finds them ready.
import { afterNextPaint, type VaultEntry } from '../../vault/index.ts';
import { datedGroups, whenIdle, type HealthGroups } from '../../vault/health/index.ts';
import { reusedLoginCount } from './reuse.ts';

export interface HealthCounts {
  dated: Pick<HealthGroups, 'old' | 'plainHttp'>;
  reused: number;
}

interface Prepared {
  at: number;
  byChoice: Map<boolean, HealthCounts>;
}

const prepared = new WeakMap<readonly VaultEntry[], Prepared>();
// Passwords turn old as days pass: what was worked out an hour ago is worked out again.
const freshForMs = 3_600_000;

export function healthCounts(entries: readonly VaultEntry[], includeArchived: boolean, now: number): HealthCounts {
  let known = prepared.get(entries);
  if (known === undefined || now - known.at > freshForMs) {
    known = { at: now, byChoice: new Map() };
    prepared.set(entries, known);
  }
  let counts = known.byChoice.get(includeArchived);
  if (counts === undefined) {
    counts = { dated: datedGroups(entries, { includeArchived, now: known.at }), reused: reusedLoginCount(entries, includeArchived) };
    known.byChoice.set(includeArchived, counts);
  }
  return counts;
}

/** Works out the counts Settings opens on, once the page has painted and is idle; returns a cancel. */
export function prepareHealthCounts(entries: readonly VaultEntry[], now: () => number = Date.now): () => void {
  let cancelIdle = () => {};
  const cancelPaint = afterNextPaint(() => (cancelIdle = whenIdle(() => void healthCounts(entries, false, now()))));
  return () => {
    cancelPaint();
    cancelIdle();
  };
}
