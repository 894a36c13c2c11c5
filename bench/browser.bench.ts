// Medians of unlocking and saving in headless Chromium, on an on-disk profile,
// beside the floor each is measured against in the same run. The first page is
// the vault module built on its own (browser.bench.html), never the product
// bundle; the second is the production build, driven like a user would.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { appFigures } from './app-figures.ts';
import { generatorFigures } from './generator-figures.ts';
import { report, type Figure } from './measure.ts';
import { collectFailures, frontend, launchChromium, serve, vite } from './browser-tools.ts';

const benchDir = join(frontend, '..', 'bench');
const out = await mkdtemp(join(tmpdir(), 'kelvo-bench-page-'));
const profile = await mkdtemp(join(tmpdir(), 'kelvo-bench-profile-'));
await vite.build({
  root: benchDir,
  configFile: false,
  logLevel: 'warn',
  build: {
    outDir: out,
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    rollupOptions: { input: join(benchDir, 'browser.bench.html') },
  },
});

// The product, built as it ships.
const appOut = await mkdtemp(join(tmpdir(), 'kelvo-bench-app-'));
await vite.build({
  root: frontend,
  configFile: join(frontend, 'vite.config.ts'),
  logLevel: 'warn',
  build: { outDir: appOut, emptyOutDir: true },
});

const server = await serve(out);
const appServer = await serve(appOut);
const context = await launchChromium(profile);
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const failures: string[] = [];
  collectFailures(page, failures);
  await page.goto(new URL('browser.bench.html', server.url).href);
  await page.waitForFunction(() => window.vaultBench !== undefined);

  const [kdf, unlock] = (await page.evaluate((count) => window.vaultBench!.unlock(count), 1000)) as [Figure, Figure];
  report(kdf);
  report(unlock, { ratioTo: kdf, limit: 1.15 });

  for (const count of [100, 1000, 10_000]) {
    const [floor, save] = (await page.evaluate((count) => window.vaultBench!.save(count), count)) as [Figure, Figure];
    report(floor);
    report(save, count === 10_000 ? { ratioTo: floor, limit: 2 } : undefined);
  }
  // Where the time goes, for whoever has to bring a figure back within its budget.
  for (const count of [1000, 10_000]) {
    for (const figure of (await page.evaluate((count) => window.vaultBench!.parts(count), count)) as Figure[]) report(figure);
  }
  await page.evaluate(() => window.vaultBench!.reset());
  if (failures.length > 0) throw new Error(`The benchmark page failed:\n${failures.join('\n')}`);

  // A second page, so the product's origin and database are its own.
  const appPage = await context.newPage();
  collectFailures(appPage, failures);
  const app = await appFigures(appPage, appServer.url, 10_000, 7);
  report(app.kdf);
  report(app.unlock, { ratioTo: app.kdf, limit: 3 });
  for (const part of app.parts) report(part);
  report(app.keystrokeFloor);
  report(app.keystroke, { limitMs: 16 });
  report(app.category, { limitMs: 50 });
  report(app.select, { limitMs: 16 });
  for (const figure of await generatorFigures(appPage, 15)) report(figure, { limitMs: 16 });
  if (failures.length > 0) throw new Error(`The product page failed:\n${failures.join('\n')}`);
} finally {
  await context.close();
  await server.close();
  await appServer.close();
  await rm(out, { recursive: true, force: true });
  await rm(appOut, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}
