import { createHash } from 'node:crypto';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { BrowserClipboardOwner, ClipboardError, type ClipboardErrorCode } from './index.ts';
import { FakeClipboard, FakeClock, webKitGtkStores } from './testing/fakes.ts';


let clock: FakeClock;
let clipboard: FakeClipboard;
let report: ReturnType<typeof vi.fn<(failure: ClipboardErrorCode) => void>>;
let owner: BrowserClipboardOwner;

beforeEach(() => {
  clock = new FakeClock();
  clipboard = new FakeClipboard();
  report = vi.fn<(failure: ClipboardErrorCode) => void>();
  owner = new BrowserClipboardOwner(clipboard, report, clock);
});

/** Waits for everything queued so far, including clears queued by timers. */
const settle = () => owner.enqueue(async () => {});

/** Moves the clock and lets any clear it started finish. */
async function after(ms: number): Promise<void> {
  clock.advance(ms);
  await settle();
}

describe('timed clearing', () => {
  it('clears its own value at the deadline counted from the copy', async () => {
    await owner.copy('A', 30);
    await after(29_999);
    expect(clipboard.text).toBe('A');
    await after(1);
    expect(clipboard.text).toBe('');
    expect(owner.hash).toBeNull();
    expect(owner.armed).toBe(false);
  });

  it('leaves foreign text alone and gives up ownership', async () => {
    await owner.copy('A', 30);
    clipboard.text = 'from another application';
    await after(30_000);
    expect(clipboard.text).toBe('from another application');
    expect(clipboard.writes).toEqual(['A']);
    expect(owner.hash).toBeNull();
    expect(await owner.clear()).toBe(false);
    // The read back after the copy and the timer's compare; none for nothing owned.
    expect(clipboard.reads).toBe(2);
  });

  it('never lets the timer of an earlier copy clear a later one', async () => {
    await owner.copy('A', 30);
    await after(10_000);
    await owner.copy('B', 30);
    expect(clock.pending).toBe(1);
    await after(20_000);
    expect(clipboard.text).toBe('B');
    await after(10_000);
    expect(clipboard.text).toBe('');
  });

  it('clears the old value first when its timer fired before the next copy was queued', async () => {
    await owner.copy('A', 10);
    clock.advance(10_000);
    await owner.copy('B', 10);
    expect(clipboard.writes).toEqual(['A', '', 'B']);
    expect(owner.hash).not.toBeNull();
    await after(10_000);
    expect(clipboard.text).toBe('');
  });

  it('makes a timer that fires behind a queued copy do nothing', async () => {
    await owner.copy('A', 10);
    clock.advance(9_999);
    const copying = owner.copy('B', 10);
    clock.advance(1);
    await copying;
    await settle();
    expect(clipboard.text).toBe('B');
    // Only the two reads back after the copies: the stale timer compared nothing.
    expect(clipboard.reads).toBe(2);
    await after(9_999);
    expect(clipboard.text).toBe('B');
    await after(1);
    expect(clipboard.text).toBe('');
  });

  it('restarts the interval when the same text is copied again', async () => {
    await owner.copy('A', 30);
    await after(20_000);
    await owner.copy('A', 30);
    await after(29_999);
    expect(clipboard.text).toBe('A');
    await after(1);
    expect(clipboard.text).toBe('');
  });
});

describe('configure', () => {
  // Copied with 30 seconds; 20 seconds later the interval changes.
  it.each([
    { seconds: 10, clearedAt: 20_000 },
    { seconds: 60, clearedAt: 60_000 },
    { seconds: 120, clearedAt: 120_000 },
  ])('to $seconds s clears at $clearedAt ms after the copy', async ({ seconds, clearedAt }) => {
    await owner.copy('A', 30);
    await after(20_000);
    await owner.configure(seconds);
    await after(clearedAt - 20_000 - 1);
    if (clearedAt > 20_000) expect(clipboard.text).toBe('A');
    await after(1);
    expect(clipboard.text).toBe('');
  });

  it('to 0 stops the timer but keeps the value owned for a later clear', async () => {
    await owner.copy('A', 30);
    await owner.configure(0);
    expect(owner.armed).toBe(false);
    await after(600_000);
    expect(clipboard.text).toBe('A');
    expect(await owner.clear()).toBe(true);
    expect(clipboard.text).toBe('');
  });

  it('arms nothing when nothing is owned', async () => {
    await owner.configure(10);
    expect(clock.pending).toBe(0);
  });

  it.each([45, -10, 30.5, Number.NaN])('refuses the interval %s without touching the clipboard', async (seconds) => {
    await expect(owner.copy('A', seconds)).rejects.toThrow(new ClipboardError('unsupported-interval'));
    await expect(owner.configure(seconds)).rejects.toThrow(new ClipboardError('unsupported-interval'));
    expect(clipboard.writes).toEqual([]);
  });
});

describe('failures', () => {
  it.each(['refuseRead', 'refuseWrite'] as const)(
    'reports a timed clear that fails (%s) and retries it on the next configure',
    async (refusal) => {
      await owner.copy('A', 30);
      clipboard[refusal] = true;
      await after(30_000);
      expect(report).toHaveBeenCalledExactlyOnceWith('clear-failed');
      expect(owner.hash).not.toBeNull();
      expect(owner.armed).toBe(false);

      clipboard[refusal] = false;
      await owner.configure(30);
      await after(0);
      expect(clipboard.text).toBe('');
      expect(owner.hash).toBeNull();
    },
  );

  it('keeps the previous value owned and timed when a copy is refused', async () => {
    await owner.copy('A', 30);
    const hash = owner.hash;
    clipboard.refuseWrite = true;
    await expect(owner.copy('B', 10)).rejects.toThrow('Write permission denied.');
    clipboard.refuseWrite = false;
    expect(owner.hash).toBe(hash);
    await after(29_999);
    expect(clipboard.text).toBe('A');
    await after(1);
    expect(clipboard.text).toBe('');
  });

  it('leaves ownership and timer in place when a requested clear fails', async () => {
    await owner.copy('A', 30);
    clipboard.refuseRead = true;
    await expect(owner.clear()).rejects.toThrow('Read permission denied.');
    expect(owner.hash).not.toBeNull();
    expect(owner.armed).toBe(true);
    expect(report).not.toHaveBeenCalled();
  });
});

describe('clear', () => {
  it('returns false without reading when nothing is owned', async () => {
    expect(await owner.clear()).toBe(false);
    expect(clipboard.reads).toBe(0);
  });

  it('removes the owned value when asked and reports it', async () => {
    await owner.copy('A', 30);
    expect(await owner.clear()).toBe(true);
    expect(clipboard.text).toBe('');
    expect(clock.pending).toBe(0);
  });

  it('does nothing when disposed while reading', async () => {
    await owner.copy('A', 30);
    const release = clipboard.holdReads();
    const clearing = owner.clear();
    await vi.waitFor(() => expect(clipboard.reads).toBe(1));
    owner.dispose();
    release();
    expect(await clearing).toBe(false);
    expect(clipboard.writes).toEqual(['A']);
    expect(owner.epoch).toBe(2);
    await after(60_000);
    expect(clipboard.text).toBe('A');
  });
});

describe('values the platform stores differently', () => {
  const cardNumber = '4111\u00a01111\u00a01111\u00a01111';
  const cases = [
    { name: 'no-break spaces', value: cardNumber, held: '4111 1111 1111 1111' },
    { name: 'CRLF', value: 'line one\r\nline two', held: 'line one\r\nline two' },
    { name: 'a long value', value: 'x\u00a0'.repeat(30_000), held: 'x '.repeat(30_000) },
  ];

  it.each(cases)('a value with $name is cleared by its timer', async ({ value, held }) => {
    clipboard.stores = webKitGtkStores;
    await owner.copy(value, 30);
    expect(clipboard.text).toBe(held);
    await after(30_000);
    expect(clipboard.text).toBe('');
    expect(owner.hash).toBeNull();
  });

  it.each(cases)('a value with $name is removed by the clear at lock', async ({ value }) => {
    clipboard.stores = webKitGtkStores;
    await owner.copy(value, 0);
    expect(await owner.clear()).toBe(true);
    expect(clipboard.text).toBe('');
  });

  it('keeps foreign text that replaced an altered value', async () => {
    clipboard.stores = webKitGtkStores;
    await owner.copy(cardNumber, 30);
    clipboard.text = cardNumber;
    expect(await owner.clear()).toBe(false);
    expect(clipboard.text).toBe(cardNumber);
  });

  it.each(['\u0000secret', 'before\u0000after', 'after\u0000'])(
    'refuses %j, which the clipboard would keep only in part, and keeps the earlier copy',
    async (value) => {
      clipboard.stores = webKitGtkStores;
      await owner.copy('A', 30);
      await expect(owner.copy(value, 30)).rejects.toThrow(new ClipboardError('copy-failed'));
      expect(clipboard.writes).toEqual(['A']);
      await after(30_000);
      expect(clipboard.text).toBe('');
    },
  );

  it('refuses a value of which the clipboard keeps nothing', async () => {
    clipboard.stores = (text) => text.trim();
    await expect(owner.copy(' ', 30)).rejects.toThrow(new ClipboardError('copy-failed'));
    expect(owner.hash).toBeNull();
  });

  it('owns the value written when the clipboard cannot be read back, and reports the clear that fails', async () => {
    clipboard.refuseRead = true;
    await owner.copy('A', 30);
    expect(owner.hash).toBe(createHash('sha256').update('A', 'utf8').digest('hex'));
    await after(30_000);
    expect(report).toHaveBeenCalledExactlyOnceWith('clear-failed');
  });
});

describe('ownership record', () => {
  it.each(['abc', 'pässwörd 🔑'])('holds only the SHA-256 digest of %j', async (value) => {
    await owner.copy(value, 30);
    expect(owner.hash).toBe(createHash('sha256').update(value, 'utf8').digest('hex'));
  });

  it('counts epochs for copies, comparing clears and dispose only', async () => {
    await owner.copy('A', 0);
    await owner.configure(30);
    expect(owner.epoch).toBe(1);
    await owner.clear();
    await owner.clear();
    expect(owner.epoch).toBe(2);
    owner.dispose();
    expect(owner.epoch).toBe(3);
  });

  it('runs queued operations one after another even after a failure', async () => {
    const order: string[] = [];
    const first = owner.enqueue(async () => {
      await new Promise((resolve) => setTimeout(resolve, 5));
      order.push('first');
      throw new Error('first failed');
    });
    const second = owner.enqueue(async () => order.push('second'));
    await expect(first).rejects.toThrow('first failed');
    await second;
    expect(order).toEqual(['first', 'second']);
  });
});
