// The password health review's grouping rules: which logins count as weak, old
// or on a website without https.
import type { VaultEntry } from '../types.ts';
import { isWeak, type Estimate } from './strength.ts';

/** A password is old when it has not changed for more than this many days. */
export const oldAfterDays = 365;

const dayMs = 86_400_000;

/** Logins the review looks at: never Trash; archived ones only when asked. */
export function reviewedLogins(entries: readonly VaultEntry[], includeArchived: boolean): VaultEntry[] {
  return entries.filter((entry) => entry.kind === 'login' && !entry.deleted && (includeArchived || entry.archived !== true));
}

/** Every password the review may estimate, archived ones included, so ticking the box needs no new run. */
export function passwordsToEstimate(entries: readonly VaultEntry[]): string[] {
  return reviewedLogins(entries, true)
    .map((entry) => entry.password)
    .filter((password) => password !== '');
}

/**
 * When the current password was set: the newest history item records the
 * moment it replaced the one before; without a history, the entry's last change.
 */
export function passwordChangedAt(entry: VaultEntry): string {
  return entry.passwordHistory?.[0]?.at ?? entry.updated;
}

export function isOldPassword(entry: VaultEntry, now: number): boolean {
  const changed = Date.parse(passwordChangedAt(entry));
  return entry.password !== '' && Number.isFinite(changed) && now - changed > oldAfterDays * dayMs;
}

/** A website given with the http scheme (schemes compare case-insensitively). */
export function isPlainHttp(website: string): boolean {
  return /^http:\/\//i.test(website);
}

export interface HealthGroups {
  weak: VaultEntry[];
  old: VaultEntry[];
  plainHttp: VaultEntry[];
  /** Reviewed logins with a password not estimated yet. */
  unestimated: number;
}

export interface HealthOptions {
  includeArchived: boolean;
  now: number;
  estimateOf: (password: string) => Estimate | undefined;
  /** The order of each group's rows. */
  order: (a: VaultEntry, b: VaultEntry) => number;
}

export function groupHealth(entries: readonly VaultEntry[], options: HealthOptions): HealthGroups {
  const groups: HealthGroups = { weak: [], old: [], plainHttp: [], unestimated: 0 };
  for (const entry of reviewedLogins(entries, options.includeArchived)) {
    if (entry.password !== '') {
      const estimate = options.estimateOf(entry.password);
      if (estimate === undefined) groups.unestimated += 1;
      else if (isWeak(estimate)) groups.weak.push(entry);
    }
    if (isOldPassword(entry, options.now)) groups.old.push(entry);
    if (isPlainHttp(entry.website)) groups.plainHttp.push(entry);
  }
  groups.weak.sort(options.order);
  groups.old.sort(options.order);
  groups.plainHttp.sort(options.order);
  return groups;
}
