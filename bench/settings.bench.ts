// Medians of the settings page on a large vault in headless Chromium, in the
// production build: opening Settings until the health counts show, the first
// opening's strength estimates with the longest stall of the page meanwhile,
// expanding the reuse review, starting an export, and an import of 8,000
// mixed items into 2,000 beside the save floor of the same page, with the
// longest stall of the page while the file is read, reviewed and imported.
// Each timing is taken in the page, from the input event to the next paint.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from '../frontend/e2e/tool-types.ts';
import { collectFailures, frontend, launchChromium, serve, vite } from './browser-tools.ts';
import { storeRecord } from '../frontend/e2e/vault-records.ts';
import { appName, recordText } from '../frontend/vault/index.ts';
import { mixedRecord } from './app-figures.ts';
import { benchMixedVault } from './vault-documents.ts';
import { report, type Figure } from './measure.ts';
import { sliceBudgetMs } from '../frontend/vault/health/index.ts';

const passphrase = 'correct horse battery staple';
const runs = 7;
const importRuns = 5;
const estimateRounds = 5;

declare global {
  interface Window {
    settingsBench?: {
      /** Arms a timing from the next `type` event to the paint after `selector` matches. */
      arm(type: string, selector: string): void;
      /** Arms a timing from the next click to the download link's click. */
      armDownload(): void;
      result(): Promise<number>;
      /**
       * Starts watching the page's thread: the estimator's own tasks there (its
       * replies from the worker and its idle steps), timed one by one, and how
       * late a 5 ms timer fires, which any task holding the thread delays.
       */
      watchStalls(): void;
      /**
       * The longest stall, the number of long tasks (50 ms or more) and the
       * longest of them since `watchStalls`, and the longest of the
       * estimator's own tasks.
       */
      stalls(): { longestMs: number; longTasks: number; longestTaskMs: number; estimatorTaskMs: number };
      /** `record`: the record's text around its iv and its ciphertext. */
      floor(json: string, record: readonly string[]): Promise<number>;
    };
  }
}

// Page side.
function install(): void {
  const painted = () =>
    new Promise<number>((resolve) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(0);
      }),
    );
  const shown = (selector: string) =>
    new Promise<void>((resolve) => {
      if (document.querySelector(selector)) return resolve();
      const observer = new MutationObserver(() => {
        if (!document.querySelector(selector)) return;
        observer.disconnect();
        resolve();
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    });
  let pending: Promise<number> = Promise.resolve(0);
  const linkClick = HTMLAnchorElement.prototype.click;
  let downloadStarted: ((at: number) => void) | null = null;
  HTMLAnchorElement.prototype.click = function (this: HTMLAnchorElement) {
    if (this.download) downloadStarted?.(performance.now());
    linkClick.call(this);
  };
  let longest = 0;
  let estimatorTask = 0;
  let longTasks = 0;
  let longestTask = 0;
  let watching = false;
  const timed =
    <A extends unknown[]>(work: (...args: A) => unknown) =>
    (...args: A) => {
      const start = performance.now();
      try {
        return work(...args);
      } finally {
        // The page's reactive updates run as microtasks once the callback returns: they belong to its task.
        queueMicrotask(() =>
          queueMicrotask(() => {
            if (watching) estimatorTask = Math.max(estimatorTask, performance.now() - start);
          }),
        );
      }
    };
  // The page makes its estimator's worker after this runs: its reply handler is timed.
  const onmessage = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage')!;
  Object.defineProperty(Worker.prototype, 'onmessage', {
    ...onmessage,
    set(this: Worker, handler: ((event: MessageEvent) => void) | null) {
      onmessage.set!.call(this, handler && timed(handler));
    },
  });
  if (typeof requestIdleCallback === 'function') {
    const idle = window.requestIdleCallback.bind(window);
    window.requestIdleCallback = (callback, options) => idle(timed(callback), options);
  }
  new PerformanceObserver((list) => {
    if (!watching) return;
    for (const entry of list.getEntries()) {
      longTasks++;
      longestTask = Math.max(longestTask, entry.duration);
    }
  }).observe({ type: 'longtask' });
  const interval = 5;
  const tick = (due: number) => {
    if (!watching) return;
    longest = Math.max(longest, performance.now() - due);
    const next = performance.now() + interval;
    setTimeout(() => tick(next), interval);
  };
  window.settingsBench = {
    watchStalls() {
      longest = 0;
      estimatorTask = 0;
      longTasks = 0;
      longestTask = 0;
      watching = true;
      tick(performance.now());
    },
    stalls() {
      watching = false;
      return { longestMs: longest, longTasks, longestTaskMs: longestTask, estimatorTaskMs: estimatorTask };
    },
    arm(type, selector) {
      pending = new Promise((resolve) => {
        window.addEventListener(
          type,
          (event) => void shown(selector).then(painted).then((end) => resolve(end - event.timeStamp)),
          { capture: true, once: true },
        );
      });
    },
    armDownload() {
      pending = new Promise((resolve) => {
        window.addEventListener(
          'click',
          (event) => {
            downloadStarted = (at) => {
              downloadStarted = null;
              resolve(at - event.timeStamp);
            };
          },
          { capture: true, once: true },
        );
      });
    },
    result: () => pending,
    // What any save of this document costs: stringify, encode, encrypt, and one
    // put of its record, whose ciphertext member is the base64 of what was encrypted.
    async floor(json, [beforeIv, beforeCiphertext, end]) {
      const document = JSON.parse(json) as unknown;
      const key = await crypto.subtle.importKey('raw', crypto.getRandomValues(new Uint8Array(32)), 'AES-GCM', false, ['encrypt']);
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open('bench-floor', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('records');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const start = performance.now();
      const text = JSON.stringify(document);
      const plain = new Uint8Array(text.length * 3);
      const { written } = new TextEncoder().encodeInto(text, plain);
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, plain.subarray(0, written));
      const base64 = (bytes: Uint8Array) => (bytes as Uint8Array & { toBase64(): string }).toBase64();
      const record = beforeIv + base64(iv) + beforeCiphertext + base64(new Uint8Array(sealed)) + end;
      await new Promise<void>((resolve, reject) => {
        const transaction = db.transaction('records', 'readwrite');
        transaction.objectStore('records').put(record, 'record');
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
      });
      db.close();
      return performance.now() - start;
    },
  };
}

function medianOf(name: string, values: number[]): Figure {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return { name, medianMs: sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2, runs: sorted.length };
}

async function timed(page: Page, arm: () => Promise<void>, act: () => Promise<void>): Promise<number> {
  await arm();
  await act();
  return page.evaluate(() => window.settingsBench!.result());
}

async function unlock(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await page.getByLabel('Master passphrase').fill(passphrase);
  await page.getByRole('button', { name: 'Unlock vault' }).click();
  await page.locator('.item-row').first().waitFor({ timeout: 60_000 });
  await page.evaluate(install);
}

/**
 * A Bitwarden export of `count` new items, distinct from every other round's:
 * mostly logins (some with one-time keys, custom fields, history and folders),
 * and notes, cards, identities and SSH keys.
 */
function exportOf(round: number, count: number): string {
  const folders = Array.from({ length: 12 }, (_, i) => ({ id: `f${i}`, name: `Folder ${i}` }));
  const items = Array.from({ length: count }, (_, i) => {
    const common = {
      name: `Imported ${round}-${i}`,
      notes: i % 5 === 0 ? `Notes for item ${i}` : null,
      favorite: i % 13 === 0,
      folderId: i % 3 === 0 ? `f${i % 12}` : null,
      creationDate: '2024-01-02T03:04:05.000Z',
      revisionDate: '2025-01-02T03:04:05.000Z',
      fields: i % 4 === 0 ? [{ name: 'PIN', value: `${1000 + (i % 9000)}`, type: 1, linkedId: null }] : null,
    };
    switch (i % 10) {
      case 7:
        return { ...common, type: 2, secureNote: { type: 0 }, notes: `Secure note ${i}` };
      case 8:
        return { ...common, type: 3, card: { cardholderName: `Holder ${i}`, brand: 'Visa', number: `4000${String(i).padStart(12, '0')}`, expMonth: '08', expYear: '2030', code: '123' } };
      case 9:
        return i % 20 === 9
          ? { ...common, type: 4, identity: { firstName: `First${i}`, lastName: `Last${i}`, email: `id${i}@mail.example`, city: 'Portmere' } }
          : { ...common, type: 5, sshKey: { publicKey: `ssh-ed25519 AAAA${i} bench`, privateKey: `-----BEGIN-----\nkey${i}\n-----END-----`, keyFingerprint: `SHA256:${i}` } };
      default:
        return {
          ...common,
          type: 1,
          passwordHistory: i % 6 === 0 ? [{ lastUsedDate: '2024-06-01T00:00:00.000Z', password: `Old-${round}-${i}` }] : null,
          login: {
            username: `user${i}@mail.example`,
            password: `Import-${round}-${i}-password`,
            uris: [{ uri: `https://site${i}.example/login` }],
            totp: i % 8 === 0 ? 'JBSWY3DPEHPK3PXP' : null,
          },
        };
    }
  });
  return JSON.stringify({ encrypted: false, folders, items });
}

const appOut = await mkdtemp(join(tmpdir(), 'kelvo-bench-settings-app-'));
const profile = await mkdtemp(join(tmpdir(), 'kelvo-bench-settings-profile-'));
await vite.build({ root: frontend, configFile: join(frontend, 'vite.config.ts'), logLevel: 'warn', build: { outDir: appOut, emptyOutDir: true } });
const server = await serve(appOut);
const context = await launchChromium(profile, { acceptDownloads: true });
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const failures: string[] = [];
  collectFailures(page, failures);
  const url = server.url;
  await page.goto(url);
  await page.getByLabel('Master passphrase').or(page.getByLabel('Confirm passphrase')).first().waitFor();
  const full = await mixedRecord(10_000);
  await storeRecord(page, full);
  await unlock(page, url);

  const label = '10000 mixed entries';
  const rail = page.locator('.rail-tools').getByRole('button', { name: 'Settings', exact: true });
  const counts = '.settings-page .health-group .health-count';
  const estimating = page.locator('.health [role="status"]');

  // The first opening after an unlock estimates every password; each unlock starts afresh.
  const firstOpens: number[] = [];
  const estimateRuns: number[] = [];
  const tasks: number[] = [];
  const stalls: number[] = [];
  let longTasks = 0;
  for (let i = 0; i < estimateRounds; i++) {
    if (i > 0) await unlock(page, url);
    await page.evaluate((selector) => window.settingsBench!.arm('click', selector), counts);
    const start = Date.now();
    await rail.click();
    firstOpens.push(await page.evaluate(() => window.settingsBench!.result()));
    await page.evaluate(() => window.settingsBench!.watchStalls());
    await estimating.waitFor({ state: 'detached', timeout: 300_000 });
    estimateRuns.push(Date.now() - start);
    const watched = await page.evaluate(() => window.settingsBench!.stalls());
    tasks.push(watched.estimatorTaskMs);
    stalls.push(watched.longestMs);
    longTasks += watched.longTasks;
    if ((await page.locator('.health [role="alert"]').count()) > 0) throw new Error('the estimates failed');
    await page.getByRole('button', { name: 'Back to vault' }).click();
  }
  report(medianOf(`first open Settings → health counts painted, ${label}`, firstOpens), { limitMs: 100 });
  report(medianOf(`estimate every password in idle slices (wall clock), ${label}`, estimateRuns));
  report(medianOf('longest estimator task on the page (slice reply or idle step)', tasks), { limitMs: sliceBudgetMs });
  report(medianOf(`longest stall of the page while estimating (${longTasks} tasks ≥ 50 ms)`, stalls), { limitMs: 50 });

  const opens: number[] = [];
  const expands: number[] = [];
  const exports: number[] = [];
  for (let i = 0; i < runs; i++) {
    opens.push(await timed(page, () => page.evaluate((selector) => window.settingsBench!.arm('click', selector), counts), () => rail.click()));
    const summary = page.locator('.reuse summary');
    expands.push(
      await timed(page, () => page.evaluate(() => window.settingsBench!.arm('click', '.reuse[open] [role="status"]')), () => summary.click()),
    );
    await summary.click();
    const download = page.waitForEvent('download');
    exports.push(
      await timed(page, () => page.evaluate(() => window.settingsBench!.armDownload()), () => page.getByRole('button', { name: 'Export encrypted backup' }).click()),
    );
    await (await download).cancel();
    await page.getByRole('button', { name: 'Back to vault' }).click();
  }
  report(medianOf(`open Settings again → health counts painted, ${label}`, opens), { limitMs: 100 });
  report(medianOf(`expand the reuse review → groups painted, ${label}`, expands), { limitMs: 50 });
  report(medianOf(`export click → download started, ${label}`, exports), { limitMs: 50 });

  // 2,000 stored plus 8,000 imported: a full vault, the size the floor saves.
  const importCount = 8_000;
  const base = await mixedRecord(2_000);
  const floorJson = JSON.stringify(benchMixedVault(10_000));
  const floorRecord = recordText(appName, 'AAECAwQFBgcICQoLDA0ODw==', { iv: '\0', ciphertext: '\0' }).split('\0');
  const floors: number[] = [];
  const reviews: number[] = [];
  const imports: number[] = [];
  const importStalls: number[] = [];
  let importLongTasks = 0;
  for (let round = 0; round < importRuns; round++) {
    await storeRecord(page, base);
    await unlock(page, url);
    await rail.click();
    // The page's own work on opening (health counts, then estimates in idle slices) is not the import's:
    // after an unlock every stored password is estimated, which begins once the counts are painted.
    await estimating.waitFor();
    await estimating.waitFor({ state: 'detached', timeout: 300_000 });
    // From a file on disk, as a user chooses it: a file given as bytes is built by script inside the page.
    const file = join(profile, `export-${round}.json`);
    await writeFile(file, exportOf(round, importCount));
    await page.evaluate(() => window.settingsBench!.watchStalls());
    reviews.push(
      await timed(
        page,
        () => page.evaluate(() => window.settingsBench!.arm('change', '.import-panel .import-summary')),
        () => page.locator('.import-panel input[type="file"]').setInputFiles(file),
      ),
    );
    await page.getByLabel('I reviewed the selected items and the unsupported entries.').check();
    imports.push(
      await timed(
        page,
        () => page.evaluate(() => window.settingsBench!.arm('click', '.import-panel > [role="status"]')),
        () => page.getByRole('button', { name: `Import ${importCount.toLocaleString('en-US')} selected items` }).click(),
      ),
    );
    const watched = await page.evaluate(() => window.settingsBench!.stalls());
    // The browser reports tasks of 50 ms or more; none counts as below the line.
    importStalls.push(watched.longestTaskMs);
    importLongTasks += watched.longTasks;
    const status = await page.locator('.import-panel > [role="status"]').textContent();
    if (status !== `${importCount.toLocaleString('en-US')} items saved in this encrypted vault.`) throw new Error(`import failed: ${status}`);
    // The floor in the same page: a document of the imported size saved without the app.
    floors.push(await page.evaluate(([json, record]) => window.settingsBench!.floor(json, record), [floorJson, floorRecord] as const));
  }
  const floor = medianOf('floor: stringify + encrypt + base64 + put, 10000 mixed entries (product page)', floors);
  report(floor);
  report(medianOf('choose an export of 8000 mixed items, 2000 stored → review painted', reviews), { ratioTo: floor, limit: 5 });
  report(medianOf('import 8000 mixed items into 2000 → status painted', imports), { ratioTo: floor, limit: 2 });
  report(medianOf(`longest task (0: none ≥ 50 ms) while reading, reviewing and importing (${importLongTasks} ≥ 50 ms in all)`, importStalls), { limitMs: 50 });
  if (failures.length > 0) throw new Error(`The product page failed:\n${failures.join('\n')}`);
} finally {
  await context.close();
  await server.close();
  await rm(appOut, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}
