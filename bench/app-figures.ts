// The product page under load: a 10,000-entry vault of every kind in the
// production build, timed from the input event to the next paint. Each timing
// is taken in the page (event time stamp → the task after the next frame), so
// the round trip to the driver never counts.
import type { Page } from '../frontend/e2e/tool-types.ts';
import { storeRecord } from '../frontend/e2e/vault-records.ts';
import { appName, newVaultKey, sealRecord } from '../frontend/vault/index.ts';
import type { Figure } from './measure.ts';
import { benchMixedVault } from './vault-documents.ts';

const passphrase = 'correct horse battery staple';

declare global {
  interface Window {
    appBench?: {
      /** Arms a timing from the next `type` event on the window to the paint after it. */
      arm(type: string): void;
      /** The armed timing, once painted. */
      result(): Promise<number>;
    };
    unlockBench?: Promise<Record<string, number>>;
  }
}

/** The sealed record of a vault of `count` mixed entries. */
export async function mixedRecord(count: number): Promise<string> {
  const { key, salt } = await newVaultKey(passphrase);
  return sealRecord(benchMixedVault(count), key, salt, appName);
}

// Page side: a frame's paint has happened once a task queued from its
// animation-frame callback runs. `fromDispatch` starts the clock when the
// window first sees the event instead of at its time stamp: WebKitGTK stamps
// a real key or click with the display server's time, which can land after
// the page's own clock.
export function installTimer(fromDispatch = false): void {
  const painted = () =>
    new Promise<number>((resolve) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(0);
      }),
    );
  let pending: Promise<number> = Promise.resolve(0);
  window.appBench = {
    arm(type) {
      pending = new Promise((resolve) => {
        window.addEventListener(
          type,
          (event) => {
            const start = fromDispatch ? performance.now() : event.timeStamp;
            void painted().then((end) => resolve(end - start));
          },
          { capture: true, once: true },
        );
      });
    },
    result: () => pending,
  };
}

export async function timed(page: Page, type: string, act: () => Promise<void>): Promise<number> {
  await page.evaluate((type) => window.appBench!.arm(type), type);
  await act();
  return page.evaluate(() => window.appBench!.result());
}

export function medianOf(name: string, values: number[]): Figure {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return { name, medianMs: sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2, runs: sorted.length };
}

// Page side, before the unlock: wraps the platform calls the unlock goes
// through, to split its time into derive, decrypt, parse, validate, copy and
// the first rows painted.
export function installUnlockProbe(): void {
  const marks: Record<string, number> = {};
  const subtle = crypto.subtle;
  const wrap = <K extends 'deriveKey' | 'decrypt'>(name: K) => {
    const original = subtle[name].bind(subtle) as (...args: unknown[]) => Promise<unknown>;
    (subtle as unknown as Record<string, unknown>)[name] = async (...args: unknown[]) => {
      marks[`${name}Start`] = performance.now();
      const result = await original(...args);
      marks[`${name}End`] = performance.now();
      return result;
    };
  };
  wrap('deriveKey');
  wrap('decrypt');
  const parse = JSON.parse;
  JSON.parse = ((text: string, reviver?: never) => {
    const value = parse(text, reviver);
    if (text.length > 100_000) marks.parseEnd = performance.now();
    return value;
  }) as typeof JSON.parse;
  // The validator's last step freezes the document itself.
  const freeze = Object.freeze;
  Object.freeze = (<T>(value: T): T => {
    const frozen = freeze(value);
    if (typeof value === 'object' && value !== null && 'app' in value && 'entries' in value) marks.validated = performance.now();
    return frozen;
  }) as typeof Object.freeze;
  const clone = globalThis.structuredClone;
  globalThis.structuredClone = ((value: unknown, options?: StructuredSerializeOptions) => {
    marks.cloneStart = performance.now();
    const copy = clone(value, options);
    marks.cloneEnd = performance.now();
    return copy;
  }) as typeof structuredClone;
  window.unlockBench = new Promise((resolve) => {
    window.addEventListener(
      'submit',
      (event) => {
        marks.submit = event.timeStamp;
        const done = () =>
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve({ ...marks, painted: performance.now() });
            channel.port2.postMessage(0);
          });
        const observer = new MutationObserver(() => {
          if (document.querySelector('.item-row') === null) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true });
      },
      { capture: true, once: true },
    );
  });
}

/** Page side: one PBKDF2-SHA256 600,000 derivation, in ms. */
export async function derivationTime(): Promise<number> {
  const material = await crypto.subtle.importKey('raw', new TextEncoder().encode('correct horse battery staple'), 'PBKDF2', false, [
    'deriveBits',
  ]);
  const start = performance.now();
  await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: crypto.getRandomValues(new Uint8Array(16)), iterations: 600_000 },
    material,
    256,
  );
  return performance.now() - start;
}

const pbkdf2 = (page: Page) => page.evaluate(derivationTime);

async function unlock(page: Page, url: string, keystrokes?: number[]): Promise<Record<string, number>> {
  await page.goto(url);
  const field = page.getByLabel('Master passphrase');
  await field.waitFor();
  if (keystrokes) {
    // The floor of a keystroke: a field whose input moves nothing but its own text.
    await page.evaluate(installTimer, false);
    await field.focus();
    for (const key of 'horse') keystrokes.push(await timed(page, 'keydown', () => page.keyboard.press(key)));
  }
  await page.evaluate(installUnlockProbe);
  await field.fill(passphrase);
  await page.getByRole('button', { name: 'Unlock vault' }).click();
  return page.evaluate(() => window.unlockBench!);
}

/** Unlock, search, category switch and row selection on a vault of `count` mixed entries. */
export async function appFigures(page: Page, url: string, count: number, runs: number): Promise<{
  kdf: Figure;
  keystrokeFloor: Figure;
  unlock: Figure;
  parts: Figure[];
  keystroke: Figure;
  category: Figure;
  select: Figure;
}> {
  await page.goto(url);
  await page.getByLabel('Master passphrase').or(page.getByLabel('Confirm passphrase')).first().waitFor();
  await storeRecord(page, await mixedRecord(count));

  const kdf: number[] = [];
  const unlocks: Record<string, number>[] = [];
  const floorKeystrokes: number[] = [];
  // Turn about, so that a change in the machine's load weighs on both alike; the first unlock warms up.
  await unlock(page, url);
  for (let i = 0; i < runs; i++) {
    kdf.push(await pbkdf2(page));
    unlocks.push(await unlock(page, url, floorKeystrokes));
  }
  await page.evaluate(installTimer, false);
  const span = (from: string, to: string) => unlocks.map((m) => m[to]! - m[from]!);
  const label = `${count} mixed entries`;
  // A view that shares the keeper's document copies nothing.
  const copy = unlocks.map((m) => (m.cloneEnd ?? 0) - (m.cloneStart ?? 0));
  const parts = [
    medianOf(`unlock part: submit to derive, ${label}`, span('submit', 'deriveKeyStart')),
    medianOf(`unlock part: derive (PBKDF2 600,000), ${label}`, span('deriveKeyStart', 'deriveKeyEnd')),
    medianOf(`unlock part: derive to decrypt, ${label}`, span('deriveKeyEnd', 'decryptStart')),
    medianOf(`unlock part: decrypt, ${label}`, span('decryptStart', 'decryptEnd')),
    medianOf(`unlock part: decode and parse, ${label}`, span('decryptEnd', 'parseEnd')),
    medianOf(`unlock part: validate, ${label}`, span('parseEnd', 'validated')),
    medianOf(`unlock part: copy for the view, ${label}`, copy),
    medianOf(
      `unlock part: sort, filter, first rows painted, ${label}`,
      span('validated', 'painted').map((ms, i) => ms - copy[i]!),
    ),
  ];

  // Each round types a word into the list's search field, one measured keystroke at a time.
  const search = page.getByRole('searchbox', { name: 'Search vault' });
  const keystrokes: number[] = [];
  for (const text of ['account', 'github', 'alice', 'example', 'key']) {
    await search.focus();
    for (const key of text) keystrokes.push(await timed(page, 'keydown', () => page.keyboard.press(key)));
    await search.fill('');
  }

  const rail = (name: string) => page.locator('.rail-tools').getByRole('button', { name, exact: true });
  const switches: number[] = [];
  for (let round = 0; round < 2; round++) {
    for (const name of ['Logins', 'Cards', 'Identities', 'SSH keys', 'Bookmarks', 'Archive', 'Trash', 'All items']) {
      switches.push(await timed(page, 'click', () => rail(name).click()));
    }
  }

  const selects: number[] = [];
  const opens = page.locator('.item-open');
  for (let i = 0; i < 15; i++) selects.push(await timed(page, 'click', () => opens.nth(i % 8).click()));

  return {
    kdf: medianOf('floor: PBKDF2-SHA256 600,000 (product page)', kdf),
    keystrokeFloor: medianOf('floor: keystroke in the passphrase field → next paint', floorKeystrokes),
    unlock: medianOf(`unlock: submit → first rows painted, ${label}`, span('submit', 'painted')),
    parts,
    keystroke: medianOf(`list search: keystroke → next paint, ${label}`, keystrokes),
    category: medianOf(`category switch → next paint, ${label}`, switches),
    select: medianOf(`select a row → pane painted, ${label}`, selects),
  };
}
