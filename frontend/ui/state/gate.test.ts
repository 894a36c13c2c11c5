import { IDBFactory } from 'fake-indexeddb';
import { beforeAll, describe, expect, test, vi } from 'vitest';
import { ClipboardError } from '../../clipboard/index.ts';
import { GeneratorError } from '../../generators/index.ts';
import { ImportFailure } from '../../import/index.ts';
import { shellCommands, ShellError } from '../../shell-contract/index.ts';
import { bridgeRefusal } from '../../shell-contract/testing.ts';
import {
  appName,
  openLocalStore,
  readCurrent,
  replaceCurrent,
  TotpKeyError,
  VaultError,
  validateDocument,
  VaultValidationError,
  type LocalStore,
} from '../../vault/index.ts';
import { describeFailure, done, dropped, failed, failureMessage, FrameFailure, frameMessages, type FrameState } from './index.ts';
import { clipboardFailureMessages, importFailureMessages, vaultFailureMessages } from './failure-messages.ts';
import { authenticatorKeyMessage } from './messages.ts';
import { attachedFrame, passphrase, prepareRecord, seededFactory, settle, startFrame, unlockedFrame } from './test-support.ts';

// Each key derivation costs some 0.3 s: the records are prepared once per file.
vi.setConfig({ testTimeout: 30_000 });

let record: string;
let darkRecord: string;

beforeAll(async () => {
  record = await prepareRecord();
  darkRecord = await prepareRecord((keeper) => keeper.dispatch({ type: 'theme.set', theme: 'dark' }));
}, 30_000);

function validationError(): unknown {
  try {
    validateDocument({ version: 1, app: 'passwords', entries: 'none', preferences: { theme: 'light' } });
  } catch (error) {
    return error;
  }
  throw new Error('expected a validation failure');
}

describe('describeFailure', () => {
  test.each([
    ['a validation failure', () => validationError(), frameMessages.validation],
    ['a conflict', () => new VaultError('conflict'), vaultFailureMessages.conflict],
    ['a failed decryption', () => new VaultError('decrypt-failed'), frameMessages.decryptFailed],
    ['a refused authenticator key', () => new TotpKeyError('secretLength'), authenticatorKeyMessage('secretLength')],
    ['the platform failing to decrypt, which the vault reports as its own', () => new DOMException('', 'OperationError'), frameMessages.actionFailed],
    ['an error without a message', () => new Error(), frameMessages.actionFailed],
    ['an error whose text is not the product\'s', () => new Error('Harbor Savings,alice,hunter2'), frameMessages.actionFailed],
    ['a refusal of the interface', () => new FrameFailure('choose-backup'), frameMessages.chooseBackup],
    ['a clipboard failure', () => new ClipboardError('copy-failed'), clipboardFailureMessages['copy-failed']],
    ['a generator option out of range', () => new GeneratorError('out-of-range', { min: 6, max: 10 }, 'words'), 'Choose 6\u201310 words.'],
    ['a refused file, with its count', () => new ImportFailure('csv-quotes', 12), importFailureMessages['csv-quotes'](12)],
    ['a refusal of the shell', () => new ShellError('caller', 'Only the local main window can control its frame'), frameMessages.actionFailed],
    ['a syntax error quoting the input', () => new SyntaxError('Unexpected token \'H\', "Harbor Sav"... is not valid JSON'), frameMessages.actionFailed],
    ['a file the platform cannot read', () => new DOMException('/tmp/fifo could not be read', 'NotReadableError'), frameMessages.actionFailed],
    ['a thrown text', () => 'boom', frameMessages.actionFailed],
    ['nothing', () => undefined, frameMessages.actionFailed],
  ])('%s', (_, make, expected) => {
    expect(describeFailure(make())).toBe(expected);
  });

  test('the validation error is the vault own class', () => {
    expect(validationError()).toBeInstanceOf(VaultValidationError);
  });
});

describe('start-up', () => {
  test('an empty store offers the first-run form', async () => {
    const { frame } = await startFrame(null);
    expect([
      frame.session.storageReady,
      frame.session.vaultExists,
      frame.feedback.errorText,
      frame.session.unlocked,
    ]).toEqual([true, false, '', false]);
  });

  test('a stored record offers the unlock form', async () => {
    const { frame } = await startFrame(record);
    expect([frame.session.storageReady, frame.session.vaultExists, frame.session.view]).toEqual([true, true, null]);
  });

  test.each([
    ['no IndexedDB at all', () => undefined as unknown as IDBFactory, vaultFailureMessages['storage-unavailable']],
    [
      'an open that throws',
      () =>
        ({
          open() {
            throw new Error('denied');
          },
        }) as unknown as IDBFactory,
      vaultFailureMessages['storage-unavailable'],
    ],
  ])('%s: the error stays and no form is offered', async (_, factory, message) => {
    const { frame } = await startFrame(null, { indexedDB: factory() ?? ({} as IDBFactory) });
    expect([frame.session.storageReady, frame.feedback.errorText]).toEqual([false, message]);
    frame.welcome.typePassphrase(passphrase);
    frame.welcome.typeConfirmation(passphrase);
    await frame.welcome.submit();
    expect([frame.session.view, frame.gate.busy]).toEqual([null, false]);
  });

  test('the shell is asked once whether it owns the clipboard', async () => {
    const calls: unknown[] = [];
    const bridge = {
      invoke: async (command: string, args: Record<string, unknown>) => {
        calls.push([command, args]);
        return { native: true };
      },
    };
    const { frame } = await startFrame(null, { bridge: () => bridge });
    expect(frame.copying.nativeClipboard).toBe(true);
    expect(calls).toEqual([[shellCommands.clipboard, { request: { action: 'status' } }]]);
  });
});

describe('start-up on a database not created yet', () => {
  // The page's store opens (or fails) when the test says; `missing` is what the page found before opening it.
  async function early(stored: string | null, look?: () => Promise<boolean> | undefined) {
    const factory = await seededFactory(stored);
    const missing = look?.();
    let open!: () => void;
    let fail!: (error: unknown) => void;
    const store = new Promise<LocalStore>((resolve, reject) => {
      open = () => resolve(openLocalStore(appName, factory));
      fail = reject;
    });
    const { frame } = await attachedFrame(null, { indexedDB: factory, store, ...(missing ? { missing } : {}) });
    const started = frame.start();
    await settle();
    // What the store holds, read outside the frame.
    const current = async () => readCurrent(await openLocalStore(appName, factory));
    return { frame, open, fail, started, stored: current };
  }

  test.each([
    ['found missing', true, () => Promise.resolve(true)],
    ['listed', false, () => Promise.resolve(false)],
    ['not looked for', false, () => undefined],
  ])('the database %s: the first-run form before the store has opened: %s', async (_, shown, look) => {
    const { frame, open, started } = await early(null, look);
    expect([frame.session.formReady, frame.session.storageReady]).toEqual([shown, false]);
    open();
    await started;
    expect([frame.session.formReady, frame.session.storageReady, frame.session.vaultExists]).toEqual([true, true, false]);
  });

  const backupFile = () => new File([record], 'backup.kelvo', { type: 'application/json' });
  test.each([
    [
      'creating the vault',
      (frame: FrameState) => {
        frame.welcome.typePassphrase(passphrase);
        frame.welcome.typeConfirmation(passphrase);
        return frame.welcome.submit();
      },
    ],
    [
      'restoring a backup',
      (frame: FrameState) => {
        frame.restore.openFirstRun();
        frame.restore.fields.chooseFile(backupFile());
        frame.restore.fields.typePassphrase(passphrase);
        return frame.restore.run();
      },
    ],
  ])('%s before the store has opened waits for it and is done once', async (_, act) => {
    const { frame, open, stored } = await early(null, () => Promise.resolve(true));
    const acting = act(frame);
    expect([frame.gate.busy, await frame.welcome.submit()]).toEqual([true, dropped]);
    open();
    expect(await acting).toEqual(done);
    expect([frame.feedback.errorText, frame.session.view === null]).toEqual(['', false]);
    expect(await stored()).toBe(frame.session.record.envelope);
  });

  test('a vault another window stored meanwhile: the store answer wins and nothing is written', async () => {
    const { frame, open, started, stored } = await early(record, () => Promise.resolve(true));
    frame.welcome.typePassphrase('another passphrase entirely');
    frame.welcome.typeConfirmation('another passphrase entirely');
    const creating = frame.welcome.submit();
    open();
    await started;
    expect(failureMessage(await creating)).toBe(vaultFailureMessages['vault-exists']);
    expect([frame.session.vaultExists, frame.session.view, await stored()]).toEqual([true, null, record]);
  });

  test('a store that fails after the form showed: its error, no form, and a waiting submission ends with it', async () => {
    const { frame, fail, started } = await early(null, () => Promise.resolve(true));
    frame.welcome.typePassphrase(passphrase);
    frame.welcome.typeConfirmation(passphrase);
    const creating = frame.welcome.submit();
    fail(new VaultError('storage-blocked'));
    await started;
    expect(failureMessage(await creating)).toBe(vaultFailureMessages['storage-blocked']);
    expect([frame.session.formReady, frame.feedback.errorText, frame.session.view]).toEqual([
      false,
      vaultFailureMessages['storage-blocked'],
      null,
    ]);
  });
});

describe('runVaultAction', () => {
  test('a request while busy is dropped, not queued, says nothing and reports the drop', async () => {
    const { frame } = await startFrame(null);
    let release!: () => void;
    const ran: string[] = [];
    const first = frame.gate.runVaultAction(async () => {
      ran.push('first');
      await new Promise<void>((resolve) => (release = resolve));
    });
    expect(frame.gate.busy).toBe(true);
    const second = await frame.gate.runVaultAction(async () => void ran.push('second'));
    // Panels that show their own outcome must not take a drop for a success, nor for a failure to show.
    const third = await frame.gate.runVaultAction(async () => void ran.push('third'));
    release();
    expect(await first).toEqual(done);
    await settle();
    expect([ran, second, third, failureMessage(third), frame.gate.busy, frame.feedback.errorText]).toEqual([
      ['first'],
      dropped,
      dropped,
      '',
      false,
      '',
    ]);
  });

  test('a failure becomes the error text; the next action empties it', async () => {
    const { frame } = await startFrame(null);
    const thrown = new VaultError('conflict');
    const outcome = await frame.gate.runVaultAction(() => {
      throw thrown;
    });
    const text = vaultFailureMessages.conflict;
    expect([outcome, frame.feedback.errorText, frame.gate.busy]).toEqual([failed(thrown, text), text, false]);
    let seen = 'unset';
    await frame.gate.runVaultAction(() => void (seen = frame.feedback.errorText));
    expect([seen, frame.feedback.errorText]).toEqual(['', '']);
  });
});

describe('openVault', () => {
  test(
    'first run with different passphrases writes nothing and empties both fields',
    async () => {
      const { frame } = await startFrame(null);
      frame.welcome.typePassphrase(passphrase);
      frame.welcome.typeConfirmation(`${passphrase}!`);
      await frame.welcome.submit();
      expect([frame.feedback.errorText, frame.welcome.passphrase, frame.welcome.confirmation, frame.session.view]).toEqual([
        frameMessages.mismatch,
        '',
        '',
        null,
      ]);
      expect(frame.session.vaultExists).toBe(false);
    },
  );

  test.each([
    ['empty fields', '', vaultFailureMessages['passphrase-length']],
    ['13 characters', 'x'.repeat(13), vaultFailureMessages['passphrase-length']],
  ])('first run with %s: the keeper refuses', async (_, text, message) => {
    const { frame } = await startFrame(null);
    frame.welcome.typePassphrase(text);
    frame.welcome.typeConfirmation(text);
    await frame.welcome.submit();
    expect([frame.feedback.errorText, frame.session.view, frame.session.vaultExists]).toEqual([message, null, false]);
  });

  test(
    'first run creates, unlocks, starts the idle time anew and asks for persistent storage',
    async () => {
      const harness = await startFrame(null);
      const { frame, clock } = harness;
      clock.current += 5000;
      frame.welcome.typePassphrase(passphrase);
      frame.welcome.typeConfirmation(passphrase);
      await frame.welcome.submit();
      expect([frame.feedback.errorText, frame.session.vaultExists, frame.session.unlocked, frame.welcome.passphrase]).toEqual(['', true, true, '']);
      expect(frame.session.view?.entries).toEqual([]);
      expect(frame.lock.lastActivity).toBe(clock.current);
      await settle();
      expect(harness.persists).toBe(1);
    },
  );

  test(
    'a vault stored meanwhile by another window is not overwritten',
    async () => {
      const factory = await seededFactory(null);
      const { frame } = await startFrame(null, { indexedDB: factory });
      const db = await openLocalStore(appName, factory);
      await replaceCurrent(db, null, record);
      frame.welcome.typePassphrase(passphrase);
      frame.welcome.typeConfirmation(passphrase);
      await frame.welcome.submit();
      expect([frame.feedback.errorText, frame.session.view]).toEqual([vaultFailureMessages['vault-exists'], null]);
      expect(await readCurrent(db)).toBe(record);
      db.close();
    },
  );

  test(
    'a wrong passphrase stays locked with the one unlock message and an empty field',
    async () => {
      const factory = await seededFactory(record);
      const { frame } = await startFrame(record, { indexedDB: factory });
      frame.welcome.typePassphrase('not the passphrase at all');
      await frame.welcome.submit();
      expect([frame.feedback.errorText, frame.welcome.passphrase, frame.session.view, frame.session.vaultExists]).toEqual([
        frameMessages.unlockFailed,
        '',
        null,
        true,
      ]);
      const db = await openLocalStore(appName, factory);
      expect(await readCurrent(db)).toBe(record);
      db.close();
    },
  );

  test(
    'a refused persist request does not spoil the unlock',
    async () => {
      const { frame } = await unlockedFrame(record, { persist: () => Promise.reject(new Error('no')) });
      await settle();
      expect([frame.feedback.errorText, frame.session.unlocked]).toEqual(['', true]);
    },
  );

  test(
    'unlocking a dark vault sets the theme on the document root',
    async () => {
      const { frame, doc } = await unlockedFrame(darkRecord);
      expect(doc.documentElement.getAttribute('data-theme')).toBe('dark');
      await frame.preferences.toggleTheme();
      expect([frame.preferences.theme, doc.documentElement.getAttribute('data-theme')]).toEqual(['light', 'light']);
    },
  );
});

describe('refreshView', () => {
  test(
    'the view is the keeper vault, frozen, replaced after each change and dropped by the lock',
    async () => {
      const { frame } = await unlockedFrame(record);
      const before = frame.session.view;
      frame.editor.newEntry();
      frame.draft.entry!.title = 'Mail';
      await frame.editor.submitDraft();
      expect(frame.session.view).not.toBe(before);
      expect(frame.session.view?.entries.map((entry) => entry.title)).toEqual(['Mail']);
      // The interface cannot change the keeper's document through its view.
      const view = frame.session.view!;
      expect(() => ((view.entries[0] as { title: string }).title = 'Tampered')).toThrow(TypeError);
      expect(() => (view.entries as unknown[]).push({})).toThrow(TypeError);
      expect(() => ((view.preferences as { theme: string }).theme = 'dark')).toThrow(TypeError);
      await frame.preferences.toggleTheme();
      expect(frame.session.view?.entries[0]?.title).toBe('Mail');
      frame.session.forget();
      expect([frame.session.view, frame.session.unlocked]).toEqual([null, false]);
    },
  );

  test(
    'a clipboard interval the shell refuses is reported in the status line',
    async () => {
      const bridge = {
        invoke: async (_: string, args: Record<string, unknown>) => {
          const request = args.request as { action: string };
          if (request.action === 'status') return { native: true };
          return bridgeRefusal('unsupported-interval', 'Unsupported clipboard interval');
        },
      };
      const { frame } = await unlockedFrame(record, { bridge: () => bridge });
      await settle();
      expect(frame.feedback.statusText).toBe(frameMessages.timerNotUpdated);
    },
  );
});
