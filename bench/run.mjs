// Bundles each bench/*.bench.ts (or the ones named on the command line) with
// the front end's bundler and runs it in Node, which cannot run TypeScript itself.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const benchDir = fileURLToPath(new URL('.', import.meta.url));
const frontend = join(benchDir, '..', 'frontend');
const require = createRequire(join(frontend, 'package.json'));
const { build } = await import(pathToFileURL(require.resolve('rolldown')).href);

// Text resources imported with Vite's `?raw` suffix become string modules here too.
const rawText = {
  name: 'raw-text',
  async resolveId(source, importer) {
    if (!source.endsWith('?raw')) return null;
    const resolved = await this.resolve(source.slice(0, -'?raw'.length), importer, { skipSelf: true });
    return resolved && `${resolved.id}?raw`;
  },
  load(id) {
    if (!id.endsWith('?raw')) return null;
    return `export default ${JSON.stringify(readFileSync(id.slice(0, -'?raw'.length), 'utf8'))};`;
  },
};

const wanted = process.argv.slice(2);
const benches = readdirSync(benchDir)
  .filter((f) => f.endsWith('.bench.ts'))
  .filter((f) => wanted.length === 0 || wanted.some((w) => f.startsWith(w)));

const out = mkdtempSync(join(tmpdir(), 'ruvo-bench-'));
let status = 0;
try {
  for (const file of benches) {
    const output = join(out, file.replace(/\.ts$/, '.mjs'));
    await build({
      input: join(benchDir, file),
      platform: 'node',
      plugins: [rawText],
      resolve: { modules: [join(frontend, 'node_modules'), 'node_modules'] },
      output: { file: output, format: 'esm' },
      logLevel: 'silent',
    });
    console.log(`# ${file}`);
    const result = spawnSync(process.execPath, ['--expose-gc', output], { stdio: 'inherit', cwd: frontend });
    if (result.status !== 0) status = 1;
  }
} finally {
  rmSync(out, { recursive: true, force: true });
}
process.exit(status);
