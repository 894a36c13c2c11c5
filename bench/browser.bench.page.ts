// The benchmark's own page: the vault module built on its own, so the hooks
// below never reach the product's bundle. Each run times itself in the page,
// away from the round trip to the driver.
import {
  appName,
  applyAction,
  openEnvelope,
  deriveVaultKey,
  entrySnapshot,
  newVaultKey,
  openLocalStore,
  parseEnvelope,
  readCurrent,
  recordText,
  replaceCurrent,
  sealRecord,
  VaultKeeper,
  type LocalStore,
  type VaultEntry,
} from '../frontend/vault/index.ts';
import { median, type Figure } from './measure.ts';
import { benchVault } from './vault-documents.ts';

const passphrase = 'correct horse battery staple';
const runs = 7;

let store: LocalStore | undefined;

async function vaultStore(): Promise<LocalStore> {
  store ??= await openLocalStore(appName);
  return store;
}

function deleteDatabase(name: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
  });
}

/** Stores a sealed vault of `count` logins as the current record. */
async function seed(count: number): Promise<void> {
  const db = await vaultStore();
  const { key, salt } = await newVaultKey(passphrase);
  const text = await sealRecord(benchVault(count), key, salt, appName);
  await replaceCurrent(db, await readCurrent(db), text);
}

async function unlockFigures(count: number): Promise<Figure[]> {
  await seed(count);
  const db = await vaultStore();
  const text = await readCurrent(db);
  if (text === null) throw new Error('nothing stored');
  const { salt } = parseEnvelope(text, appName);
  // As in the app: the page learned at start-up that a record exists, then the
  // user unlocks. One keeper per timed run, prepared outside the timing.
  const rounds = 15;
  const keepers: VaultKeeper[] = [];
  for (let i = 0; i <= rounds; i++) {
    const keeper = new VaultKeeper(db);
    await keeper.hasRecord();
    keepers.push(keeper);
  }
  return alternating(
    ['floor: PBKDF2-SHA256 600,000', () => deriveVaultKey(passphrase, salt)],
    [`unlock, ${count} logins`, () => keepers.pop()!.unlock(passphrase)],
    rounds,
  );
}

/**
 * Medians of two kinds of work timed turn about, so that a change in the
 * machine's load while they run weighs on both alike.
 */
async function alternating(
  first: [string, () => unknown],
  second: [string, () => unknown],
  rounds: number,
): Promise<[Figure, Figure]> {
  const works = [first, second];
  const times: number[][] = works.map(() => []);
  for (const [, work] of works) await work();
  for (let round = 0; round < rounds; round++) {
    for (const [index, [, work]] of works.entries()) {
      const start = performance.now();
      await work();
      times[index]!.push(performance.now() - start);
    }
  }
  const middle = (values: number[]) => {
    const sorted = values.sort((x, y) => x - y);
    const mid = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
  };
  return [
    { name: first[0], medianMs: middle(times[0]!), runs: rounds },
    { name: second[0], medianMs: middle(times[1]!), runs: rounds },
  ];
}

// A scratch database for the floor's one put, so it never touches the vault's.
function openScratch(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('bench-floor', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('records');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

const base64 = (bytes: Uint8Array) => (bytes as Uint8Array & { toBase64(): string }).toBase64();

/** A record of the vault's shape around the given ciphertext. */
function recordOf(iv: Uint8Array, ciphertext: Uint8Array): string {
  return recordText(appName, 'AAECAwQFBgcICQoLDA0ODw==', { iv: base64(iv), ciphertext: base64(ciphertext) });
}

function put(db: IDBDatabase, value: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction('records', 'readwrite');
    transaction.objectStore('records').put(value, 'record');
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
  });
}

async function saveFigures(count: number): Promise<Figure[]> {
  await seed(count);
  const db = await vaultStore();
  const keeper = new VaultKeeper(db);
  await keeper.unlock(passphrase);
  const document = keeper.copyVault();
  if (document === null) throw new Error('not unlocked');

  const scratch = await openScratch();
  const key = await crypto.subtle.importKey('raw', crypto.getRandomValues(new Uint8Array(32)), 'AES-GCM', false, ['encrypt']);
  // The keeper answers with the entry as it stored it, so the next change
  // expects what the previous one wrote.
  let entry: VaultEntry = document.entries[Math.floor(count / 2)]!;
  let round = 0;
  const figures = await alternating(
    [
      `floor: stringify + encrypt + base64 + put, ${count} logins`,
      async () => {
        // Encoded the fastest way, as the vault does (all ASCII here):
        // TextEncoder.encode takes several times longer on texts this long.
        const json = JSON.stringify(document);
        const plain = new Uint8Array(json.length);
        new TextEncoder().encodeInto(json, plain);
        const iv = crypto.getRandomValues(new Uint8Array(12));
        const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, plain);
        // Its record, as any save writes it: the ciphertext in base64 inside the envelope.
        await put(scratch, recordOf(iv, new Uint8Array(sealed)));
      },
    ],
    [
      `save (entry.put), ${count} logins`,
      async () => {
        const next = { ...entry, notes: `changed ${round++}`, updated: new Date().toISOString() };
        await keeper.dispatch({ type: 'entry.put', entry: next, expected: entrySnapshot(entry) });
        entry = next;
      },
    ],
    runs,
  );
  scratch.close();
  return figures;
}

/** Where the time of an unlock and of a save goes, step by step. */
async function partFigures(count: number): Promise<Figure[]> {
  await seed(count);
  const db = await vaultStore();
  const text = (await readCurrent(db))!;
  const envelope = parseEnvelope(text, appName);
  const key = await deriveVaultKey(passphrase, envelope.salt);
  const document = await openEnvelope(envelope, key);
  const entry = document.entries[Math.floor(count / 2)]!;
  const action = { type: 'entry.put' as const, entry: { ...entry, notes: 'changed' }, expected: entrySnapshot(entry) };
  const sealed = await sealRecord(document, key, envelope.salt, appName);
  return [
    await median(`part: read the record, ${count} logins`, () => readCurrent(db), runs),
    await median(`part: parseEnvelope, ${count} logins`, () => parseEnvelope(text, appName), runs),
    await median(`part: openEnvelope, ${count} logins`, () => openEnvelope(envelope, key), runs),
    await median(`part: applyAction entry.put, ${count} logins`, () => applyAction(document, action), runs),
    await median(`part: sealRecord, ${count} logins`, () => sealRecord(document, key, envelope.salt, appName), runs),
    await median(`part: replaceCurrent, ${count} logins`, async () => {
      const current = (await readCurrent(db))!;
      await replaceCurrent(db, current, current === sealed ? `${sealed} ` : sealed);
    }, runs),
  ];
}

declare global {
  interface Window {
    vaultBench?: {
      unlock(count: number): Promise<Figure[]>;
      save(count: number): Promise<Figure[]>;
      parts(count: number): Promise<Figure[]>;
      reset(): Promise<void>;
    };
  }
}

window.vaultBench = {
  unlock: unlockFigures,
  save: saveFigures,
  parts: partFigures,
  async reset() {
    store?.close();
    store = undefined;
    await deleteDatabase('bench-floor');
  },
};
