import { GeneratorError } from './errors.ts';
import { generatorLimits } from './limits.ts';
import { defaultPassphraseOptions, isSeparatorOf, passphraseSeparators, requireRange, type PassphraseOptions } from './options.ts';
import { uniformIndex, uniformIndices } from './random.ts';
import { wordList } from './words.ts';

export function capitalizeFirst(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

/** Random words from the large list, joined by the separator. */
export function generatePassphrase(options: Partial<PassphraseOptions> = {}): string {
  const settings: PassphraseOptions = { ...defaultPassphraseOptions, ...options };
  requireRange(settings.words, generatorLimits.passphraseWords, 'words');
  if (!isSeparatorOf(passphraseSeparators, settings.separator)) throw new GeneratorError('word-separator');

  const list = wordList();
  const words = Array.from(uniformIndices(list.length, settings.words), (index) => {
    const word = list[index]!;
    return settings.capitalize ? capitalizeFirst(word) : word;
  });
  if (settings.number) words[words.length - 1] += String(uniformIndex(10));
  return words.join(settings.separator);
}
