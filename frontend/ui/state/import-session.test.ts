import { beforeAll, describe, expect, test, vi } from 'vitest';
import fixture from '../../import/fixtures/bitwarden-export.json?raw';
import { importedStatus } from '../../import/index.ts';
import { newEntryDraft, saveDraftAction } from '../../vault/index.ts';
import { importFailureMessages, vaultFailureMessages } from './failure-messages.ts';
import { ImportSession } from './import-session.svelte.ts';
import { prepareRecord, unlockedFrame, type Harness } from './test-support.ts';

vi.setConfig({ testTimeout: 30_000 });

const exportFile = (text = fixture) => new File([text], 'export.json', { type: 'application/json' });

let record: string;

beforeAll(async () => {
  // "harbor savings" with the same username and website: a possible duplicate of the first item.
  record = await prepareRecord(async (keeper) => {
    const draft = newEntryDraft();
    Object.assign(draft.entry, { title: ' harbor savings ', username: 'm.okafor', website: 'HTTPS://online.harbor-savings.example/signin' });
    await keeper.dispatch(saveDraftAction(draft));
  });
}, 30_000);

async function open(): Promise<Harness & { session: ImportSession }> {
  const harness = await unlockedFrame(record);
  const { frame, clock } = harness;
  const session = new ImportSession({
    vault: () => frame.session.view,
    importEntries: (entries, token) => frame.commands.importEntries(entries, token),
    clock,
  });
  return Object.assign(harness, { session });
}

const rows = (session: ImportSession) => session.items!.map((item) => [item.title.trim(), item.selected, item.duplicate]);
const titles = (harness: Harness) => harness.frame.session.view!.entries.map((entry) => entry.title);

describe('ImportSession', () => {
  test('reviews, imports the selection after the existing entries, and reports the count', async () => {
    const harness = await open();
    const { session } = harness;
    await session.choose(exportFile());
    expect(rows(session).slice(0, 2)).toEqual([
      ['Harbor Savings', false, true],
      ['Pinecone Chat', true, false],
    ]);
    expect([session.formatName, session.summary]).toEqual(['Bitwarden JSON', '13 selected · 0 unsupported · 1 possible duplicates']);
    expect(session.canImport(false)).toBe(false);

    for (let i = 1; i < 12; i++) session.select(i, false);
    session.confirm(true);
    expect([session.selectedCount, session.canImport(false), session.canImport(true)]).toEqual([2, true, false]);
    await session.importSelected(false);
    expect([session.items, session.confirmed, session.status, session.error]).toEqual([null, false, importedStatus(2), '']);
    expect(titles(harness)).toEqual(['harbor savings', 'Build server key', 'Old forum']);
    const [, key, forum] = harness.frame.session.view!.entries;
    expect([key!.kind, forum!.deleted, harness.frame.session.view!.version]).toEqual(['ssh', true, 6]);
  });

  test('an import dropped behind a running action keeps the review and claims nothing', async () => {
    const { frame, session } = await open();
    await session.choose(exportFile());
    session.confirm(true);
    let release!: () => void;
    const running = frame.gate.runVaultAction(() => new Promise<void>((resolve) => (release = resolve)));
    // The button is disabled while busy; a click that still arrives is dropped by the gate.
    await session.importSelected(false);
    release();
    await running;
    expect([session.items?.length, session.confirmed, session.status, session.error]).toEqual([14, true, '', '']);
    expect(frame.session.view!.entries).toHaveLength(1);
  });

  test('a failed import keeps the review and shows the message in the panel', async () => {
    const { frame, session } = await open();
    await session.choose(exportFile());
    session.confirm(true);
    // An open edit is saved first, which changes the entries the review was made against.
    frame.editor.newEntry();
    frame.draft.entry!.title = 'Saved first';
    await session.importSelected(false);
    expect([session.error, session.items?.length, session.running]).toEqual([vaultFailureMessages['import-changed'], 14, false]);
    expect(frame.session.view!.entries.map((entry) => entry.title)).toEqual(['harbor savings', 'Saved first']);
  });

  test.each([
    ['a file that is not JSON', () => exportFile('{ "items": [ "Harbor Sav'), importFailureMessages['not-json']()],
    ['an encrypted export', () => exportFile('{"encrypted": true, "items": [{}]}'), importFailureMessages.encrypted()],
    ['a file above 32 MiB', () => exportFile(' '.repeat(33_554_433)), importFailureMessages['file-too-large']()],
    ['Latin-1 text', () => new File([Uint8Array.of(0x6e, 0x61, 0x6d, 0x65, 0x2c, 0x70, 0xf6)], 'export.csv'), importFailureMessages['not-utf8']()],
    ['a file the platform cannot read', () => Object.assign(exportFile(), { arrayBuffer: () => Promise.reject(new DOMException('The requested file could not be read', 'NotReadableError')) }), importFailureMessages.unreadable()],
  ])('%s shows a message and no review', async (_, file, message) => {
    const { session } = await open();
    await session.choose(file());
    expect(session.items).toBeNull();
    expect(session.error).toBe(message);
  });

  test('a CSV of unknown header goes through the column mapping before its review', async () => {
    const { session } = await open();
    await session.choose(new File(['Site,Login,Secret\nMail,ada,pw1\n'], 'mine.csv'));
    expect([session.items, session.mappingHeader, session.mapping]).toEqual([null, ['Site', 'Login', 'Secret'], { title: 0, username: 1, password: 2 }]);
    session.mapColumn('password', undefined);
    await session.confirmMapping();
    expect([session.items, session.error]).toEqual([null, importFailureMessages['csv-no-password']()]);
    session.mapColumn('password', 2);
    await session.confirmMapping();
    expect([session.mappingHeader, session.formatName, session.items!.map((item) => item.entry?.password)]).toEqual([null, 'CSV with the columns you chose', ['pw1']]);
  });

  test('a long file shows how far the reading got, and the vault’s limit is named before importing', async () => {
    const { frame, clock } = await open();
    const seen: string[] = [];
    const session: ImportSession = new ImportSession({
      vault: () => frame.session.view,
      importEntries: (entries, token) => frame.commands.importEntries(entries, token),
      clock,
      pause: async () => void seen.push(session.progress),
    });
    const items = Array.from({ length: 10_000 }, (_, i) => ({ type: 2, name: `Note ${i}`, notes: 'n' }));
    await session.choose(exportFile(JSON.stringify({ items })));
    expect(seen.some((text) => /^Reading \d{1,3}(,\d{3})? of 10,000 items…$/.test(text))).toBe(true);
    expect(session.progress).toBe('');
    session.confirm(true);
    await session.importSelected(false);
    expect(session.error).toBe(importFailureMessages['vault-full'](10_001));
  });

  test('a change of the vault while the file is read asks for the file again', async () => {
    const { frame, session } = await open();
    const file = exportFile();
    let finishReading!: () => void;
    file.arrayBuffer = () => new Promise((resolve) => (finishReading = () => resolve(new TextEncoder().encode(fixture).buffer)));
    const reading = session.choose(file);
    frame.editor.newEntry();
    frame.draft.entry!.title = 'Changed meanwhile';
    await frame.editor.submitDraft();
    finishReading();
    await reading;
    expect([session.items, session.error]).toEqual([null, importFailureMessages['vault-changed']()]);
  });

  test('closing the panel drops the review, and a read or import that finishes later changes nothing', async () => {
    const { frame, session } = await open();
    const reading = session.choose(exportFile());
    session.close();
    await reading;
    expect([session.items, session.error]).toEqual([null, '']);

    const again = new ImportSession({ vault: () => frame.session.view, importEntries: (e, t) => frame.commands.importEntries(e, t), clock: { now: () => 0 } });
    await again.choose(exportFile());
    again.confirm(true);
    const importing = again.importSelected(false);
    again.close();
    await importing;
    expect([again.items, again.status, again.running]).toEqual([null, '', false]);
  });
});

describe('the texts of a refused file', () => {
  test.each<[string, string, RegExp | string]>([
    ['text that is not UTF-8 says so', importFailureMessages['not-utf8'](), /not UTF-8/],
    ['content of no known format names what is accepted', importFailureMessages['unknown-format'](), /Bitwarden JSON.*CSV.*KeePass 2 XML/],
    ['the count beyond the limit is named', importFailureMessages['too-many-items'](12_345), 'This file holds 12,345 items; a vault holds at most 10,000 entries.'],
  ])('%s', (_, text, expected) => {
    expect(text).toMatch(expected);
  });
});
