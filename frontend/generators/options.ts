export interface PasswordOptions {
  length: number;
  uppercase: boolean;
  lowercase: boolean;
  numbers: boolean;
  symbols: boolean;
  avoidAmbiguous: boolean;
  exclude: string;
  symbolSet: string;
}

export interface PassphraseOptions {
  words: number;
  separator: string;
  capitalize: boolean;
  number: boolean;
}

export type UsernameStyle = 'readable' | 'random';

export interface UsernameOptions {
  style: UsernameStyle;
  length: number;
  separator: string;
  digits: number;
  capitalize: boolean;
}

export const defaultPasswordOptions: Readonly<PasswordOptions> = Object.freeze({
  length: 24,
  uppercase: true,
  lowercase: true,
  numbers: true,
  symbols: true,
  avoidAmbiguous: true,
  exclude: '',
  symbolSet: '!@#$%&*+-=?',
});

export const defaultPassphraseOptions: Readonly<PassphraseOptions> = Object.freeze({
  words: 6,
  separator: '-',
  capitalize: false,
  number: false,
});

export const defaultUsernameOptions: Readonly<UsernameOptions> = Object.freeze({
  style: 'readable',
  length: 16,
  separator: '.',
  digits: 4,
  capitalize: false,
});

export const passphraseSeparators: readonly string[] = Object.freeze(['-', '_', '.', ' ']);
export const usernameSeparators: readonly string[] = Object.freeze(['', '-', '_', '.']);

/** Fails unless `value` is an integer from `min` to `max`; a missing or fractional value fails too. */
export function requireRange(value: unknown, min: number, max: number, unit: string): void {
  if (!Number.isInteger(value) || (value as number) < min || (value as number) > max) {
    throw new Error(`Choose ${min}\u2013${max} ${unit}.`);
  }
}
