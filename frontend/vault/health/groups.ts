// The password health review's grouping rules: which logins count as weak, old
// or on a website without https.
import type { VaultEntry } from '../types.ts';
import { isWeak, type Estimate } from './strength.ts';

/** A password is old when it has not changed for more than this many days. */
export const oldAfterDays = 365;

const dayMs = 86_400_000;

/** A login the review looks at: never in Trash; archived only when asked. */
export function isReviewed(entry: VaultEntry, includeArchived: boolean): boolean {
  return entry.kind === 'login' && !entry.deleted && (includeArchived || entry.archived !== true);
}

export function reviewedLogins(entries: readonly VaultEntry[], includeArchived: boolean): VaultEntry[] {
  return entries.filter((entry) => isReviewed(entry, includeArchived));
}

/**
 * When the current password was set: the newest history item records the
 * moment it replaced the one before; without a history, the entry's last change.
 */
export function passwordChangedAt(entry: VaultEntry): string {
  return entry.passwordHistory?.[0]?.at ?? entry.updated;
}

/** The newest change time of a password that is old at `now`, as a timestamp text. */
export function oldBefore(now: number): string {
  return new Date(now - oldAfterDays * dayMs).toISOString();
}

// The vault's timestamps are validated UTC texts of one form, which order as
// text; comparing them so spares a full vault 10,000 date parses.
export function isOldPassword(entry: VaultEntry, cutoff: string): boolean {
  return entry.password !== '' && passwordChangedAt(entry) < cutoff;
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
}

/** The groups that depend on estimates: weak logins, and how many are not estimated yet. */
export function weakLogins(
  entries: readonly VaultEntry[],
  options: Omit<HealthOptions, 'now'>,
): Pick<HealthGroups, 'weak' | 'unestimated'> {
  const groups: Pick<HealthGroups, 'weak' | 'unestimated'> = { weak: [], unestimated: 0 };
  for (const entry of entries) {
    if (entry.password === '' || !isReviewed(entry, options.includeArchived)) continue;
    const estimate = options.estimateOf(entry.password);
    if (estimate === undefined) groups.unestimated += 1;
    else if (isWeak(estimate)) groups.weak.push(entry);
  }
  return groups;
}

/** The groups the estimates do not change: old passwords and plain-http websites. */
export function datedGroups(
  entries: readonly VaultEntry[],
  options: Omit<HealthOptions, 'estimateOf'>,
): Pick<HealthGroups, 'old' | 'plainHttp'> {
  const groups: Pick<HealthGroups, 'old' | 'plainHttp'> = { old: [], plainHttp: [] };
  const cutoff = oldBefore(options.now);
  for (const entry of entries) {
    if (!isReviewed(entry, options.includeArchived)) continue;
    if (isOldPassword(entry, cutoff)) groups.old.push(entry);
    if (isPlainHttp(entry.website)) groups.plainHttp.push(entry);
  }
  return groups;
}

/**
 * Every group, each in the vault's order: the counts need no sorting, so a
 * group is sorted only when shown.
 */
export function groupHealth(entries: readonly VaultEntry[], options: HealthOptions): HealthGroups {
  return { ...weakLogins(entries, options), ...datedGroups(entries, options) };
}
