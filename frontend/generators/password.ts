import { GeneratorError } from './errors.ts';
import { generatorLimits } from './limits.ts';
import { defaultPasswordOptions, requireRange, type PasswordOptions } from './options.ts';
import { uniformIndices } from './random.ts';

const uppercaseLetters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const lowercaseLetters = 'abcdefghijklmnopqrstuvwxyz';
const decimalDigits = '0123456789';
/** Characters easily mistaken for one another. */
export const ambiguousCharacters = 'Il1O0o|';

function isPrintablePunctuation(character: string): boolean {
  const code = character.codePointAt(0)!;
  return code >= 0x21 && code <= 0x7e && !/[A-Za-z0-9]/.test(character);
}

/** The enabled character groups with exclusions removed, in a fixed order. */
export function characterGroups(options: PasswordOptions): string[] {
  const excluded = new Set(Array.from(options.exclude));
  if (options.avoidAmbiguous) for (const character of ambiguousCharacters) excluded.add(character);

  const symbolAlphabet = [...new Set(Array.from(options.symbolSet))];
  // Checked even with symbols off, so a bad set is reported before it is switched on.
  if (!symbolAlphabet.every(isPrintablePunctuation)) {
    throw new GeneratorError('symbols');
  }

  const enabled: string[][] = [];
  if (options.uppercase) enabled.push(Array.from(uppercaseLetters));
  if (options.lowercase) enabled.push(Array.from(lowercaseLetters));
  if (options.numbers) enabled.push(Array.from(decimalDigits));
  if (options.symbols) enabled.push(symbolAlphabet);
  if (enabled.length === 0) throw new GeneratorError('no-group');

  const groups = enabled.map((group) => group.filter((character) => !excluded.has(character)).join(''));
  if (groups.some((group) => group === '')) throw new GeneratorError('empty-group');
  return groups;
}

/** A random password holding at least one character of every enabled group. */
export function generatePassword(options: Partial<PasswordOptions> | number = {}): string {
  const settings: PasswordOptions = {
    ...defaultPasswordOptions,
    ...(typeof options === 'number' ? { length: options } : options),
  };
  requireRange(settings.length, generatorLimits.passwordLength, 'characters');
  const groups = characterGroups(settings);

  // The groups are disjoint ASCII texts, so a pool position identifies its group.
  const pool = groups.join('');
  const groupOf = new Uint8Array(pool.length);
  let start = 0;
  groups.forEach((group, index) => {
    groupOf.fill(index, start, start + group.length);
    start += group.length;
  });
  const everyGroup = (1 << groups.length) - 1;

  // A draw that misses a group is discarded whole; patching it would bias the result.
  for (;;) {
    let password = '';
    let seen = 0;
    for (const position of uniformIndices(pool.length, settings.length)) {
      password += pool[position];
      seen |= 1 << groupOf[position]!;
    }
    if (seen === everyGroup) return password;
  }
}
