// Median time to review a full-size export against a full vault: 500 items,
// some duplicates and some refused, checked against 10,000 stored entries.
import { parseImportFile, reviewSummaryText } from '../frontend/import/index.ts';
import { median, report } from './measure.ts';
import { benchVault, word } from './vault-documents.ts';

const at = '2025-03-03T09:15:27.481Z';

// Some stored logins sit in Trash or the Archive, which still count as duplicates.
const vault = benchVault(10_000);
vault.entries.forEach((entry, i) => {
  entry.deleted = i % 50 === 0;
  entry.archived = i % 40 === 0;
});

// Every tenth item repeats a stored login, every twentieth carries a one-time
// seed, and a third have extra websites.
function exported(i: number): object {
  const copy = i % 10 === 0 ? vault.entries[i * 7]! : undefined;
  const name = copy?.title ?? `Site ${word(i + 20_000, 14)}`;
  const first = copy?.website ?? `https://login.${word(i + 30_000, 10)}.example.org/`;
  const extra = i % 3 === 0 ? [`https://m.${word(i, 8)}.example.org`, `http://old.${word(i, 8)}.example.org`] : [];
  return {
    passwordHistory: null,
    revisionDate: at,
    creationDate: at,
    deletedDate: null,
    id: crypto.randomUUID(),
    organizationId: null,
    folderId: null,
    type: 1,
    reprompt: 0,
    name,
    notes: i % 4 === 0 ? `Security question: ${word(i + 40_000, 40)}` : null,
    favorite: i % 17 === 0,
    login: {
      fido2Credentials: [],
      uris: [first, ...extra].map((uri) => ({ match: null, uri })),
      username: copy?.username ?? `${word(i + 50_000, 12)}@mail.example`,
      password: word(i + 60_000, 24),
      totp: i % 20 === 5 ? 'otpauth://totp/x?secret=JBSWY3DPEHPK3PXP' : null,
    },
    collectionIds: null,
  };
}

const text = JSON.stringify({ encrypted: false, folders: [], items: Array.from({ length: 500 }, (_, i) => exported(i)) }, null, 2);
console.log(`500 items, ${(new TextEncoder().encode(text).length / 1024).toFixed(0)} KiB of JSON, against 10,000 entries`);
console.log(reviewSummaryText(parseImportFile(text, vault, new Date())));

report(await median('parseImportFile, 500 items against 10,000 entries', () => parseImportFile(text, vault, new Date()), 15, 3), {
  limitMs: 100,
});
