import { beforeAll, describe, expect, test, vi } from 'vitest';
import { newEntryDraft, saveDraftAction } from '../../vault/index.ts';
import { frameMessages } from './messages.ts';
import { vaultFailureMessages } from './failure-messages.ts';
import { passphrase, prepareRecord, unlockedFrame } from './test-support.ts';

vi.setConfig({ testTimeout: 30_000 });

let record: string;

beforeAll(async () => {
  record = await prepareRecord(async (keeper) => {
    const draft = newEntryDraft();
    Object.assign(draft.entry, { title: 'Harbor Savings', username: 'm.okafor', password: 'tidal-Quartz-88' });
    await keeper.dispatch(saveDraftAction(draft));
  });
}, 30_000);

async function open() {
  const saved: [string, string][] = [];
  const harness = await unlockedFrame(record, { download: (text, name) => void saved.push([text, name]) });
  return { ...harness, exporter: harness.frame.foreignExport, saved };
}

describe('Export for another manager', () => {
  test('a wrong passphrase writes nothing and says so in the form; the typed text is dropped', async () => {
    const { exporter, saved, frame } = await open();
    exporter.typePassphrase('not it');
    await exporter.run(false);
    expect([exporter.error, exporter.passphrase, saved, frame.feedback.errorText]).toEqual([vaultFailureMessages['not-this-passphrase'], '', [], '']);
  });

  test.each([
    ['bitwarden-json', /\.json$/, '"password": "tidal-Quartz-88"'],
    ['keepass-xml', /\.xml$/, '<Value ProtectInMemory="True">tidal-Quartz-88</Value>'],
    ['csv', /\.csv$/, '"Harbor Savings","","m.okafor","tidal-Quartz-88"'],
  ] as const)('the master passphrase gives the %s file to save', async (format, name, content) => {
    const { exporter, saved, clock } = await open();
    exporter.choose(format);
    exporter.typePassphrase(passphrase);
    await exporter.run(false);
    const date = new Date(clock.now()).toISOString().slice(0, 10);
    expect(saved).toHaveLength(1);
    expect(saved[0]![1]).toMatch(name);
    expect(saved[0]![1]).toContain(date);
    expect(saved[0]![0]).toContain(content);
    expect([exporter.error, exporter.status, exporter.passphrase]).toEqual(['', frameMessages.foreignExportStarted, '']);
  });

  test('locking drops a typed passphrase', async () => {
    const { exporter, frame } = await open();
    exporter.typePassphrase(passphrase);
    await frame.lock.lockVault();
    expect(exporter.passphrase).toBe('');
  });
});
