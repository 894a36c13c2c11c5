// Every refusal of the generators carries one of these codes, with the range
// it broke as data; the interface chooses the words.
import type { GeneratorRange } from './limits.ts';

export const generatorErrorCodes = Object.freeze([
  'out-of-range',
  'symbols',
  'no-group',
  'empty-group',
  'username-style',
  'username-separator',
  'word-separator',
] as const);

export type GeneratorErrorCode = (typeof generatorErrorCodes)[number];

/** What an out-of-range option counts. */
export type GeneratorUnit = 'characters' | 'words' | 'digits';

export class GeneratorError extends Error {
  override name = 'GeneratorError';
  readonly code: GeneratorErrorCode;
  /** For `out-of-range`: the range the option must keep to, and what it counts. */
  readonly range: GeneratorRange | undefined;
  readonly unit: GeneratorUnit | undefined;

  constructor(code: 'out-of-range', range: GeneratorRange, unit: GeneratorUnit);
  constructor(code: Exclude<GeneratorErrorCode, 'out-of-range'>);
  constructor(code: GeneratorErrorCode, range?: GeneratorRange, unit?: GeneratorUnit) {
    super(code);
    this.code = code;
    this.range = range;
    this.unit = unit;
  }
}
