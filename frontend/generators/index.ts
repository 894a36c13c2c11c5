export { uniformIndex, randomElement } from './random.ts';
export { GeneratorError, generatorErrorCodes, type GeneratorErrorCode, type GeneratorUnit } from './errors.ts';
export {
  requireRange,
  defaultPasswordOptions,
  defaultPassphraseOptions,
  defaultUsernameOptions,
  passphraseSeparators,
  usernameSeparators,
  usernameStyles,
  type PassphraseSeparator,
  type UsernameSeparator,
  type Separator,
  type PasswordOptions,
  type PassphraseOptions,
  type UsernameOptions,
  type UsernameStyle,
} from './options.ts';
export { generatorLimits, type GeneratorRange } from './limits.ts';
export { characterGroups, generatePassword } from './password.ts';
export { generatePassphrase } from './passphrase.ts';
export { generateUsername } from './username.ts';
export { wordList, shortWordList } from './words.ts';
