import { beforeAll, describe, expect, test, vi } from 'vitest';
import { pageEvents, shellCommands } from '../../shell-contract/index.ts';
import { VaultError, type SecurityPreferences } from '../../vault/index.ts';
import { frameMessages, refused } from './index.ts';
import { clipboardFailureMessages } from './failure-messages.ts';
import { FrameFailure } from './failure.ts';
import {
  FakeBridge,
  key,
  prepareRecord,
  settle,
  startFrame,
  unlockedFrame,
  type Harness,
} from './test-support.ts';

// Each unlock derives a key (some 0.3 s); the record itself is prepared once.
vi.setConfig({ testTimeout: 30_000 });

let record: string;

beforeAll(async () => {
  record = await prepareRecord();
}, 30_000);

async function withSecurity(change: Partial<SecurityPreferences>, bridge?: FakeBridge): Promise<Harness> {
  const harness = await unlockedFrame(record, bridge ? { bridge: () => bridge } : {});
  await harness.frame.preferences.setSecurity(change);
  return harness;
}

const press = (harness: Harness) => harness.win.dispatchEvent(new Event('pointerdown'));

describe('idle lock', () => {
  test('with 60 s it locks between 60 and 61 s after the last press', async () => {
    const harness = await withSecurity({ idleSeconds: 60 });
    harness.clock.advance(500);
    press(harness);
    harness.clock.advance(59_999);
    expect(harness.frame.lock.locking).toBe(false);
    harness.clock.advance(1000);
    expect(harness.frame.lock.locking).toBe(true);
    await settle();
    expect(harness.reloads).toBe(1);
  });

  test('a press at 59 s postpones it by another 60 s', async () => {
    const harness = await withSecurity({ idleSeconds: 60 });
    press(harness);
    harness.clock.advance(59_000);
    press(harness);
    harness.clock.advance(59_500);
    expect(harness.frame.lock.locking).toBe(false);
    harness.clock.advance(1_000);
    expect(harness.frame.lock.locking).toBe(true);
  });

  test('pointer movement and scrolling are not activity', async () => {
    const harness = await withSecurity({ idleSeconds: 60 });
    press(harness);
    harness.clock.advance(30_000);
    harness.win.dispatchEvent(new Event('pointermove'));
    harness.win.dispatchEvent(new Event('wheel'));
    harness.clock.advance(31_000);
    expect(harness.frame.lock.locking).toBe(true);
  });

  test('focus after ten minutes away locks at once, though no timer ran', async () => {
    const harness = await unlockedFrame(record);
    expect(harness.frame.preferences.security.idleSeconds).toBe(300);
    harness.clock.current += 600_000;
    harness.win.dispatchEvent(new Event('focus'));
    expect(harness.frame.lock.locking).toBe(true);
  });

  test('0 switches it off', async () => {
    const harness = await withSecurity({ idleSeconds: 0 });
    harness.clock.advance(7_200_000);
    press(harness);
    expect(harness.frame.lock.locking).toBe(false);
  });

  test('a locked vault is never idle-locked', async () => {
    const harness = await startFrame(record);
    harness.clock.advance(3_600_000);
    press(harness);
    expect([harness.frame.lock.locking, harness.reloads]).toEqual([false, 0]);
  });
});

describe('hiding and focus loss', () => {
  const bridge = new FakeBridge();
  const hide = (h: Harness) => h.doc.hide();
  const focusLost = (h: Harness) => h.win.dispatchEvent(new Event(pageEvents.focusLost));
  const blur = (h: Harness) => h.win.dispatchEvent(new Event('blur'));
  test.each([
    ['hidden, lockOnHide on', { lockOnHide: true }, hide, undefined, true, true],
    ['hidden, lockOnHide off', { lockOnHide: false }, hide, undefined, false, true],
    ['shell focus lost, lockOnBlur on', { lockOnBlur: true }, focusLost, bridge, true, true],
    ['shell focus lost, lockOnBlur off', { lockOnBlur: false }, focusLost, bridge, false, true],
    ['window blur in a browser, lockOnBlur on', { lockOnBlur: true }, blur, undefined, true, true],
    ['window blur in a browser, lockOnBlur off', { lockOnBlur: false }, blur, undefined, false, true],
    // Inside the shell only its own focus-lost event locks; a blur still conceals.
    ['window blur inside the shell, lockOnBlur on', { lockOnBlur: true }, blur, bridge, false, true],
  ])('%s', async (_, security, trigger, shell, locks, conceals) => {
    const harness = await withSecurity(security, shell);
    harness.frame.reveal.revealed = true;
    trigger(harness);
    expect([harness.frame.lock.locking, harness.frame.reveal.revealed]).toEqual([locks, !conceals]);
  });
});

describe('lockVault', () => {
  test('covers, empties the feedback and the dialogs, then forgets everything and reloads', async () => {
    const harness = await unlockedFrame(record);
    const { frame } = harness;
    frame.panels.openQuickSearch();
    frame.feedback.errorText = 'old failure';
    frame.feedback.statusText = 'old notice';
    frame.restore.openDialog();
    frame.restore.fields.typePassphrase('backup secret');
    const locking = frame.lock.lockVault();
    expect([
      frame.lock.locking,
      frame.panels.quickSearchOpen,
      frame.feedback.errorText,
      frame.feedback.statusText,
      frame.restore.open,
      frame.restore.fields.passphrase,
    ]).toEqual([
      true,
      false,
      '',
      '',
      false,
      '',
    ]);
    await locking;
    expect([frame.session.view, frame.session.unlocked, frame.draft.entry, harness.reloads]).toEqual([null, false, null, 1]);
  });

  test.each([
    ['succeeds', false],
    ['fails', true],
  ])('waits for the running action, which %s, before it goes on; the cover never asks for attention', async (_, fails) => {
    const harness = await unlockedFrame(record);
    let release!: () => void;
    void harness.frame.gate.runVaultAction(async () => {
      await new Promise<void>((resolve) => (release = resolve));
      if (fails) throw new VaultError('save-failed');
    });
    const locking = harness.frame.lock.lockVault();
    await settle();
    expect([harness.reloads, harness.frame.session.unlocked]).toEqual([0, true]);
    release();
    await locking;
    expect([harness.reloads, harness.frame.feedback.errorText]).toEqual([1, '']);
  });

  test.each([
    ['clears an owned value when configured', true, 'copied secret', ''],
    ['leaves it when not configured', false, 'copied secret', 'copied secret'],
    ['never touches text another program placed', true, 'their text', 'their text'],
  ])('clipboard at lock: %s', async (_, clearClipboardOnLock, onClipboard, after) => {
    const harness = await withSecurity({ clearClipboardOnLock });
    await harness.frame.copying.copyValue('copied secret');
    harness.clipboard.text = onClipboard;
    await harness.frame.lock.lockVault();
    expect([harness.clipboard.text, harness.reloads]).toEqual([after, 1]);
  });

  test.each([
    [true, ['clear', 'clear-selection']],
    [false, ['clear-selection']],
  ])('with the shell owning the clipboard and clear at lock %s, the lock asks it for %j', async (clearClipboardOnLock, sent) => {
    const bridge = new FakeBridge();
    bridge.nativeClipboard = true;
    const harness = await withSecurity({ clearClipboardOnLock }, bridge);
    await harness.frame.copying.copyValue('copied secret');
    expect(bridge.clipboardActions().at(-1)).toBe('copy');
    const before = bridge.clipboardActions().length;
    await harness.frame.lock.lockVault();
    expect([bridge.clipboardActions().slice(before), harness.reloads]).toEqual([sent, 1]);
    expect(harness.clipboard.writes).toEqual([]);
  });

  test('a second Ctrl+Shift+L during locking does nothing more', async () => {
    const harness = await unlockedFrame(record);
    const first = key({ key: 'L', ctrlKey: true, shiftKey: true });
    const second = key({ key: 'l', metaKey: true, shiftKey: true });
    harness.win.dispatchEvent(first);
    harness.win.dispatchEvent(second);
    await settle();
    expect([first.defaultPrevented, second.defaultPrevented, harness.reloads]).toEqual([true, true, 1]);
  });

  test('Ctrl+Shift+L while locked only suppresses the default', async () => {
    const harness = await startFrame(record);
    const event = key({ key: 'l', ctrlKey: true, shiftKey: true });
    harness.win.dispatchEvent(event);
    await settle();
    expect([event.defaultPrevented, harness.frame.lock.locking]).toEqual([true, false]);
  });

  test('a draft that breaks the rules stops the lock; Return to edit brings it back', async () => {
    const harness = await unlockedFrame(record);
    const { frame } = harness;
    frame.editor.newEntry();
    frame.draft.entry!.username = 'kept';
    await frame.lock.lockVault();
    expect([frame.lock.locking, frame.feedback.errorText, frame.session.unlocked, harness.reloads]).toEqual([
      true,
      frameMessages.validation,
      true,
      0,
    ]);
    await frame.lock.lockVault();
    expect(harness.reloads).toBe(0);
    frame.pane.close();
    frame.lock.returnToEdit();
    expect([
      frame.lock.locking,
      frame.feedback.errorText,
      frame.pane.open,
      frame.draft.entry?.username,
    ]).toEqual([false, '', true, 'kept']);
    expect(frame.focus.current?.target).toBe('draft-name');
    frame.draft.entry!.title = 'Now named';
    await frame.lock.lockVault();
    expect(harness.reloads).toBe(1);
  });

  test('after an idle lock stopped, Return to edit gives a full idle period again', async () => {
    const harness = await withSecurity({ idleSeconds: 60 });
    const { frame } = harness;
    frame.editor.newEntry();
    harness.clock.advance(61_000);
    await settle();
    expect([frame.lock.locking, frame.feedback.errorText]).toEqual([true, frameMessages.validation]);
    // The press on the button comes while the vault is still idle-due.
    press(harness);
    frame.lock.returnToEdit();
    harness.clock.advance(59_000);
    await settle();
    expect([frame.lock.locking, frame.draft.entry !== null]).toEqual([false, true]);
    harness.clock.advance(2000);
    expect(frame.lock.locking).toBe(true);
  });
});

describe('close requests', () => {
  test('unlocked: clears the clipboard, saves the draft, then closes; no reload', async () => {
    const bridge = new FakeBridge();
    const harness = await unlockedFrame(record, { bridge: () => bridge });
    const { frame } = harness;
    const order: string[] = [];
    const write = harness.clipboard.writeText.bind(harness.clipboard);
    harness.clipboard.writeText = async (text) => {
      if (text === '') order.push('clipboard cleared');
      return write(text);
    };
    const invoke = bridge.invoke.bind(bridge);
    bridge.invoke = async (command, args) => {
      if (command === shellCommands.window) order.push(`close with ${frame.session.view?.entries.length} saved`);
      return invoke(command, args);
    };
    await frame.copying.copyValue('secret');
    frame.editor.newEntry();
    frame.draft.entry!.title = 'Draft at close';
    harness.win.dispatchEvent(new Event(pageEvents.closeRequest));
    await settle(60);
    expect(order).toEqual(['clipboard cleared', 'close with 1 saved']);
    expect(bridge.windowActions()).toEqual(['close']);
    expect(harness.reloads).toBe(0);
  });

  test('locked: closes at once', async () => {
    const bridge = new FakeBridge();
    const harness = await startFrame(record, { bridge: () => bridge });
    harness.win.dispatchEvent(new Event(pageEvents.closeRequest));
    await settle();
    expect([bridge.windowActions(), harness.frame.lock.locking]).toEqual([['close'], false]);
  });

  test('without the shell an unlocked vault locks and reloads', async () => {
    const harness = await unlockedFrame(record);
    harness.win.dispatchEvent(new Event(pageEvents.closeRequest));
    await settle(60);
    expect(harness.reloads).toBe(1);
  });

  test('a refused close stops under the cover', async () => {
    const bridge = new FakeBridge();
    bridge.refuseWindow = true;
    const harness = await unlockedFrame(record, { bridge: () => bridge });
    await harness.frame.lock.lockVault(true);
    expect([harness.frame.lock.locking, harness.frame.feedback.errorText, harness.frame.session.unlocked, harness.reloads]).toEqual([
      true,
      frameMessages.actionFailed,
      true,
      0,
    ]);
  });
});

describe('copying', () => {
  test('the notice names the label and the interval, and leaves after 8 s', async () => {
    const harness = await withSecurity({ clipboardSeconds: 10 });
    await harness.frame.copying.copyValue('alice', 'Username');
    expect(harness.clipboard.text).toBe('alice');
    expect(harness.frame.feedback.statusText).toBe(
      'Username copied. Clears after 10 seconds if still owned by Ruvo. Your system clipboard may keep a history.',
    );
    harness.clock.advance(5000);
    await harness.frame.copying.copyValue('bob');
    harness.clock.advance(5000);
    expect(harness.frame.feedback.statusText).toMatch(/^Copied\. /);
    harness.clock.advance(3000);
    expect(harness.frame.feedback.statusText).toBe('');
  });

  test('a copy that fails after locking began leaves the cover in its plain state', async () => {
    const harness = await unlockedFrame(record);
    harness.clipboard.refuseWrite = true;
    const copying = harness.frame.copying.tryCopyValue('secret', 'Password');
    await harness.frame.lock.lockVault();
    await copying;
    await settle();
    expect([harness.reloads, harness.frame.feedback.errorText]).toEqual([1, '']);
  });

  test('a copy with clearing off says so', async () => {
    const harness = await withSecurity({ clipboardSeconds: 0 });
    await harness.frame.copying.copyValue('x');
    expect(harness.frame.feedback.statusText).toContain('Automatic clearing is off.');
  });

  test.each([
    ['locked', async (h: Harness) => h],
    ['busy', async (h: Harness) => {
      void h.frame.gate.runVaultAction(() => new Promise(() => {}));
      return h;
    }],
    ['locking', async (h: Harness) => {
      h.frame.editor.newEntry();
      await h.frame.lock.lockVault();
      return h;
    }],
  ])('refused while %s; tryCopyValue shows the clipboard failure outside the cover', async (state, prepare) => {
    const harness = await prepare(state === 'locked' ? await startFrame(record) : await unlockedFrame(record));
    await expect(harness.frame.copying.copyValue('secret')).rejects.toThrow(new FrameFailure('copy-refused'));
    expect(await harness.frame.copying.copy('secret')).toEqual(refused);
    await harness.frame.copying.tryCopyValue('secret');
    // Under the cover the reason the lock stopped stays in place.
    const shown = state === 'locking' ? frameMessages.validation : clipboardFailureMessages['copy-failed'];
    expect([harness.frame.feedback.errorText, harness.clipboard.text]).toEqual([shown, '']);
  });

  test('a refused clipboard write shows the clipboard failure', async () => {
    const harness = await unlockedFrame(record);
    harness.clipboard.refuseWrite = true;
    // A failure, not a refusal: the copy was allowed and the clipboard would not take it.
    const outcome = await harness.frame.copying.copy('secret', 'Password');
    expect([outcome.ok, !outcome.ok && outcome.failure.code]).toEqual([false, 'failed']);
    await harness.frame.copying.tryCopyValue('secret', 'Password');
    expect([harness.frame.feedback.errorText, harness.frame.feedback.statusText]).toEqual([clipboardFailureMessages['copy-failed'], '']);
  });
});

test('dispose removes the listeners and the idle tick and clears the keeper', async () => {
  const harness = await withSecurity({ idleSeconds: 60 });
  harness.frame.dispose();
  expect(harness.frame.session.unlocked).toBe(false);
  const event = key({ key: 'k', ctrlKey: true });
  harness.win.dispatchEvent(event);
  harness.clock.current += 120_000;
  harness.clock.advance(2_000);
  harness.win.dispatchEvent(new Event(pageEvents.frameError));
  expect([event.defaultPrevented, harness.frame.lock.locking, harness.frame.feedback.errorText]).toEqual([false, false, '']);
});

describe('inside the shell', () => {
  test('the lock asks the shell for a fresh page rather than reloading in place', async () => {
    const bridge = new FakeBridge();
    const harness = await unlockedFrame(record, { bridge: () => bridge, reload: undefined });
    await harness.frame.lock.lockVault();
    await settle();
    expect([bridge.windowActions(), harness.frame.session.unlocked]).toEqual([['reload'], false]);
  });

  test.each([
    ['after an unexpected end of the page', '?notice=stopped', frameMessages.stoppedUnexpectedly],
    ['after an ordinary start', '', ''],
  ])('the welcome screen tells %s', async (_, search, expected) => {
    const harness = await startFrame(record, { search });
    expect([harness.frame.feedback.errorText, harness.frame.session.unlocked]).toEqual([expected, false]);
  });
});
