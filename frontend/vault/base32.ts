// Base32 with the RFC 4648 alphabet, as authenticator keys are written.
// Reading ignores letter case, white space and padding, the forms keys are
// handed out in; writing never pads, as key URIs carry them.

const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';

const decodeTable = new Int8Array(128).fill(-1);
for (let i = 0; i < 32; i++) {
  decodeTable[alphabet.charCodeAt(i)] = i;
  decodeTable[alphabet.toLowerCase().charCodeAt(i)] = i;
}

/** The key as written, without white space or padding, in capitals. */
export function compactBase32(text: string): string {
  return text.replace(/[\s=]+/g, '').toUpperCase();
}

/**
 * The bytes of a compact base32 text, or null when it has a character outside
 * the alphabet or a length no byte count gives (1, 3 or 6 characters past a
 * whole group of 8). Unused bits of the last character are ignored.
 */
export function decodeBase32(text: string): Uint8Array<ArrayBuffer> | null {
  const rest = text.length % 8;
  if (rest === 1 || rest === 3 || rest === 6) return null;
  const bytes = new Uint8Array(Math.floor((text.length * 5) / 8));
  let buffer = 0;
  let bits = 0;
  let o = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    const value = code < 128 ? decodeTable[code]! : -1;
    if (value < 0) return null;
    buffer = ((buffer << 5) | value) & 0xffff;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes[o++] = (buffer >> bits) & 0xff;
    }
  }
  return bytes;
}

export function encodeBase32(bytes: Uint8Array): string {
  let text = '';
  let buffer = 0;
  let bits = 0;
  for (const byte of bytes) {
    buffer = ((buffer << 8) | byte) & 0xffff;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      text += alphabet[(buffer >> bits) & 31];
    }
  }
  if (bits > 0) text += alphabet[(buffer << (5 - bits)) & 31];
  return text;
}
