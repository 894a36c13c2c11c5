import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  characterGroups,
  GeneratorError,
  defaultPasswordOptions,
  generatePassphrase,
  generatePassword,
  generateUsername,
  shortWordList,
  wordList,
  type PasswordOptions,
} from './index.ts';
import { chiSquare, scriptRandom, seedRandom } from './testing/random-source.ts';

afterEach(() => vi.restoreAllMocks());

// About six standard deviations above the mean of the distribution.
const chiSquareBound = (categories: number) => categories - 1 + 6 * Math.sqrt(2 * (categories - 1));

function countIn(alphabet: string, texts: readonly string[]): number[] {
  const counts = new Map(Array.from(alphabet, (character) => [character, 0]));
  for (const text of texts) for (const character of text) if (counts.has(character)) counts.set(character, counts.get(character)! + 1);
  return [...counts.values()];
}

const letters = Array.from({ length: 26 }, (_, i) => String.fromCharCode(65 + i)).join('');

describe('word lists', () => {
  it('holds the published large list in order', () => {
    expect(wordList()).toHaveLength(7776);
    expect(wordList()[0]).toBe('abacus');
    expect(wordList()[7775]).toBe('zoom');
    expect(wordList().filter((word) => word.includes('-'))).toEqual(['drop-down', 'felt-tip', 't-shirt', 'yo-yo']);
    expect(wordList().every((word) => /^[a-z-]{3,9}$/.test(word))).toBe(true);
    expect(new Set(wordList()).size).toBe(7776);
  });

  it('keeps the plain words of up to six letters for usernames', () => {
    expect(shortWordList()).toHaveLength(2848);
    expect(shortWordList().every((word) => /^[a-z]{3,6}$/.test(word))).toBe(true);
    expect(shortWordList()).toEqual(wordList().filter((word) => shortWordList().includes(word)));
  });
});

describe('characterGroups', () => {
  it('leaves 67 characters with the defaults', () => {
    expect(characterGroups(defaultPasswordOptions)).toEqual([
      'ABCDEFGHJKLMNPQRSTUVWXYZ',
      'abcdefghijkmnpqrstuvwxyz',
      '23456789',
      '!@#$%&*+-=?',
    ]);
  });

  it('keeps each symbol once, at its first occurrence', () => {
    const groups = characterGroups({ ...defaultPasswordOptions, symbolSet: '?!?!!@' });
    expect(groups[3]).toBe('?!@');
  });

  it('excludes whole code points and keeps ambiguous characters when asked', () => {
    const groups = characterGroups({ ...defaultPasswordOptions, avoidAmbiguous: false, exclude: '😀Ab', symbolSet: '|!' });
    expect(groups).toEqual([letters.slice(1), 'acdefghijklmnopqrstuvwxyz', '0123456789', '|!']);
  });

  // The first failing rule wins: length, symbol alphabet, no group, empty group.
  const off = { uppercase: false, lowercase: false, numbers: false, symbols: false };
  it.each<[string, Partial<PasswordOptions>, GeneratorError]>([
    ['length before symbols', { length: 15, symbolSet: 'a b', ...off }, new GeneratorError('out-of-range', { min: 16, max: 128 }, 'characters')],
    ['symbols before groups', { symbolSet: 'a', ...off }, new GeneratorError('symbols')],
    ['a space with symbols off', { symbolSet: '! ', symbols: false }, new GeneratorError('symbols')],
    ['a digit', { symbolSet: '!7' }, new GeneratorError('symbols')],
    ['a character beyond ASCII', { symbolSet: '!😀' }, new GeneratorError('symbols')],
    ['a tilde and a control character', { symbolSet: '~\u007f' }, new GeneratorError('symbols')],
    ['all groups off', off, new GeneratorError('no-group')],
    ['an empty symbol set', { symbolSet: '' }, new GeneratorError('empty-group')],
    ['an ambiguous-only symbol set', { symbolSet: '|' }, new GeneratorError('empty-group')],
    ['every capital excluded', { exclude: letters }, new GeneratorError('empty-group')],
  ])('reports %s', (_, options, refusal) => {
    expect(() => generatePassword(options)).toThrow(refusal);
  });

  it.each<[string, Partial<PasswordOptions>]>([
    ['every capital excluded but capitals off', { exclude: letters, uppercase: false }],
    ['an empty symbol set with symbols off', { symbolSet: '', symbols: false }],
    ['the bar with ambiguous characters allowed', { symbolSet: '|', avoidAmbiguous: false }],
  ])('accepts %s', (_, options) => {
    expect(generatePassword(options)).toHaveLength(24);
  });
});

describe('generatePassword', () => {
  it.each([
    [undefined, 24],
    [16, 16],
    [128, 128],
    [{ length: 40, symbols: false }, 40],
  ])('with %o gives %i characters', (options, length) => {
    expect(generatePassword(options)).toHaveLength(length);
  });

  it.each([15, 129, 20.5, { length: undefined }, { length: null as unknown as number }])('refuses the length %o', (options) => {
    expect(() => generatePassword(options)).toThrow(new GeneratorError('out-of-range', { min: 16, max: 128 }, 'characters'));
  });

  it('draws again from scratch when a group is missing', () => {
    // Pool: 24 capitals then 8 digits; 32 divides 2^32, so no draw is rejected.
    const capitalsOnly = Array<number>(16).fill(0);
    const drawn = scriptRandom([...capitalsOnly, 24, ...Array<number>(15).fill(1)]);
    expect(generatePassword({ length: 16, lowercase: false, symbols: false })).toBe('2' + 'B'.repeat(15));
    expect(drawn()).toBe(32);
  });

  it('spreads the defaults evenly over each group and covers every group', () => {
    seedRandom(1);
    const passwords = Array.from({ length: 3000 }, () => generatePassword());
    const groups = characterGroups(defaultPasswordOptions);
    for (const password of passwords) {
      expect(password).toHaveLength(24);
      expect(password).not.toMatch(/[Il1O0o|]/);
      for (const group of groups) expect(Array.from(password).some((c) => group.includes(c))).toBe(true);
    }
    expect(new Set(passwords.join('')).size).toBe(67);
    for (const group of groups) {
      expect(chiSquare(countIn(group, passwords))).toBeLessThan(chiSquareBound(group.length));
    }
  });

  it('gives repeated symbols no extra weight', () => {
    seedRandom(2);
    const options = { length: 16, uppercase: false, lowercase: false, numbers: false, symbolSet: '!!!!!!@#' };
    const passwords = Array.from({ length: 600 }, () => generatePassword(options));
    const counts = countIn('!@#', passwords);
    expect(chiSquare(counts)).toBeLessThan(chiSquareBound(3));
  });
});

describe('generatePassphrase', () => {
  it('picks words by index and joins them', () => {
    scriptRandom([0, 1, 2, 3, 4, 7775]);
    expect(generatePassphrase()).toBe('abacus-abdomen-abdominal-abide-abiding-zoom');
  });

  it('capitalises only the first letter and attaches the digit to the last word', () => {
    const tShirt = wordList().indexOf('t-shirt');
    scriptRandom([tShirt, 0, 0, 0, 0, 0, 7775, 7]);
    expect(generatePassphrase({ words: 7, separator: ' ', capitalize: true, number: true })).toBe(
      'T-shirt Abacus Abacus Abacus Abacus Abacus Zoom7',
    );
  });

  it('ends with exactly one digit on the sixth word', () => {
    for (let i = 0; i < 200; i++) {
      const words = generatePassphrase({ separator: '_', number: true }).split('_');
      expect(words).toHaveLength(6);
      expect(words.slice(0, 5).every((word) => wordList().includes(word))).toBe(true);
      expect(wordList()).toContain(words[5]!.slice(0, -1));
      expect(words[5]).toMatch(/[a-z]\d$/);
    }
  });

  it.each(['-', '_', '.', ' '])('accepts the separator %j', (separator) => {
    expect(generatePassphrase({ words: 10, separator }).split(separator).length).toBeGreaterThanOrEqual(10);
  });

  it.each([
    [{ words: 5 }, new GeneratorError('out-of-range', { min: 6, max: 10 }, 'words')],
    [{ words: 11, separator: ',' }, new GeneratorError('out-of-range', { min: 6, max: 10 }, 'words')],
    [{ words: 6.5 }, new GeneratorError('out-of-range', { min: 6, max: 10 }, 'words')],
    [{ separator: ',' }, new GeneratorError('word-separator')],
    [{ separator: '' }, new GeneratorError('word-separator')],
    [{ separator: '--' }, new GeneratorError('word-separator')],
  ])('refuses %o', (options, refusal) => {
    expect(() => generatePassphrase(options)).toThrow(refusal);
  });
});

describe('generateUsername', () => {
  it('joins two short words and four digits by default', () => {
    for (let i = 0; i < 200; i++) {
      const name = generateUsername();
      const match = /^([a-z]{3,6})\.([a-z]{3,6})(\d{4})$/.exec(name);
      expect(match, name).not.toBeNull();
      expect(shortWordList()).toContain(match![1]);
      expect(shortWordList()).toContain(match![2]);
    }
  });

  it('runs two words together when asked for no separator and no digits', () => {
    scriptRandom([0, 2847]);
    expect(generateUsername({ separator: '', digits: 0 })).toBe(shortWordList()[0]! + shortWordList()[2847]!);
  });

  it('capitalises both words and keeps leading zero digits', () => {
    scriptRandom([0, 0, 0, 9, 0]);
    const word = shortWordList()[0]!;
    const capital = word[0]!.toUpperCase() + word.slice(1);
    expect(generateUsername({ capitalize: true, separator: '-', digits: 3 })).toBe(`${capital}-${capital}090`);
  });

  it('starts a random name with a letter and avoids look-alikes', () => {
    scriptRandom([22, 30, 23, 0, 8, 9]);
    expect(generateUsername({ style: 'random', length: 6 })).toBe('z92ajk');
    vi.restoreAllMocks();
    for (let i = 0; i < 300; i++) {
      expect(generateUsername({ style: 'random', length: 6 })).toMatch(/^[a-hjkmnp-z][a-hjkmnp-z2-9]{5}$/);
    }
  });

  it('ignores readable-only settings for the random style', () => {
    expect(generateUsername({ style: 'random', length: 32, separator: '?', digits: 99 })).toMatch(/^[a-z][a-z2-9]{31}$/);
  });

  it.each([
    [{ style: 'fancy' as 'random' }, new GeneratorError('username-style')],
    [{ style: 'random' as const, length: 5 }, new GeneratorError('out-of-range', { min: 6, max: 32 }, 'characters')],
    [{ style: 'random' as const, length: 33 }, new GeneratorError('out-of-range', { min: 6, max: 32 }, 'characters')],
    [{ digits: 7, separator: ' ' }, new GeneratorError('out-of-range', { min: 0, max: 6 }, 'digits')],
    [{ digits: -1 }, new GeneratorError('out-of-range', { min: 0, max: 6 }, 'digits')],
    [{ separator: ' ' }, new GeneratorError('username-separator')],
  ])('refuses %o', (options, refusal) => {
    expect(() => generateUsername(options)).toThrow(refusal);
  });
});
