// Standard base64 (RFC 4648 alphabet). Writing always pads; reading follows
// forgiving-base64 of the HTML standard without its whitespace removal, so
// padding may be present or absent but must be complete when present.
//
// Two codecs give the same results: the platform's own where it has one (it is
// many times faster on a whole-vault record), and this hand-written one.

export interface Base64Codec {
  encode(bytes: Uint8Array): string;
  /** The decoded bytes, or null when the text is not base64 as described above. */
  decode(text: string): Uint8Array<ArrayBuffer> | null;
}

const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const pad = 61; // '='

const decodeTable = new Int8Array(256).fill(-1);
for (let i = 0; i < 64; i++) decodeTable[alphabet.charCodeAt(i)] = i;

// Two output characters per 12 input bits, laid out for the platform's byte
// order, since the pairs are written as 16-bit words into a byte buffer.
const littleEndian = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;
const pairTable = new Uint16Array(4096);
for (let i = 0; i < 4096; i++) {
  const first = alphabet.charCodeAt(i >> 6);
  const second = alphabet.charCodeAt(i & 63);
  pairTable[i] = littleEndian ? first | (second << 8) : (first << 8) | second;
}

const ascii = new TextDecoder();
const bytesOf = new TextEncoder();

function encodePortable(bytes: Uint8Array): string {
  const length = bytes.length;
  const whole = length - (length % 3);
  const pairs = new Uint16Array(Math.ceil(length / 3) * 2);
  let o = 0;
  for (let i = 0; i < whole; i += 3) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    pairs[o++] = pairTable[n >>> 12]!;
    pairs[o++] = pairTable[n & 4095]!;
  }
  const out = new Uint8Array(pairs.buffer);
  if (whole < length) {
    const two = length - whole === 2;
    const n = (bytes[whole]! << 16) | (two ? bytes[whole + 1]! << 8 : 0);
    let at = o * 2;
    out[at++] = alphabet.charCodeAt(n >>> 18);
    out[at++] = alphabet.charCodeAt((n >>> 12) & 63);
    out[at++] = two ? alphabet.charCodeAt((n >>> 6) & 63) : pad;
    out[at] = pad;
  }
  return ascii.decode(out);
}

function decodePortable(text: string): Uint8Array<ArrayBuffer> | null {
  // Any character beyond ASCII becomes bytes the table refuses.
  const input = bytesOf.encode(text);
  let length = input.length;
  if (length % 4 === 0 && length > 0 && input[length - 1] === pad) {
    length -= input[length - 2] === pad ? 2 : 1;
  }
  if (length % 4 === 1) return null;
  const out = new Uint8Array(Math.floor((length * 3) / 4));
  let o = 0;
  let i = 0;
  for (; i + 3 < length; i += 4) {
    const a = decodeTable[input[i]!]!;
    const b = decodeTable[input[i + 1]!]!;
    const c = decodeTable[input[i + 2]!]!;
    const d = decodeTable[input[i + 3]!]!;
    if ((a | b | c | d) < 0) return null;
    const n = (a << 18) | (b << 12) | (c << 6) | d;
    out[o++] = n >>> 16;
    out[o++] = (n >>> 8) & 255;
    out[o++] = n & 255;
  }
  const rest = length - i;
  if (rest > 0) {
    const a = decodeTable[input[i]!]!;
    const b = decodeTable[input[i + 1]!]!;
    const c = rest === 3 ? decodeTable[input[i + 2]!]! : 0;
    if ((a | b | c) < 0) return null;
    const n = (a << 18) | (b << 12) | (c << 6);
    out[o++] = n >>> 16;
    if (rest === 3) out[o] = (n >>> 8) & 255;
  }
  return out;
}

export const portableBase64: Base64Codec = Object.freeze({ encode: encodePortable, decode: decodePortable });

interface NativeUint8Array {
  fromBase64?: (text: string) => Uint8Array<ArrayBuffer>;
  prototype: { toBase64?: (this: Uint8Array) => string };
}

// The platform's decoder skips ASCII whitespace, which this format refuses;
// otherwise its default (loose) reading is forgiving-base64.
const whitespace = /[\t\n\f\r ]/;

function nativeCodec(): Base64Codec | null {
  const { fromBase64, prototype } = Uint8Array as unknown as NativeUint8Array;
  const toBase64 = prototype.toBase64;
  if (typeof fromBase64 !== 'function' || typeof toBase64 !== 'function') return null;
  return Object.freeze({
    encode: (bytes: Uint8Array) => toBase64.call(bytes),
    decode(text: string) {
      if (whitespace.test(text)) return null;
      try {
        return fromBase64.call(Uint8Array, text);
      } catch {
        return null;
      }
    },
  });
}

/** Null where the platform has no base64 of its own. */
export const nativeBase64 = nativeCodec();

const codec = nativeBase64 ?? portableBase64;

export const encodeBase64 = codec.encode;
export const decodeBase64 = codec.decode;
