import { describe, expect, test } from 'vitest';
import { clipboardMessages } from '../../clipboard/index.ts';
import { frameMessages, settingsMessages, shortcutLabel } from '../state/index.ts';
import * as texts from './texts.ts';

/** Every text a table holds, its functions called with a sample argument. */
function allTexts(value: unknown, path: string): [string, string][] {
  if (typeof value === 'string') return [[path, value]];
  if (typeof value === 'function') return allTexts((value as (...a: unknown[]) => unknown)('x', 'y'), `${path}()`);
  if (Array.isArray(value)) return value.flatMap((item, index) => allTexts(item, `${path}[${index}]`));
  if (value !== null && typeof value === 'object') return Object.entries(value).flatMap(([key, item]) => allTexts(item, `${path}.${key}`));
  return [];
}

describe('texts of a desktop application', () => {
  test('no text speaks of a web page, a browser or a download', () => {
    const tables = { ...texts, frameMessages, settingsMessages, clipboardMessages };
    const web = /browser|download|\bweb ?page\b|\bpage\b|\btab\b|vault file|ctrl\/⌘|upgrade recovery/i;
    const found = allTexts(tables, 'texts').filter(([path, text]) => web.test(text) && path !== 'texts.frameTexts.page');
    expect(found).toEqual([]);
  });

  test.each([
    ['Card number', 'card number'],
    ['Key passphrase', 'key passphrase'],
    ['SSH key', 'SSH key'],
    ['PIN', 'PIN'],
    ['ID or passport number', 'ID or passport number'],
    ['GitHub token', 'GitHub token'],
    ['Email', 'email'],
    ['Ägypten visa', 'ägypten visa'],
  ])('a label inside a sentence: %s', (label, expected) => {
    expect(texts.inSentence(label)).toBe(expected);
  });

  test.each([
    ['lock', 'Linux x86_64', 'Ctrl+Shift+L'],
    ['search', 'Linux x86_64', 'Ctrl+K'],
    ['settings', 'Win32', 'Ctrl+,'],
    ['lock', 'MacIntel', '⌘⇧L'],
  ] as const)('the %s shortcut on %s', (shortcut, platform, expected) => {
    expect(shortcutLabel(shortcut, platform)).toBe(expected);
  });
});
