// Fakes for driving a FrameState in tests: time, clipboard, page, shell and a
// store seeded with a prepared record (key derivation is the slow part).
import { IDBFactory } from 'fake-indexeddb';
import { FakeClipboard, FakeClock } from '../../clipboard/testing/fakes.ts';
import { shellCommands, type CommandBridge } from '../../shell-contract/index.ts';
import { bridgeRefusal } from '../../shell-contract/testing.ts';
import { appName, openLocalStore, replaceCurrent, VaultKeeper } from '../../vault/index.ts';
import { FrameState } from './frame.svelte.ts';
import type { FrameOptions } from './frame-options.ts';

export { FakeClipboard, FakeClock };

export const passphrase = 'correct horse battery staple';

export class FakeWindow extends EventTarget {
  innerWidth = 1280;
}

export class FakeDocument extends EventTarget {
  visibilityState: DocumentVisibilityState = 'visible';
  readonly documentElement = document.createElement('html');

  hide(): void {
    this.visibilityState = 'hidden';
    this.dispatchEvent(new Event('visibilitychange'));
  }
}

/** The shell's bridge: records every command; the window command fails while `refuseWindow` is set. */
export class FakeBridge implements CommandBridge {
  calls: { command: string; args: Record<string, unknown> }[] = [];
  refuseWindow = false;
  /** Whether the shell says it owns the clipboard itself. */
  nativeClipboard = false;

  async invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ command, args });
    if (command === shellCommands.clipboard) return { native: this.nativeClipboard, cleared: false };
    if (this.refuseWindow) return bridgeRefusal('host', 'window operation failed');
    return { maximized: false };
  }

  windowActions(): unknown[] {
    return this.calls.filter((call) => call.command === shellCommands.window).map((call) => call.args.action);
  }

  clipboardActions(): unknown[] {
    return this.calls
      .filter((call) => call.command === shellCommands.clipboard)
      .map((call) => (call.args.request as { action: string }).action);
  }
}

/** The record text of a new vault, after the given changes. */
export async function prepareRecord(change?: (keeper: VaultKeeper) => Promise<void>): Promise<string> {
  const db = await openLocalStore(appName, new IDBFactory());
  const keeper = new VaultKeeper(db);
  await keeper.create(passphrase);
  await change?.(keeper);
  const text = keeper.envelope!;
  db.close();
  return text;
}

/** A fresh database holding `record` under `current` (nothing when null). */
export async function seededFactory(record: string | null): Promise<IDBFactory> {
  const factory = new IDBFactory();
  const db = await openLocalStore(appName, factory);
  if (record !== null) await replaceCurrent(db, null, record);
  db.close();
  return factory;
}

export interface Harness {
  frame: FrameState;
  clock: FakeClock;
  clipboard: FakeClipboard;
  win: FakeWindow;
  doc: FakeDocument;
  reloads: number;
  persists: number;
}

/** A started, attached frame over a store holding `record`; the shell's bridge only when given. */
export async function startFrame(record: string | null, options: FrameOptions = {}): Promise<Harness> {
  const harness = await attachedFrame(record, options);
  await harness.frame.start();
  return harness;
}

/** `startFrame` before its start. */
export async function attachedFrame(record: string | null, options: FrameOptions = {}): Promise<Harness> {
  const clock = new FakeClock(1_000_000);
  const clipboard = new FakeClipboard();
  const win = new FakeWindow();
  const doc = new FakeDocument();
  const harness = { clock, clipboard, win, doc, reloads: 0, persists: 0 } as Harness;
  harness.frame = new FrameState({
    indexedDB: await seededFactory(record),
    clipboardPort: clipboard,
    bridge: () => undefined,
    clock,
    reload: () => void harness.reloads++,
    window: win,
    document: doc,
    persist: async () => void harness.persists++,
    systemDark: () => false,
    ...options,
  });
  harness.frame.attach();
  return harness;
}

/** `startFrame`, then unlocks with the test passphrase. */
export async function unlockedFrame(record: string, options: FrameOptions = {}): Promise<Harness> {
  const harness = await startFrame(record, options);
  harness.frame.welcome.typePassphrase(passphrase);
  await harness.frame.welcome.submit();
  if (harness.frame.session.view === null) throw new Error(`unlock failed: ${harness.frame.feedback.errorText}`);
  return harness;
}

/** Lets queued promise work (the lock procedure's steps, clipboard queues, store requests) run. */
export async function settle(rounds = 20): Promise<void> {
  for (let i = 0; i < rounds; i++) await new Promise((resolve) => setTimeout(resolve, 0));
}

export function key(init: KeyboardEventInit): KeyboardEvent {
  return new KeyboardEvent('keydown', { cancelable: true, ...init });
}
