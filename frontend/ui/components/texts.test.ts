import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, test } from 'vitest';
import { passphraseSeparators, usernameSeparators, usernameStyles } from '../../generators/index.ts';
import { exportFormats } from '../../import/index.ts';
import { clipboardSecondsOptions, customFieldTypes, idleSecondsOptions, remaskSecondsOptions, themes } from '../../vault/index.ts';
import {
  clipboardFailureMessages,
  documentRuleMessages,
  frameFailureMessages,
  frameMessages,
  generatorFailureMessages,
  importFailureMessages,
  itemRefusalMessages,
  notCarriedMessages,
  settingsMessages,
  shortcutLabel,
  vaultFailureMessages,
} from '../state/index.ts';
import * as settings from './settings-texts.ts';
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
  // The shell's title bar states the same failure in its own script world, from the texts the shell writes into it.
  test('a failed window command reads the same in the page and the title bar', () => {
    const file = join(dirname(fileURLToPath(import.meta.url)), '../../../shell/src/window/titlebar_texts.json');
    const titlebar = JSON.parse(readFileSync(file, 'utf8')) as { failure: string };
    expect(frameMessages.windowControl).toBe(titlebar.failure);
  });

  test('no text speaks of a web page, a browser or a download', () => {
    const tables = {
      ...texts,
      frameMessages,
      settingsMessages,
      vaultFailureMessages,
      frameFailureMessages,
      clipboardFailureMessages,
      generatorFailureMessages,
      importFailureMessages,
      documentRuleMessages,
      itemRefusalMessages,
      notCarriedMessages,
    };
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

// The choices are the layers' values; the texts only name them.
describe('every choice has one label of its own', () => {
  test.each([
    ['colour theme', themes, settings.settingsTexts.themes],
    ['lock after inactivity', idleSecondsOptions, settings.settingsTexts.idleChoices],
    ['clear copied values', clipboardSecondsOptions, settings.settingsTexts.clipboardChoices],
    ['hide revealed passwords', remaskSecondsOptions, settings.settingsTexts.remaskChoices],
    ['passphrase separator', passphraseSeparators, texts.generatorTexts.separators],
    ['username separator', usernameSeparators, texts.generatorTexts.separators],
    ['username style', usernameStyles, texts.generatorTexts.usernameStyles],
    ['custom field type', customFieldTypes, texts.extraTexts.fieldTypes],
    ['export format', exportFormats, settings.foreignExportTexts.formats],
  ] as [string, readonly (string | number)[], Readonly<Record<string | number, string>>][])('%s', (_, values, labels) => {
    const named = values.map((value) => labels[value]);
    expect(named.every((label) => typeof label === 'string' && label.trim() !== '')).toBe(true);
    expect(new Set(named).size).toBe(values.length);
    // A label for a value no layer offers is a choice the settings lost.
    if (labels !== texts.generatorTexts.separators) expect(Object.keys(labels).sort()).toEqual(values.map(String).sort());
  });

  test('the separators name exactly the two generators\' choices', () => {
    expect(Object.keys(texts.generatorTexts.separators).sort()).toEqual([...new Set([...passphraseSeparators, ...usernameSeparators])].sort());
  });
});
