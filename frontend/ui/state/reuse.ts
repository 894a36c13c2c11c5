// The password reuse review: logins that share one password, grouped.
import type { VaultEntry } from '../../vault/index.ts';
import { titleCollator } from './collators.ts';

const compared = (entry: VaultEntry, includeArchived: boolean) =>
  entry.kind === 'login' && !entry.deleted && entry.password !== '' && (includeArchived || entry.archived !== true);

/**
 * How many logins `findReusedPasswords` would list, without building its
 * groups: the count shows on a vault of 10,000 entries the moment Settings opens.
 */
export function reusedLoginCount(entries: readonly VaultEntry[], includeArchived: boolean): number {
  const uses = new Map<string, number>();
  for (const entry of entries) {
    if (compared(entry, includeArchived)) uses.set(entry.password, (uses.get(entry.password) ?? 0) + 1);
  }
  let count = 0;
  for (const times of uses.values()) if (times > 1) count += times;
  return count;
}

/**
 * Active logins with a non-empty password grouped by the exact password text;
 * only groups of two or more, largest first, each in title order.
 */
export function findReusedPasswords(entries: readonly VaultEntry[], includeArchived: boolean): VaultEntry[][] {
  const byPassword = new Map<string, VaultEntry[]>();
  for (const entry of entries) {
    if (!compared(entry, includeArchived)) continue;
    const group = byPassword.get(entry.password);
    if (group) group.push(entry);
    else byPassword.set(entry.password, [entry]);
  }
  const groups = [...byPassword.values()].filter((group) => group.length > 1);
  const titles = titleCollator();
  const byTitle = (a: VaultEntry, b: VaultEntry) => titles.compare(a.title, b.title) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
  for (const group of groups) group.sort(byTitle);
  return groups.sort((a, b) => b.length - a.length || byTitle(a[0]!, b[0]!));
}
