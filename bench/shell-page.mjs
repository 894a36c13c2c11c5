// Builds the page the shell's benchmark build embeds: the product's built
// files unchanged, plus the benchmark module (shell.bench.page.ts), which the
// page loads before the product's own script.
//
// usage (from frontend/): node ../bench/shell-page.mjs <product dist> <output dir>
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [dist, out] = process.argv.slice(2).map((path) => resolve(path));
if (!dist || !out) throw new Error('usage: shell-page.mjs <product dist> <output dir>');
const benchDir = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(join(process.cwd(), 'package.json'));
const vite = await import(pathToFileURL(require.resolve('vite')).href);

rmSync(out, { recursive: true, force: true });
cpSync(dist, out, { recursive: true });
const script = 'assets/shell-bench.js';
await vite.build({
  root: benchDir,
  configFile: false,
  logLevel: 'warn',
  build: {
    outDir: join(out, 'assets'),
    emptyOutDir: false,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: join(benchDir, 'shell.bench.page.ts'),
      output: { entryFileNames: 'shell-bench.js', format: 'es' },
    },
  },
});

const page = join(out, 'index.html');
const html = readFileSync(page, 'utf8');
const productScript = /<script type="module"[^>]*><\/script>/;
if (!productScript.test(html)) throw new Error(`no module script in ${page}`);
writeFileSync(page, html.replace(productScript, (tag) => `<script type="module" src="/${script}"></script>\n    ${tag}`));
