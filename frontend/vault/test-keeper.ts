// What the keeper's tests observe and send, shared by the keeper's and the
// passphrase change's tests.
import { entrySnapshot, type VaultAction, type VaultEntry, type VaultKeeper } from './index.ts';

/** The error a piece of work fails with; the test fails if it succeeds. */
export async function rejection(work: Promise<unknown>): Promise<unknown> {
  try {
    await work;
  } catch (error) {
    return error;
  }
  throw new Error('the operation succeeded');
}

/** What a caller can observe of a keeper. */
export function stateOf(keeper: VaultKeeper) {
  return { unlocked: keeper.unlocked, salt: keeper.salt, envelope: keeper.envelope, vault: keeper.copyVault() };
}

/** The change of a stored entry, made from the entry as the keeper holds it. */
export function putAction(keeper: VaultKeeper, id: string, change: Partial<VaultEntry>): VaultAction {
  const stored = keeper.copyVault()!.entries.find((entry) => entry.id === id)!;
  return { type: 'entry.put', entry: { ...stored, ...change }, expected: entrySnapshot(stored) };
}
