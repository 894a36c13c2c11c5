// The vault reads and writes base64 with the platform's codec where there is
// one, and with its own elsewhere; here in Chromium, which has both, the two
// must agree on every input, valid or not.
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Base64Codec } from '../vault/base64.ts';

declare global {
  interface Window {
    base64Codecs?: { portableBase64: Base64Codec; nativeBase64: Base64Codec | null };
  }
}

const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'];

let browser: Browser;
let page: Page;

beforeAll(async () => {
  const output = (await build({
    configFile: false,
    logLevel: 'warn',
    build: {
      write: false,
      minify: false,
      lib: {
        entry: fileURLToPath(new URL('../vault/base64.ts', import.meta.url)),
        formats: ['iife'],
        name: 'base64Codecs',
      },
    },
  })) as Rolldown.RolldownOutput[];
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
  page = await browser.newPage();
  await page.addScriptTag({ content: `${output[0]!.output[0].code}\nwindow.base64Codecs = base64Codecs;` });
});

afterAll(async () => {
  await browser?.close();
});

/** Inputs on which the two codecs gave different answers, as [input, portable, native]. */
function disagreements(texts: string[]): Promise<[string, string, string][]> {
  return page.evaluate((inputs) => {
    const { portableBase64, nativeBase64 } = window.base64Codecs!;
    const show = (bytes: Uint8Array | null) => (bytes === null ? 'refused' : Array.from(bytes).join(','));
    return inputs
      .map((text): [string, string, string] => [text, show(portableBase64.decode(text)), show(nativeBase64!.decode(text))])
      .filter(([, portable, native]) => portable !== native);
  }, texts);
}

describe('the platform’s base64 and the hand-written one', () => {
  test('Chromium has one', async () => {
    expect(await page.evaluate(() => window.base64Codecs!.nativeBase64 !== null)).toBe(true);
  });

  test('encode every length and byte value alike', async () => {
    const differing = await page.evaluate(() => {
      const { portableBase64, nativeBase64 } = window.base64Codecs!;
      const lengths = [...Array.from({ length: 70 }, (_, i) => i), 1000, 4096, 65_536];
      return lengths.filter((length) => {
        const bytes = crypto.getRandomValues(new Uint8Array(length));
        if (length === 256) bytes.forEach((_, i) => (bytes[i] = i));
        return portableBase64.encode(bytes) !== nativeBase64!.encode(bytes);
      });
    });
    expect(differing).toEqual([]);
  });

  test('decode edge cases alike', async () => {
    const edges = [
      '', 'A', 'AQ', 'AQ=', 'AQ==', 'AQ===', 'AQI', 'AQI=', 'AQI==', 'AQID', 'AQID=', 'AR', 'AR==', 'AQJ',
      '=', '==', '====', '=AQI', 'A===', 'AQ==AQ==', 'AQ=I', 'AQ-_', 'AQ+/', 'AQé=', 'AQ\u0000', '\uFEFFAQ',
      'AQ I=', ' AQI=', 'AQI= ', 'AQ\nI=', 'AQ\tI=', 'AQ\rI=', 'AQ\fI=', 'AQ\vI=', 'AQ\u00a0I=', 'AQ\u2028I=',
    ];
    expect(await disagreements(edges)).toEqual([]);
  });

  test('decode random texts alike', async () => {
    // Mostly base64, with padding and the characters either codec might let through.
    const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
    const odd = ['=', '==', ' ', '\n', '\t', '-', '_', 'é', '.', '\u0000'];
    let seed = 20_251_215;
    const random = (below: number) => {
      seed = (seed * 1_103_515_245 + 12_345) % 2_147_483_648;
      // The high bits: the low ones of this generator repeat quickly.
      return Math.floor((seed / 2_147_483_648) * below);
    };
    const texts = Array.from({ length: 3000 }, () => {
      let text = '';
      const length = random(3) === 0 ? random(2000) : random(24);
      for (let i = 0; i < length; i++) text += alphabet[random(64)];
      if (random(2) === 0) text += ['=', '=='][random(2)];
      if (random(3) === 0) {
        const at = random(text.length + 1);
        text = text.slice(0, at) + odd[random(odd.length)] + text.slice(at);
      }
      return text;
    });
    expect(await disagreements(texts)).toEqual([]);
  });
});
