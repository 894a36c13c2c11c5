// Median time to read and review a long export against a vault: 8,000 items,
// some duplicates, checked against 2,000 stored entries.
import { readImportFile, reviewItems, reviewSummaryText, slicer } from '../frontend/import/index.ts';
import { median, report } from './measure.ts';
import { benchVault, word } from './vault-documents.ts';

const at = '2025-03-03T09:15:27.481Z';

// Some stored logins sit in Trash or the Archive, which still count as duplicates.
const vault = benchVault(2_000);
vault.entries.forEach((entry, i) => {
  entry.deleted = i % 50 === 0;
  entry.archived = i % 40 === 0;
});

// Every tenth item repeats a stored login, every twentieth carries a one-time
// seed, and a third have extra websites.
function exported(i: number): object {
  const copy = i % 10 === 0 ? vault.entries[i % 2_000]! : undefined;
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

const count = 8_000;
const text = JSON.stringify({ encrypted: false, folders: [], items: Array.from({ length: count }, (_, i) => exported(i)) }, null, 2);
const bytes = new TextEncoder().encode(text);
const pause = () => Promise.resolve();
const xml = () => {
  throw new Error('no XML here');
};

async function review() {
  const read = await readImportFile(bytes, { parseXml: xml, pause });
  if (read.step !== 'review') throw new Error('not reviewed');
  return reviewItems(read.items, vault, new Date(), slicer(pause));
}

console.log(`${count} items, ${(bytes.length / 1024).toFixed(0)} KiB of JSON, against 2,000 entries`);
console.log(reviewSummaryText(await review()));

report(await median(`read and review, ${count} items against 2,000 entries`, review, 9, 2), {
  limitMs: 1_000,
});
