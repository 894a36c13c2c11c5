// Every range the generators accept, defined once: the generators check
// against them, the panel's fields and the messages read them from here.

export const generatorLimits = Object.freeze({
  passwordLength: Object.freeze({ min: 16, max: 128 }),
  passphraseWords: Object.freeze({ min: 6, max: 10 }),
  usernameLength: Object.freeze({ min: 6, max: 32 }),
  usernameDigits: Object.freeze({ min: 0, max: 6 }),
  /** Characters of the allowed symbols and of the excluded characters, as typed in the panel. */
  symbolSetLength: 32,
  excludeLength: 128,
});

export type GeneratorRange = { readonly min: number; readonly max: number };
