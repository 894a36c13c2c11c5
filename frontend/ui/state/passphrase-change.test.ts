import { beforeAll, describe, expect, test, vi } from 'vitest';
import { appName, openLocalStore, VaultKeeper } from '../../vault/index.ts';
import { frameMessages } from './index.ts';
import { vaultFailureMessages } from './failure-messages.ts';
import { key, passphrase, prepareRecord, seededFactory, settle, unlockedFrame } from './test-support.ts';

// Each unlock and each change derives keys (some 0.3 s each).
vi.setConfig({ testTimeout: 30_000 });

const next = 'a brand new passphrase';

let record: string;

beforeAll(async () => {
  record = await prepareRecord();
}, 30_000);

describe('the passphrase dialog', () => {
  test('a change closes it, reports it to the page and keeps the vault unlocked', async () => {
    const factory = await seededFactory(record);
    const { frame } = await unlockedFrame(record, { indexedDB: factory });
    const view = frame.session.view;
    const closed = frame.passphraseChange.openDialog();
    expect(frame.passphraseChange.open).toBe(true);

    expect(await frame.passphraseChange.submit(passphrase, next, next)).toBeNull();
    expect(await closed).toBe(true);
    expect([frame.passphraseChange.open, frame.session.unlocked, frame.session.view]).toEqual([false, true, view]);
    const reader = new VaultKeeper(await openLocalStore(appName, factory));
    await reader.unlock(next);
    expect(reader.envelope).toBe(frame.session.record.envelope);
  });

  test.each([
    ['a wrong current passphrase', 'not the passphrase', next, next, 'current', frameMessages.unlockFailed],
    ['two new passphrases that differ', passphrase, next, `${next}!`, 'confirmation', frameMessages.mismatch],
    ['a short new passphrase', passphrase, 'short', 'short', 'next', vaultFailureMessages['passphrase-length']],
  ] as const)('%s stays in the dialog, naming its field', async (_, current, nextPassphrase, confirmation, field, message) => {
    const { frame } = await unlockedFrame(record);
    const envelope = frame.session.record.envelope;
    void frame.passphraseChange.openDialog();
    expect(await frame.passphraseChange.submit(current, nextPassphrase, confirmation)).toBe(field);
    const { open, error, field: invalid } = frame.passphraseChange;
    expect({ open, error, invalid }).toEqual({ open: true, error: message, invalid: field });
    expect(frame.session.record.envelope).toBe(envelope);

    // Cancelling takes the failure with it, from the page behind as well.
    frame.passphraseChange.cancel();
    expect([frame.passphraseChange.open, frame.passphraseChange.error, frame.feedback.errorText]).toEqual([false, '', '']);
  });

  test('another window\'s save makes it a conflict that names no field', async () => {
    const factory = await seededFactory(record);
    const { frame } = await unlockedFrame(record, { indexedDB: factory });
    const other = new VaultKeeper(await openLocalStore(appName, factory));
    await other.unlock(passphrase);
    await other.dispatch({ type: 'theme.set', theme: 'dark' });

    void frame.passphraseChange.openDialog();
    expect(await frame.passphraseChange.submit(passphrase, next, next)).toBe('current');
    expect([frame.passphraseChange.error, frame.passphraseChange.field]).toEqual([vaultFailureMessages.conflict, null]);
  });

  test('the workspace shortcuts wait while it is open', async () => {
    const harness = await unlockedFrame(record);
    void harness.frame.passphraseChange.openDialog();
    harness.win.dispatchEvent(key({ key: 'n', ctrlKey: true }));
    expect(harness.frame.draft.open).toBe(false);
  });
});

describe('locking while the dialog is open', () => {
  test('the idle lock still runs, and closes the dialog', async () => {
    const harness = await unlockedFrame(record);
    await harness.frame.preferences.setSecurity({ idleSeconds: 60 });
    const closed = harness.frame.passphraseChange.openDialog();
    harness.clock.advance(61_000);
    expect(harness.frame.lock.locking).toBe(true);
    expect(await closed).toBe(false);
    expect(harness.frame.passphraseChange.open).toBe(false);
    await settle();
    expect(harness.reloads).toBe(1);
  });

  test('a change under way is written before the page reloads', async () => {
    const factory = await seededFactory(record);
    const harness = await unlockedFrame(record, { indexedDB: factory });
    void harness.frame.passphraseChange.openDialog();
    const changing = harness.frame.passphraseChange.submit(passphrase, next, next);
    void harness.frame.lock.lockVault();
    expect(harness.frame.passphraseChange.open).toBe(false);
    expect(await changing).toBeNull();
    await settle();
    expect(harness.reloads).toBe(1);
    const reader = new VaultKeeper(await openLocalStore(appName, factory));
    await reader.unlock(next);
  });
});
