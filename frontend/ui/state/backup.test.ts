import { beforeAll, describe, expect, test, vi } from 'vitest';
import { entriesSnapshot, entrySnapshot, maxRecordLength, newEntryDraft, saveDraftAction } from '../../vault/index.ts';
import { failureMessage, frameMessages } from './index.ts';
import { vaultFailureMessages } from './failure-messages.ts';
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
    await harness.frame.backup.exportBackup();
    expect(harness.downloads).toEqual([{ text: harness.frame.session.record.envelope, fileName: 'kelvo-passwords-2025-03-03.kelvo' }]);
    expect(harness.frame.feedback.statusText).toBe(frameMessages.exportStarted);
  });

  test('saves an open edit first, and a failing one stops the export', async () => {
    const harness = await open();
    harness.frame.editor.newEntry();
    expect(failureMessage(await harness.frame.backup.exportBackup())).toBe(frameMessages.validation);
    expect(harness.downloads).toEqual([]);
    harness.frame.draft.entry!.title = 'Saved before export';
    await harness.frame.backup.exportBackup();
    expect(harness.frame.session.view?.entries.map((entry) => entry.title)).toEqual(['Saved before export']);
    expect(harness.downloads[0]?.text).toBe(harness.frame.session.record.envelope);
  });
});

describe('restore', () => {
  const file = (text: string) => new File([text], 'backup.kelvo', { type: 'application/json' });
  const unreadable = () => {
    const chosen = file(backup);
    chosen.text = () => Promise.reject(new DOMException('/home/alice/backup.kelvo could not be read', 'NotReadableError'));
    return chosen;
  };

  test.each([
    ['no file', () => null, true, frameMessages.chooseBackup],
    ['a file one byte too large', () => file('x'.repeat(maxRecordLength + 1)), true, frameMessages.chooseBackup],
    ['the confirmation unticked', () => file(backup), false, frameMessages.confirmBackupSaved],
    // A pipe or a device shows as an empty file.
    ['an empty or special file', () => file(''), true, frameMessages.chooseBackup],
    ['a file that cannot be read', () => unreadable(), true, frameMessages.chooseBackup],
    ['a plain-text file', () => file('Harbor Savings,alice,hunter2\n'), true, vaultFailureMessages['unsupported-record']],
  ])('refuses %s and keeps the dialog open', async (_, chosen, saved, message) => {
    const harness = await open();
    const before = harness.frame.session.record.envelope;
    harness.frame.restore.openDialog();
    harness.frame.restore.fields.chooseFile(chosen());
    harness.frame.restore.fields.confirmSaved(saved);
    harness.frame.restore.fields.typePassphrase(passphrase);
    await harness.frame.restore.run();
    expect([
      harness.frame.feedback.errorText,
      harness.frame.restore.open,
      harness.frame.restore.fields.passphrase,
    ]).toEqual([message, true, '']);
    expect(harness.frame.session.record.envelope).toBe(before);
  });

  test('a wrong passphrase cannot decrypt', async () => {
    const harness = await open();
    harness.frame.restore.openDialog();
    harness.frame.restore.fields.chooseFile(file(backup));
    harness.frame.restore.fields.confirmSaved(true);
    harness.frame.restore.fields.typePassphrase('not the backup passphrase');
    await harness.frame.restore.run();
    expect([harness.frame.feedback.errorText, harness.frame.restore.open]).toEqual([frameMessages.decryptFailed, true]);
  });

  test('replaces the vault and returns to All items with nothing open', async () => {
    const harness = await open();
    const { frame } = harness;
    await frame.panels.openSettings();
    frame.selection.selectCategory('trash');
    await frame.panels.openSettings();
    frame.restore.openDialog();
    frame.restore.fields.chooseFile(file(backup));
    frame.restore.fields.confirmSaved(true);
    frame.restore.fields.typePassphrase(passphrase);
    await frame.restore.run();
    expect([
      frame.feedback.errorText,
      frame.feedback.statusText,
      frame.restore.open,
      frame.panels.settingsOpen,
      frame.list.currentView,
    ]).toEqual([
      '',
      frameMessages.restored,
      false,
      false,
      'all',
    ]);
    expect([frame.session.record.envelope, frame.session.view?.entries.map((entry) => entry.title)]).toEqual([backup, ['From the backup']]);
  });
});

describe('panels that show their own failure', () => {
  test('an import saves the open edit first, then appends the logins', async () => {
    const { frame } = await open();
    const token = entriesSnapshot(frame.session.view!);
    frame.editor.newEntry();
    frame.draft.entry!.title = 'Open edit';
    const imported = newEntryDraft().entry;
    imported.title = 'Imported';
    expect(failureMessage(await frame.commands.importEntries([imported], token))).toBe('Vault entries changed during review. Choose the file again.');
    // The edit was saved before the import was refused.
    expect(frame.session.view?.entries.map((entry) => entry.title)).toEqual(['Open edit']);
    await frame.commands.importEntries([imported], entriesSnapshot(frame.session.view!));
    expect(frame.session.view?.entries.map((entry) => entry.title)).toEqual(['Open edit', 'Imported']);
  });

  test('a history restore from a stale snapshot is refused', async () => {
    const { frame } = await open();
    frame.editor.newEntry();
    Object.assign(frame.draft.entry!, { title: 'Mail', password: 'one' });
    await frame.editor.submitDraft();
    frame.editor.editSelected();
    frame.draft.entry!.password = 'two';
    await frame.editor.submitDraft();
    const shown = entrySnapshot(frame.selection.selectedEntry!);
    await frame.commands.patchSelected({ favorite: true });
    expect(failureMessage(await frame.commands.restoreHistory(frame.selection.selectedId, 0, shown))).toBe('Entry changed. Reopen password history.');
    await frame.commands.restoreHistory(frame.selection.selectedId, 0, entrySnapshot(frame.selection.selectedEntry!));
    expect(frame.selection.selectedEntry?.password).toBe('one');
    await frame.commands.clearHistory(frame.selection.selectedId, entrySnapshot(frame.selection.selectedEntry!));
    expect(frame.selection.selectedEntry?.passwordHistory).toBeUndefined();
  });
});
