import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { svelteTesting } from '@testing-library/svelte/vite';

const policy = readFileSync(fileURLToPath(new URL('./content-security-policy.txt', import.meta.url)), 'utf8').trim();

// The page carries the same policy as the shell's response header, so it holds
// even where the page is served without one.
function policyMeta(): Plugin {
  return {
    name: 'content-security-policy-meta',
    transformIndexHtml: (html) => html.replace('%CONTENT_SECURITY_POLICY%', policy),
  };
}

export default defineConfig({
  plugins: [svelte(), svelteTesting(), policyMeta()],
  publicDir: '../assets',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // A font inlined as data: would be blocked by font-src 'self'.
    assetsInlineLimit: 0,
    // The page runs only in the shell's WebKitGTK (2.50) and the tests' Chromium: both draw
    // light-dark() themselves, so the style sheet keeps it rather than an emulation.
    cssTarget: ['chrome123', 'safari17.5'],
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    // The one style sheet carries the entry's name, like the one script.
    rollupOptions: {
      output: {
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith('.css')) ? 'assets/index-[hash][extname]' : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'logic',
          environment: 'node',
          include: ['{vault,generators,import,clipboard,shell-contract}/**/*.test.ts'],
          // Each key derivation is 600,000 PBKDF2 rounds; on a loaded machine a
          // test with a few of them outlasts the default 5 s.
          testTimeout: 30_000,
        },
      },
      {
        extends: true,
        test: {
          name: 'ui',
          environment: 'jsdom',
          include: ['ui/**/*.test.ts'],
          // The page fetches the workspace's code on its first unlock; tests that
          // start unlocked find it loaded, as a page that has unlocked once does.
          setupFiles: ['ui/components/workspace.setup.ts'],
        },
      },
      {
        // The shell's page-side scripts are plain browser scripts tested in a DOM;
        // globals spare them a bare import that could not resolve from shell/.
        extends: true,
        server: { fs: { allow: ['..'] } },
        test: {
          name: 'shell',
          environment: 'jsdom',
          globals: true,
          dir: '..',
          include: ['shell/src/**/*.test.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'e2e',
          environment: 'node',
          include: ['e2e/**/*.test.ts'],
          // One browser at a time on a two-core machine.
          fileParallelism: false,
          testTimeout: 60_000,
          hookTimeout: 60_000,
        },
      },
    ],
  },
});
