import { execFileSync } from 'node:child_process';
import fc from 'fast-check';
import { describe, expect, test } from 'vitest';
import {
  decodeBase32,
  encodeBase32,
  groupedCode,
  isTotpUri,
  normaliseTotp,
  parseTotp,
  totpCode,
  totpSecondsLeft,
  TotpKeyError,
  type TotpAlgorithm,
  type TotpKey,
  type TotpProblem,
} from './index.ts';

const ascii = (text: string) => new TextEncoder().encode(text);

describe('base32 (RFC 4648 section 10)', () => {
  test.each([
    ['', ''],
    ['f', 'MY'],
    ['fo', 'MZXQ'],
    ['foo', 'MZXW6'],
    ['foob', 'MZXW6YQ'],
    ['fooba', 'MZXW6YTB'],
    ['foobar', 'MZXW6YTBOI'],
  ])('%j is %s unpadded, and reads back padded or not', (plain, encoded) => {
    expect(encodeBase32(ascii(plain))).toBe(encoded);
    expect(decodeBase32(encoded)).toEqual(ascii(plain));
    expect(decodeBase32(encoded.toLowerCase())).toEqual(ascii(plain));
  });

  test.each([
    ['a character outside the alphabet', 'MZXW6YT1'],
    ['a digit 8', 'MZXW6YT8'],
    ['one character past a group', 'MZXW6YTBO'],
    ['three characters past a group', 'MZXW6YTBOIA'],
    ['six characters past a group', 'MZXW6YTBOIAAAA'],
    ['a non-ASCII letter', 'MZXW6YTÄ'],
  ])('refuses %s', (_name, text) => {
    expect(decodeBase32(text)).toBeNull();
  });
});

// RFC 6238 Appendix B: 8 digits, 30 s, the ASCII seeds of each hash's length.
const rfcSeeds: Record<TotpAlgorithm, string> = {
  SHA1: '12345678901234567890',
  SHA256: '12345678901234567890123456789012',
  SHA512: '1234567890123456789012345678901234567890123456789012345678901234',
};

const rfcVectors: [number, TotpAlgorithm, string][] = [
  [59, 'SHA1', '94287082'],
  [59, 'SHA256', '46119246'],
  [59, 'SHA512', '90693936'],
  [1111111109, 'SHA1', '07081804'],
  [1111111109, 'SHA256', '68084774'],
  [1111111109, 'SHA512', '25091201'],
  [1111111111, 'SHA1', '14050471'],
  [1111111111, 'SHA256', '67062674'],
  [1111111111, 'SHA512', '99943326'],
  [1234567890, 'SHA1', '89005924'],
  [1234567890, 'SHA256', '91819424'],
  [1234567890, 'SHA512', '93441116'],
  [2000000000, 'SHA1', '69279037'],
  [2000000000, 'SHA256', '90698825'],
  [2000000000, 'SHA512', '38618901'],
  [20000000000, 'SHA1', '65353130'],
  [20000000000, 'SHA256', '77737706'],
  [20000000000, 'SHA512', '47863826'],
];

describe('codes (RFC 6238 Appendix B)', () => {
  test.each(rfcVectors)('at %i s with %s: %s', async (seconds, algorithm, code) => {
    const uri = `otpauth://totp/Test?secret=${encodeBase32(ascii(rfcSeeds[algorithm]))}&algorithm=${algorithm}&digits=8`;
    const key = parseTotp(uri);
    expect(await totpCode(key, seconds * 1000)).toBe(code);
    // The same code the whole period long, the last digits of it at 6.
    expect(await totpCode(key, seconds * 1000 + 999)).toBe(code);
    expect(await totpCode({ ...key, digits: 6 }, seconds * 1000)).toBe(code.slice(2));
  });

  test('the seconds left run from the period down to 1 and the code changes at the boundary', async () => {
    const key = parseTotp('JBSWY3DPEHPK3PXP');
    expect([0, 1_000, 29_999, 30_000].map((time) => totpSecondsLeft(key, time))).toEqual([30, 29, 1, 30]);
    expect(await totpCode(key, 29_999)).not.toBe(await totpCode(key, 30_000));
  });

  test.each([
    ['123456', '123 456'],
    ['1234567', '1234 567'],
    ['12345678', '1234 5678'],
  ])('%s reads as %s', (code, grouped) => {
    expect(groupedCode(code)).toBe(grouped);
  });
});

const secret = 'JBSWY3DPEHPK3PXP';
const defaults = { algorithm: 'SHA1', digits: 6, period: 30 };

describe('keys as the user gives them', () => {
  test.each<[string, string, Partial<TotpKey>]>([
    ['a bare key', secret, { label: '', issuer: '', secret }],
    ['a bare key in groups, lower case, padded', ' jbsw y3dp ehpk 3pxp==== ', { secret }],
    ['a URI with every parameter', `otpauth://totp/ACME:ada@example.com?secret=${secret}&issuer=ACME%20Co&algorithm=SHA256&digits=8&period=60`, { label: 'ACME:ada@example.com', issuer: 'ACME Co', algorithm: 'SHA256', digits: 8, period: 60 }],
    ['a URI in capitals, encoded label, plus for a space', `OTPAUTH://TOTP/ACME%3Aada?SECRET=${secret.toLowerCase()}&issuer=Big+Bank&algorithm=sha512&digits=7`, { label: 'ACME:ada', issuer: 'Big Bank', algorithm: 'SHA512', digits: 7, period: 30 }],
    ['a URI with other apps\' parameters and a fragment', `otpauth://totp/x?secret=${secret}&image=https%3A%2F%2Fexample.com%2Fa.png&&color=red#top`, { label: 'x', ...defaults } as Partial<TotpKey>],
    ['a URI without a label', `otpauth://totp/?secret=${secret}`, { label: '', secret }],
  ])('%s', (_name, text, expected) => {
    expect(parseTotp(text)).toMatchObject({ ...defaults, ...expected });
  });

  test.each<[string, string, TotpProblem]>([
    ['nothing', '   ', 'empty'],
    ['a counter-based key', `otpauth://hotp/x?secret=${secret}&counter=1`, 'notTotp'],
    ['another scheme', `otpauth-migration://offline?data=abc`, 'notTotp'],
    ['no secret', 'otpauth://totp/x?issuer=ACME', 'noSecret'],
    ['an empty secret', 'otpauth://totp/x?secret=', 'noSecret'],
    ['a secret outside the alphabet', 'JBSWY3DPEHPK3PX1', 'secret'],
    ['a secret of an impossible length', 'JBSWY3DPEHPK3PXPA', 'secret'],
    ['a secret of 15 characters', 'JBSWY3DPEHPK3PX', 'secretLength'],
    ['a secret of 8 characters', 'JBSWY3DP', 'secretLength'],
    ['a secret of 136 characters', 'A'.repeat(136), 'secretLength'],
    ['a second secret', `otpauth://totp/x?secret=${secret}&secret=${secret}`, 'repeated'],
    ['MD5', `otpauth://totp/x?secret=${secret}&algorithm=MD5`, 'algorithm'],
    ['5 digits', `otpauth://totp/x?secret=${secret}&digits=5`, 'digits'],
    ['9 digits', `otpauth://totp/x?secret=${secret}&digits=9`, 'digits'],
    ['digits in words', `otpauth://totp/x?secret=${secret}&digits=six`, 'digits'],
    ['a period of 0', `otpauth://totp/x?secret=${secret}&period=0`, 'period'],
    ['a negative period', `otpauth://totp/x?secret=${secret}&period=-30`, 'period'],
    ['a fractional period', `otpauth://totp/x?secret=${secret}&period=30.5`, 'period'],
    ['a broken escape', `otpauth://totp/%E0%A4%A?secret=${secret}`, 'badUri'],
    ['a text of more than 2,048 characters', `otpauth://totp/${'a'.repeat(2048)}?secret=${secret}`, 'tooLong'],
  ])('refuses %s', (_name, text, code) => {
    let error: unknown;
    try {
      parseTotp(text);
    } catch (thrown) {
      error = thrown;
    }
    expect(error).toBeInstanceOf(TotpKeyError);
    expect((error as TotpKeyError).problem).toBe(code);
    // The key is a secret: never in the message.
    expect((error as Error).message).not.toContain(secret);
  });

  test.each([
    [secret, `otpauth://totp/?secret=${secret}&algorithm=SHA1&digits=6&period=30`],
    [
      `otpauth://totp/ACME%3Aada%40example.com?issuer=ACME+%26+Co&period=60&secret=jbsw y3dp ehpk 3pxp&foo=bar`,
      `otpauth://totp/ACME:ada@example.com?secret=${secret}&issuer=ACME%20%26%20Co&algorithm=SHA1&digits=6&period=60`,
    ],
    [`otpauth://totp/A%20B%2FC?secret=${secret}`, `otpauth://totp/A%20B%2FC?secret=${secret}&algorithm=SHA1&digits=6&period=30`],
  ])('%s is kept as %s, which is its own normal form', (given, kept) => {
    expect(normaliseTotp(given)).toBe(kept);
    expect(normaliseTotp(kept)).toBe(kept);
    expect(isTotpUri(kept)).toBe(true);
    expect(isTotpUri(given)).toBe(false);
  });
});

// isTotpUri reads the kept form with a pattern; it must say exactly what a
// round through normaliseTotp says.
test('the kept form is recognised exactly as normalising leaves it unchanged', () => {
  const part = fc.string({ unit: fc.constantFrom('a', 'Z', ' ', ':', '@', '%', '+', '&', '?', '#', '=', '/', 'é', '20', '3A'), maxLength: 8 });
  const text = fc.oneof(
    fc.tuple(part, fc.constantFrom('', '&issuer='), part, fc.constantFrom('', 'SHA1', 'SHA256', 'sha512', 'MD5'), fc.constantFrom('', '6', '8', '9', '06'), fc.constantFrom('', '30', '1', '86400', '86401', '0', '030'), fc.integer({ min: 8, max: 40 })).map(
      ([label, issuerKey, issuer, algorithm, digits, period, length]) =>
        `otpauth://totp/${label}?secret=${'JBSWY3DPEHPK3PXP'.repeat(3).slice(0, length)}${issuerKey}${issuerKey ? issuer : ''}` +
        `${algorithm ? `&algorithm=${algorithm}` : ''}${digits ? `&digits=${digits}` : ''}${period ? `&period=${period}` : ''}`,
    ),
    fc.string({ maxLength: 80 }),
  );
  const kept = (value: string) => {
    try {
      return normaliseTotp(value) === value;
    } catch {
      return false;
    }
  };
  const normalised = (value: string) => {
    try {
      return normaliseTotp(value);
    } catch {
      return value;
    }
  };
  fc.assert(
    fc.property(text, (value) => {
      expect(isTotpUri(value)).toBe(kept(value));
      expect(isTotpUri(normalised(value))).toBe(kept(normalised(value)));
    }),
    { numRuns: 2000 },
  );
});

// oathtool (Debian's OATH Toolkit) works the same codes out on its own.
describe('codes agree with oathtool', () => {
  const hashOption: Record<TotpAlgorithm, string> = { SHA1: 'sha1', SHA256: 'sha256', SHA512: 'sha512' };

  test('for random keys, parameters and times', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.uint8Array({ minLength: 10, maxLength: 64 }),
        fc.constantFrom<TotpAlgorithm>('SHA1', 'SHA256', 'SHA512'),
        fc.integer({ min: 6, max: 8 }),
        fc.constantFrom(15, 30, 60, 90),
        fc.integer({ min: 0, max: 4_102_444_800 }),
        async (bytes, algorithm, digits, period, seconds) => {
          const base32 = encodeBase32(bytes);
          const key = parseTotp(`otpauth://totp/x?secret=${base32}&algorithm=${algorithm}&digits=${digits}&period=${period}`);
          const expected = execFileSync(
            'oathtool',
            [`--totp=${hashOption[algorithm]}`, '-b', `--digits=${digits}`, `--time-step-size=${period}s`, `--now=@${seconds}`, base32],
            { encoding: 'utf8' },
          ).trim();
          expect(await totpCode(key, seconds * 1000)).toBe(expected);
        },
      ),
      { numRuns: 60 },
    );
  });
});
