import { GeneratorError } from './errors.ts';
import { generatorLimits } from './limits.ts';
import { defaultUsernameOptions, isSeparatorOf, requireRange, usernameSeparators, type UsernameOptions } from './options.ts';
import { capitalizeFirst } from './passphrase.ts';
import { uniformIndex, uniformIndices } from './random.ts';
import { shortWordList } from './words.ts';

// Without i, l, o, 0 and 1, which read alike.
const usernameLetters = Array.from('abcdefghjkmnpqrstuvwxyz');
const usernameCharacters = [...usernameLetters, ...'23456789'];

/** A readable name (two short words and digits) or a random one that starts with a letter. */
export function generateUsername(options: Partial<UsernameOptions> = {}): string {
  const settings: UsernameOptions = { ...defaultUsernameOptions, ...options };

  if (settings.style === 'random') {
    requireRange(settings.length, generatorLimits.usernameLength, 'characters');
    let name = usernameLetters[uniformIndex(usernameLetters.length)]!;
    for (const index of uniformIndices(usernameCharacters.length, settings.length - 1)) name += usernameCharacters[index];
    return name;
  }
  if (settings.style !== 'readable') throw new GeneratorError('username-style');

  requireRange(settings.digits, generatorLimits.usernameDigits, 'digits');
  if (!isSeparatorOf(usernameSeparators, settings.separator)) throw new GeneratorError('username-separator');

  const list = shortWordList();
  const words = Array.from(uniformIndices(list.length, 2), (index) => {
    const word = list[index]!;
    return settings.capitalize ? capitalizeFirst(word) : word;
  });
  return words.join(settings.separator) + uniformIndices(10, settings.digits).join('');
}
