// The password reuse review: logins that share one password, grouped.
import type { VaultEntry } from '../../vault/index.ts';
import { titleCollator } from './collators.ts';

/**
 * Active logins with a non-empty password grouped by the exact password text;
 * only groups of two or more, largest first, each in title order.
 */
export function findReusedPasswords(entries: readonly VaultEntry[], includeArchived: boolean): VaultEntry[][] {
  const byPassword = new Map<string, VaultEntry[]>();
  for (const entry of entries) {
    if (entry.kind !== 'login' || entry.deleted || entry.password === '') continue;
    if (entry.archived === true && !includeArchived) continue;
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
