import { describe, expect, test } from 'vitest';
import { importLimits } from './index.ts';
import { bytesOf, failureOf, read, review } from './test-support.ts';

const csv = 'name,url,username,password\nMail,https://mail.example.com,ada,Passwört';

describe('text encoding', () => {
  test.each<[string, Uint8Array]>([
    ['UTF-8', bytesOf(csv)],
    ['UTF-8 with a byte order mark', Uint8Array.of(0xef, 0xbb, 0xbf, ...bytesOf(csv))],
  ])('%s is read as it is', async (_, bytes) => {
    const [row] = await review(bytes);
    expect(row!.entry!.password).toBe('Passwört');
    expect(row!.entry!.title).toBe('Mail');
  });

  const latin1 = Uint8Array.from(csv, (c) => c.charCodeAt(0));
  const utf16 = (littleEndian: boolean, mark: boolean) => {
    const units = [...(mark ? [0xfeff] : []), ...Array.from(csv, (c) => c.charCodeAt(0))];
    const bytes = new Uint8Array(units.length * 2);
    const view = new DataView(bytes.buffer);
    units.forEach((unit, i) => view.setUint16(i * 2, unit, littleEndian));
    return bytes;
  };

  test.each<[string, Uint8Array, string]>([
    ['Latin-1 text', latin1, 'not-utf8'],
    ['a lone continuation byte', Uint8Array.of(...bytesOf('{"items":["'), 0x80, ...bytesOf('"]}')), 'not-utf8'],
    ['an encoded surrogate', Uint8Array.of(...bytesOf('{"items":["'), 0xed, 0xa0, 0x80, ...bytesOf('"]}')), 'not-utf8'],
    ['UTF-16 little-endian with a mark', utf16(true, true), 'utf16'],
    ['UTF-16 big-endian with a mark', utf16(false, true), 'utf16'],
    ['UTF-16 without a mark', utf16(true, false), 'utf16'],
  ])('%s is refused, saying why', async (_, bytes, code) => {
    expect((await failureOf(read(bytes)))[0]).toBe(code);
  });
});

describe('the file', () => {
  test('32 MiB is read; one byte more is refused before it is decoded', async () => {
    const padded = (size: number) => {
      const head = bytesOf('{"items":[{"type":2,"name":"Pad","notes":"');
      const tail = bytesOf('"}]}');
      const bytes = new Uint8Array(size).fill(0x61);
      bytes.set(head, 0);
      bytes.set(tail, size - tail.length);
      return bytes;
    };
    const atLimit = await read(padded(importLimits.bytes));
    expect(atLimit.step).toBe('review');
    const over = padded(importLimits.bytes + 1);
    // Not UTF-8 either: the size is checked first.
    over[100] = 0xff;
    expect(await failureOf(read(over))).toEqual(['file-too-large', undefined]);
  });

  test.each(['', 'hello', '\u0001\u0002'])('content of no known format is refused, naming what is accepted: %j', async (text) => {
    expect((await failureOf(read(text)))[0]).toBe('unknown-format');
  });
});
