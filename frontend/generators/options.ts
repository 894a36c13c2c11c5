import { GeneratorError, type GeneratorUnit } from './errors.ts';
import type { GeneratorRange } from './limits.ts';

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

export const usernameStyles = Object.freeze(['readable', 'random'] as const);
export type UsernameStyle = (typeof usernameStyles)[number];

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

// In the order the panel offers them.
export const passphraseSeparators = Object.freeze(['-', ' ', '_', '.'] as const);
export const usernameSeparators = Object.freeze(['.', '_', '-', ''] as const);

export type PassphraseSeparator = (typeof passphraseSeparators)[number];
export type UsernameSeparator = (typeof usernameSeparators)[number];
export type Separator = PassphraseSeparator | UsernameSeparator;

/** Whether `value` is one of `separators`; options arrive as any text. */
export function isSeparatorOf<S extends string>(separators: readonly S[], value: string): value is S {
  return (separators as readonly string[]).includes(value);
}

/** Fails unless `value` is an integer from `min` to `max`; a missing or fractional value fails too. */
export function requireRange(value: unknown, range: GeneratorRange, unit: GeneratorUnit): void {
  if (!Number.isInteger(value) || (value as number) < range.min || (value as number) > range.max) {
    throw new GeneratorError('out-of-range', range, unit);
  }
}
