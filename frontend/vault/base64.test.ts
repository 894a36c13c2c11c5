import { describe, expect, test } from 'vitest';
import { decodeBase64, encodeBase64 } from './base64.ts';

describe('base64', () => {
  test.each(Array.from({ length: 20 }, (_, length) => length))('%i bytes encode as the reference does, padded', (length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 97 + length * 31) & 255);
    const reference = Buffer.from(bytes).toString('base64');
    expect(encodeBase64(bytes)).toBe(reference);
    expect(decodeBase64(reference)).toEqual(bytes);
    expect(decodeBase64(reference.replace(/=+$/, ''))).toEqual(bytes);
  });

  test('every byte value round-trips', () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
    expect(decodeBase64(encodeBase64(bytes))).toEqual(bytes);
  });

  test.each([
    ['AQ', [1]],
    ['AQ==', [1]],
    ['AQI', [1, 2]],
    ['AQI=', [1, 2]],
    // Forgiving decoding ignores the unused bits of the last character.
    ['AR', [1]],
    ['', []],
  ])('reads %j', (text, bytes) => {
    expect(decodeBase64(text)).toEqual(Uint8Array.from(bytes));
  });

  test.each(['A', 'AQ=', 'AQ===', 'AQI==', 'A===', '====', 'AQ==AQ==', 'AQ I=', 'AQ\nI=', 'AQ-_', 'AQé=', '=AQI'])(
    'refuses %j',
    (text) => {
      expect(decodeBase64(text)).toBeNull();
    },
  );
});
