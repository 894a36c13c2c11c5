import { describe, expect, test } from 'vitest';
import { decodeBase64, encodeBase64, nativeBase64, portableBase64, type Base64Codec } from './base64.ts';

// The platform's codec where this runtime has one; the browser tests compare
// the two there as well.
const codecs: [string, Base64Codec][] = [['hand-written', portableBase64]];
if (nativeBase64 !== null) codecs.push(['native', nativeBase64]);

describe.each(codecs)('base64, %s', (_name, { encode, decode }) => {
  test.each(Array.from({ length: 20 }, (_, length) => length))('%i bytes encode as the reference does, padded', (length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 97 + length * 31) & 255);
    const reference = Buffer.from(bytes).toString('base64');
    expect(encode(bytes)).toBe(reference);
    expect(decode(reference)).toEqual(bytes);
    expect(decode(reference.replace(/=+$/, ''))).toEqual(bytes);
  });

  test('every byte value round-trips', () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
    expect(decode(encode(bytes))).toEqual(bytes);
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
    expect(decode(text)).toEqual(Uint8Array.from(bytes));
  });

  test.each(['A', 'AQ=', 'AQ===', 'AQI==', 'A===', '====', 'AQ==AQ==', 'AQ I=', 'AQ\nI=', 'AQ\tI=', 'AQ\fI=', 'AQ\rI=', ' AQI=', 'AQI= ', 'AQ-_', 'AQé=', '=AQI'])(
    'refuses %j',
    (text) => {
      expect(decode(text)).toBeNull();
    },
  );
});
