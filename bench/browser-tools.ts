// Playwright, Vite and the test server for the browser benchmarks. They load
// from the front end at run time: bundled into a benchmark they lose the files
// they read beside themselves.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Page, Playwright, Vite } from '../frontend/e2e/tool-types.ts';

export const frontend = process.cwd();
const require = createRequire(join(frontend, 'package.json'));
const load = <T>(path: string) => import(pathToFileURL(path).href) as Promise<T>;

const { chromium } = (await load<{ default: Playwright }>(require.resolve('playwright-core'))).default;
export const vite = await load<Vite>(require.resolve('vite'));
export const { serve } = await load<typeof import('../frontend/e2e/serve.mjs')>(join(frontend, 'e2e', 'serve.mjs'));

// As the browser tests launch it: headless Debian Chromium without background traffic.
const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'];

/** Headless Debian Chromium on the given fresh profile. */
export function launchChromium(profile: string, options: { acceptDownloads?: boolean } = {}) {
  return chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', args: chromiumArgs, ...options });
}

/** Collects the page's uncaught errors and policy violations, which make a figure worthless. */
export function collectFailures(page: Page, failures: string[]): void {
  page.on('pageerror', (error) => failures.push(error.message));
  page.on('console', (message) => {
    if (message.text().includes('Content Security Policy')) failures.push(message.text());
  });
}
