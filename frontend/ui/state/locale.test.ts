import { describe, expect, test } from 'vitest';
import { localeFor } from './locale.ts';

describe('the interface locale', () => {
  test.each([
    ['en-US-u-va-posix', 'en'],
    ['und', 'en'],
    ['', 'en'],
    ['C', 'en'],
    ['POSIX', 'en'],
    ['en-US', undefined],
    ['sl-SI', undefined],
    ['de-DE-u-co-phonebk', undefined],
  ])('a platform default of %j gives %j', (platform, expected) => {
    expect(localeFor(platform)).toBe(expected);
  });

  test('names sort as people read them under the C locale, where the POSIX collation puts capitals first', () => {
    const names = ['banana', 'Apple', 'apple', 'Banana', 'cherry'];
    const sorted = (locale: string | undefined) => [...names].sort(new Intl.Collator(locale).compare);
    expect(sorted('en-US-u-va-posix')).toEqual(['Apple', 'Banana', 'apple', 'banana', 'cherry']);
    expect(sorted(localeFor('en-US-u-va-posix'))).toEqual(['apple', 'Apple', 'banana', 'Banana', 'cherry']);
  });
});
