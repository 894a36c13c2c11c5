import { beforeAll, describe, expect, test, vi } from 'vitest';
import { entriesSnapshot, entrySnapshot, newEntryDraft, saveDraftAction } from '../../vault/index.ts';
import { frameMessages, maxBackupBytes } from './index.ts';
import { passphrase, prepareRecord, unlockedFrame, type Harness } from './test-support.ts';

// Each unlock derives a key (some 0.3 s); the records themselves are prepared once.
vi.setConfig({ testTimeout: 30_000 });

let record: string;
let backup: string;

beforeAll(async () => {
  record = await prepareRecord();
  backup = await prepareRecord(async (keeper) => {
    const draft = newEntryDraft();
    draft.entry.title = 'From the backup';
    await keeper.dispatch(saveDraftAction(draft));
  });
}, 30_000);

interface Download {
  text: string;
  fileName: string;
}

async function open(): Promise<Harness & { downloads: Download[] }> {
  const downloads: Download[] = [];
  const harness = await unlockedFrame(record, { download: (text, fileName) => void downloads.push({ text, fileName }) });
  return Object.assign(harness, { downloads });
}

describe('exportBackup', () => {
  test('offers the stored record itself, named by the UTC date', async () => {
    const harness = await open();
    harness.clock.current = Date.parse('2025-03-03T23:59:59.000Z');
    await harness.frame.exportBackup();
    expect(harness.downloads).toEqual([{ text: harness.frame.envelope, fileName: 'kelvo-passwords-2025-03-03.kelvo' }]);
    expect(harness.frame.statusText).toBe(frameMessages.exportStarted);
  });

  test('saves an open edit first, and a failing one stops the export', async () => {
    const harness = await open();
    harness.frame.newEntry();
    await expect(harness.frame.exportBackup()).rejects.toThrow(frameMessages.validation);
    expect(harness.downloads).toEqual([]);
    harness.frame.draft!.title = 'Saved before export';
    await harness.frame.exportBackup();
    expect(harness.frame.view?.entries.map((entry) => entry.title)).toEqual(['Saved before export']);
    expect(harness.downloads[0]?.text).toBe(harness.frame.envelope);
  });
});

describe('restoreBackup', () => {
  const file = (text: string) => new File([text], 'backup.kelvo', { type: 'application/json' });

  test.each([
    ['no file', () => null, true, frameMessages.chooseBackup],
    ['a file one byte too large', () => file('x'.repeat(maxBackupBytes + 1)), true, frameMessages.chooseBackup],
    ['the confirmation unticked', () => file(backup), false, frameMessages.confirmBackupSaved],
  ])('refuses %s and keeps the dialog open', async (_, chosen, saved, message) => {
    const harness = await open();
    const before = harness.frame.envelope;
    harness.frame.openRestoreDialog();
    harness.frame.backupFile = chosen();
    harness.frame.backupSaved = saved;
    harness.frame.backupPassphrase = passphrase;
    await harness.frame.restoreBackup();
    expect([harness.frame.errorText, harness.frame.restoreOpen, harness.frame.backupPassphrase]).toEqual([message, true, '']);
    expect(harness.frame.envelope).toBe(before);
  });

  test('a wrong passphrase cannot decrypt', async () => {
    const harness = await open();
    harness.frame.openRestoreDialog();
    harness.frame.backupFile = file(backup);
    harness.frame.backupSaved = true;
    harness.frame.backupPassphrase = 'not the backup passphrase';
    await harness.frame.restoreBackup();
    expect([harness.frame.errorText, harness.frame.restoreOpen]).toEqual([frameMessages.decryptFailed, true]);
  });

  test('replaces the vault and returns to All items with nothing open', async () => {
    const harness = await open();
    const { frame } = harness;
    await frame.openSettings();
    frame.selectCategory('trash');
    await frame.openSettings();
    frame.openRestoreDialog();
    frame.backupFile = file(backup);
    frame.backupSaved = true;
    frame.backupPassphrase = passphrase;
    await frame.restoreBackup();
    expect([frame.errorText, frame.statusText, frame.restoreOpen, frame.settingsOpen, frame.currentView]).toEqual([
      '',
      frameMessages.restored,
      false,
      false,
      'all',
    ]);
    expect([frame.envelope, frame.view?.entries.map((entry) => entry.title)]).toEqual([backup, ['From the backup']]);
  });
});

describe('panels that show their own failure', () => {
  test('an import saves the open edit first, then appends the logins', async () => {
    const { frame } = await open();
    const token = entriesSnapshot(frame.view!);
    frame.newEntry();
    frame.draft!.title = 'Open edit';
    const imported = newEntryDraft().entry;
    imported.title = 'Imported';
    await expect(frame.importEntries([imported], token)).rejects.toThrow(
      'Vault entries changed during review. Choose the file again.',
    );
    // The edit was saved before the import was refused.
    expect(frame.view?.entries.map((entry) => entry.title)).toEqual(['Open edit']);
    await frame.importEntries([imported], entriesSnapshot(frame.view!));
    expect(frame.view?.entries.map((entry) => entry.title)).toEqual(['Open edit', 'Imported']);
  });

  test('a history restore from a stale snapshot is refused', async () => {
    const { frame } = await open();
    frame.newEntry();
    Object.assign(frame.draft!, { title: 'Mail', password: 'one' });
    await frame.submitDraft();
    frame.editSelected();
    frame.draft!.password = 'two';
    await frame.submitDraft();
    const shown = entrySnapshot(frame.selectedEntry!);
    await frame.patchSelected({ favorite: true });
    await expect(frame.restoreHistory(frame.selectedId, 0, shown)).rejects.toThrow('Entry changed. Reopen password history.');
    await frame.restoreHistory(frame.selectedId, 0, entrySnapshot(frame.selectedEntry!));
    expect(frame.selectedEntry?.password).toBe('one');
    await frame.clearHistory(frame.selectedId, entrySnapshot(frame.selectedEntry!));
    expect(frame.selectedEntry?.passwordHistory).toBeUndefined();
  });
});
