// Playwright, Vite and the test server for the browser benchmarks. They load
// from the front end at run time: bundled into a benchmark they lose the files
// they read beside themselves.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Playwright, Vite } from '../frontend/e2e/tool-types.ts';

export const frontend = process.cwd();
const require = createRequire(join(frontend, 'package.json'));
const load = <T>(path: string) => import(pathToFileURL(path).href) as Promise<T>;

export const { chromium } = (await load<{ default: Playwright }>(require.resolve('playwright-core'))).default;
export const vite = await load<Vite>(require.resolve('vite'));
export const { serve } = await load<typeof import('../frontend/e2e/serve.mjs')>(join(frontend, 'e2e', 'serve.mjs'));

// As the browser tests launch it: headless Debian Chromium without background traffic.
export const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
