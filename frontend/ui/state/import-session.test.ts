import { beforeAll, describe, expect, test, vi } from 'vitest';
import fixture from '../../import/fixtures/bitwarden-export.json?raw';
import { importedStatus, importMessages } from '../../import/index.ts';
import { actionMessages, newEntryDraft, saveDraftAction } from '../../vault/index.ts';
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
    vault: () => frame.gate.view,
    importEntries: (entries, token) => frame.editor.importEntries(entries, token),
    clock,
  });
  return Object.assign(harness, { session });
}

const rows = (session: ImportSession) => session.items!.map((item) => [item.title.trim(), item.selected, item.duplicate]);
const titles = (harness: Harness) => harness.frame.gate.view!.entries.map((entry) => entry.title);

describe('ImportSession', () => {
  test('reviews, imports the selection after the existing entries, and reports the count', async () => {
    const harness = await open();
    const { session } = harness;
    await session.choose(exportFile());
    expect(rows(session).filter(([, selected, duplicate]) => selected || duplicate)).toEqual([
      ['Harbor Savings', false, true],
      ['Router admin', true, false],
      ['Ticket Desk', true, false],
      ['Item 12', true, false],
    ]);
    expect(session.summary).toBe('3 selected · 8 unsupported · 1 possible duplicates');
    expect(session.canImport(false)).toBe(false);

    session.select(1, true); // a refused item cannot be ticked
    session.select(11, false);
    session.confirmed = true;
    expect([session.selectedCount, session.canImport(false), session.canImport(true)]).toEqual([2, true, false]);
    await session.importSelected(false);
    expect([session.items, session.confirmed, session.status, session.error]).toEqual([null, false, importedStatus(2), '']);
    expect(titles(harness)).toEqual(['harbor savings', 'Router admin', 'Ticket Desk']);
  });

  test('an import dropped behind a running action keeps the review and claims nothing', async () => {
    const { frame, session } = await open();
    await session.choose(exportFile());
    session.confirmed = true;
    let release!: () => void;
    const running = frame.gate.runVaultAction(() => new Promise<void>((resolve) => (release = resolve)));
    // The button is disabled while busy; a click that still arrives is dropped by the gate.
    await session.importSelected(false);
    release();
    await running;
    expect([session.items?.length, session.confirmed, session.status, session.error]).toEqual([12, true, '', '']);
    expect(frame.gate.view!.entries).toHaveLength(1);
  });

  test('a failed import keeps the review and shows the message in the panel', async () => {
    const { frame, session } = await open();
    await session.choose(exportFile());
    session.confirmed = true;
    // An open edit is saved first, which changes the entries the review was made against.
    frame.editor.newEntry();
    frame.editor.draft!.title = 'Saved first';
    await session.importSelected(false);
    expect([session.error, session.items?.length, session.running]).toEqual([actionMessages.importChanged, 12, false]);
    expect(frame.gate.view!.entries.map((entry) => entry.title)).toEqual(['harbor savings', 'Saved first']);
  });

  test.each([
    ['a file that is not JSON', () => exportFile('{ "items": [ oops'), /JSON/],
    ['an encrypted export', () => exportFile('{"encrypted": true, "items": [{}]}'), importMessages.notAnExport],
    ['a file above 2 MiB', () => exportFile(' '.repeat(2_097_153)), importMessages.fileTooLarge],
  ])('%s shows a message and no review', async (_, file, message) => {
    const { session } = await open();
    await session.choose(file());
    expect(session.items).toBeNull();
    expect(session.error).toMatch(message);
  });

  test('a change of the vault while the file is read asks for the file again', async () => {
    const { frame, session } = await open();
    const file = exportFile();
    let finishReading!: () => void;
    file.text = () => new Promise((resolve) => (finishReading = () => resolve(fixture)));
    const reading = session.choose(file);
    frame.editor.newEntry();
    frame.editor.draft!.title = 'Changed meanwhile';
    await frame.editor.submitDraft();
    finishReading();
    await reading;
    expect([session.items, session.error]).toEqual([null, importMessages.vaultChangedWhileReading]);
  });

  test('closing the panel drops the review, and a read or import that finishes later changes nothing', async () => {
    const { frame, session } = await open();
    const reading = session.choose(exportFile());
    session.close();
    await reading;
    expect([session.items, session.error]).toEqual([null, '']);

    const again = new ImportSession({ vault: () => frame.gate.view, importEntries: (e, t) => frame.editor.importEntries(e, t), clock: { now: () => 0 } });
    await again.choose(exportFile());
    again.confirmed = true;
    const importing = again.importSelected(false);
    again.close();
    await importing;
    expect([again.items, again.status, again.running]).toEqual([null, '', false]);
  });
});
