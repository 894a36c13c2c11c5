// Medians of one change: applyAction alone on a full vault, and a whole keeper
// save (change, validation, sealing, compare-and-replace in an in-memory IndexedDB).
import { applyAction, entrySnapshot, validateDocument, VaultKeeper } from '../frontend/vault/index.ts';
import { openTestStore } from '../frontend/vault/test-store.ts';
import type { VaultEntry } from '../frontend/vault/index.ts';
import { median, report } from './measure.ts';
import { benchVault } from './vault-documents.ts';

const raw = benchVault(10_000);
const large = validateDocument(raw);
const target = large.entries[5_000]!;
const expected = entrySnapshot(target);

// A change checks its new entry and the rules across entries; this is every entry.
report(await median('validateDocument (every entry), 10000 logins', () => validateDocument(raw), 15, 3));
let round = 0;
report(
  await median(
    'applyAction entry.put (notes), 10000 logins',
    () => applyAction(large, { type: 'entry.put', entry: { ...target, notes: `changed ${round++}` }, expected }),
    15,
    3,
  ),
  { limitMs: 80 },
);
report(
  await median(
    'applyAction entry.put (password, history), 10000 logins',
    () => applyAction(large, { type: 'entry.put', entry: { ...target, password: `changed ${round++}` }, expected }),
    15,
    3,
  ),
  { limitMs: 80 },
);

for (const count of [100, 1000, 10_000]) {
  const keeper = new VaultKeeper(await openTestStore());
  await keeper.create('correct horse battery staple');
  const document = validateDocument(benchVault(count));
  await keeper.commit(document);
  // The stored entry as the keeper holds it, followed from save to save
  // instead of copying the whole vault for each snapshot.
  let stored: VaultEntry = document.entries[Math.floor(count / 2)]!;
  report(
    await median(
      `keeper dispatch entry.put, ${count} logins`,
      async () => {
        const next = { ...stored, notes: `changed ${round++}`, updated: new Date().toISOString() };
        await keeper.dispatch({ type: 'entry.put', entry: next, expected: entrySnapshot(stored) });
        stored = next;
      },
      count === 10_000 ? 9 : 15,
      2,
    ),
  );
}
