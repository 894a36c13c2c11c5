import { beforeEach, describe, expect, it, vi } from 'vitest';
import { shellCommands, ShellError, type CommandBridge } from '../shell-contract/index.ts';
import { bridgeRefusal } from '../shell-contract/testing.ts';
import { ClipboardOwner, copyNotice } from './index.ts';
import { FakeClipboard, FakeClock } from './testing/fakes.ts';

let clipboard: FakeClipboard;
let clock: FakeClock;

beforeEach(() => {
  clipboard = new FakeClipboard();
  clock = new FakeClock();
});

function shell(answer: (request: { action: string }) => Promise<unknown>) {
  const invoke = vi.fn((_command: string, args: Record<string, unknown>) => answer(args['request'] as { action: string }));
  return { invoke } satisfies CommandBridge;
}

function ownerWith(bridge: CommandBridge | undefined) {
  return new ClipboardOwner(() => {}, { port: clipboard, time: clock, bridge: () => bridge });
}

describe('ClipboardOwner start-up', () => {
  it('stays in the page without asking anyone when there is no shell', async () => {
    const owner = ownerWith(undefined);
    await owner.initialize();
    expect(owner.native).toBe(false);
    await owner.copy('A', 30);
    expect(clipboard.text).toBe('A');
  });

  it.each<[string, () => Promise<unknown>]>([
    ['native false', async () => ({ native: false, cleared: false })],
    ['a refusal', async () => bridgeRefusal('caller', 'Only the bundled main window can use clipboard actions')],
    ['no reply', async () => undefined],
    ['a non-boolean flag', async () => ({ native: 'true', cleared: false })],
  ])('uses the in-page owner after %s', async (_, status) => {
    const bridge = shell(status);
    const owner = ownerWith(bridge);
    await owner.initialize();
    expect(bridge.invoke).toHaveBeenCalledExactlyOnceWith(shellCommands.clipboard, { request: { action: 'status' } });
    expect(owner.native).toBe(false);
    await owner.copy('A', 30);
    expect(await owner.clear()).toBe(true);
    await owner.clearSelection();
    expect(clipboard.writes).toEqual(['A', '']);
    expect(bridge.invoke).toHaveBeenCalledTimes(1);
  });
});

describe('ClipboardOwner with a native shell', () => {
  it('forwards every operation and leaves the page clipboard alone', async () => {
    const bridge = shell(async (request) => ({ native: true, cleared: request.action === 'clear' }));
    const owner = ownerWith(bridge);
    await owner.initialize();
    expect(owner.native).toBe(true);

    await owner.copy('secret\u0000whole', 60);
    await owner.configure(0);
    expect(await owner.clear()).toBe(true);
    await owner.clearSelection();
    expect(bridge.invoke.mock.calls.map(([command, args]) => [command, args])).toEqual([
      [shellCommands.clipboard, { request: { action: 'status' } }],
      [shellCommands.clipboard, { request: { action: 'copy', value: 'secret\u0000whole', seconds: 60 } }],
      [shellCommands.clipboard, { request: { action: 'configure', seconds: 0 } }],
      [shellCommands.clipboard, { request: { action: 'clear' } }],
      [shellCommands.clipboard, { request: { action: 'clear-selection' } }],
    ]);
    expect(clipboard.writes).toEqual([]);
    expect(clipboard.reads).toBe(0);
  });

  it('passes a shell failure to the caller and carries on with the next operation', async () => {
    const bridge = shell(async (request) => {
      if (request.action === 'copy') return bridgeRefusal('unavailable', 'Native clipboard clearing is not available on this platform');
      return { native: true, cleared: false };
    });
    const owner = ownerWith(bridge);
    await owner.initialize();
    await expect(owner.copy('A', 30)).rejects.toEqual(new ShellError('unavailable', 'Native clipboard clearing is not available on this platform'));
    expect(await owner.clear()).toBe(false);
  });

  it('sends one request at a time, in call order', async () => {
    let finishCopy = () => {};
    const bridge = shell((request) =>
      request.action === 'copy'
        ? new Promise((resolve) => (finishCopy = () => resolve(null)))
        : Promise.resolve({ native: true, cleared: false }),
    );
    const owner = ownerWith(bridge);
    await owner.initialize();
    const copying = owner.copy('A', 30);
    const configuring = owner.configure(10);
    await vi.waitFor(() => expect(bridge.invoke).toHaveBeenCalledTimes(2));
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(bridge.invoke).toHaveBeenCalledTimes(2);
    finishCopy();
    await Promise.all([copying, configuring]);
    expect(bridge.invoke.mock.calls[2]?.[1]).toEqual({ request: { action: 'configure', seconds: 10 } });
  });
});

describe('ClipboardOwner dispose', () => {
  it('drops the in-page ownership and its timer', async () => {
    const owner = ownerWith(undefined);
    await owner.copy('A', 30);
    owner.dispose();
    expect(clock.pending).toBe(0);
    expect(await owner.clear()).toBe(false);
    expect(clipboard.text).toBe('A');
  });
});

describe('copyNotice', () => {
  const history = 'Your system clipboard may keep a history.';
  it.each<[number, string | undefined, string]>([
    [30, 'Username', `Username copied. Clears after 30 seconds if still owned by Ruvo. ${history}`],
    [30, undefined, `Copied. Clears after 30 seconds if still owned by Ruvo. ${history}`],
    [300, 'Card number', `Card number copied. Clears after 300 seconds if still owned by Ruvo. ${history}`],
    [0, 'Password', `Password copied. Automatic clearing is off. ${history}`],
    [0, undefined, `Copied. Automatic clearing is off. ${history}`],
  ])('with %i seconds and label %j', (seconds, label, notice) => {
    expect(copyNotice(seconds, label)).toBe(notice);
  });
});
