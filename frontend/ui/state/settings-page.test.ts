import { describe, expect, test } from 'vitest';
import { frameMessages } from './messages.ts';
import { done, dropped, failed } from './outcome.ts';
import { settingsMessages as m, SettingsSession, type SettingsOperations } from './settings-page.svelte.ts';

function session(operations: Partial<SettingsOperations>): SettingsSession {
  return new SettingsSession(() => ({
    securityChange: async () => done,
    clearClipboard: async () => true,
    exportBackup: async () => done,
    changePassphrase: async () => false,
    ...operations,
  }));
}

const fails = (message: string) => async (): Promise<never> => {
  throw new Error(message);
};
// How the gate hands back a failed action: its message, chosen once.
const failsWith = (message: string) => async () => failed(new Error(message), message);

describe('savePreference', () => {
  test.each([
    ['saved', async () => done, '', m.saved],
    ['dropped behind another action: no claim', async () => dropped, '', ''],
    ['failed with a message', failsWith('Another window changed this vault.'), 'Another window changed this vault.', ''],
    ['failed without a message', failsWith(''), m.saveFailed, ''],
  ])('%s', async (_, securityChange, error, status) => {
    const page = session({ securityChange });
    const saving = page.savePreference({ idleSeconds: 0 });
    expect(page.saving).toBe(true);
    await saving;
    expect([page.saving, page.error, page.status]).toEqual([false, error, status]);
  });
});

describe('clearClipboardNow', () => {
  test.each([
    ['a value of ours was cleared', async () => true, '', m.clipboardCleared],
    ['nothing of ours to clear', async () => false, '', m.nothingToClear],
    ['the clipboard refused', fails('denied'), m.clearFailed, ''],
  ])('%s', async (_, clearClipboard, error, status) => {
    const page = session({ clearClipboard });
    await page.clearClipboardNow();
    expect([page.error, page.status]).toEqual([error, status]);
  });
});

describe('startExport', () => {
  test.each([
    ['started', async () => done, '', m.exportStarted],
    ['dropped: no claim', async () => dropped, '', ''],
    ['failed', failsWith(frameMessages.validation), frameMessages.validation, ''],
  ])('%s', async (_, exportBackup, error, status) => {
    const page = session({ exportBackup });
    await page.startExport(false);
    expect([page.exporting, page.error, page.status]).toEqual([false, error, status]);
  });

  test('ignored while busy or already exporting', async () => {
    let calls = 0;
    let finish!: () => void;
    const page = session({
      exportBackup: () => {
        calls++;
        return new Promise((resolve) => (finish = () => resolve(done)));
      },
    });
    await page.startExport(true);
    const first = page.startExport(false);
    await page.startExport(false);
    finish();
    await first;
    expect([calls, page.status]).toEqual([1, m.exportStarted]);
  });
});

describe('changePassphrase', () => {
  test.each([
    ['changed', true, m.passphraseChanged],
    ['closed without a change', false, ''],
  ])('%s: the page says so once the dialog closes', async (_, changed, status) => {
    let close!: (changed: boolean) => void;
    const page = session({ changePassphrase: () => new Promise((resolve) => (close = resolve)), clearClipboard: fails('denied') });
    await page.clearClipboardNow();
    const changing = page.changePassphrase();
    expect(page.error).toBe('');
    close(changed);
    await changing;
    expect([page.error, page.status]).toEqual(['', status]);
  });
});
