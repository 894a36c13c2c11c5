// Values worked out from a card's or an SSH key's fields: what a list row says
// about a card, what a copy of its number holds, and a public key's fingerprint.
import { decodeBase64, encodeBase64 } from './base64.ts';

/** A card number as it is pasted elsewhere: its digits, without the spaces or dashes typed. */
export function cardDigits(number: string): string {
  return number.replace(/\D/g, '');
}

// Issuer prefixes (IIN ranges), the first match wins.
const cardBrands: readonly (readonly [string, RegExp])[] = Object.freeze([
  ['American Express', /^3[47]/],
  ['Diners Club', /^3(?:0[0-5]|[689])/],
  ['JCB', /^35(?:2[89]|[3-8])/],
  ['Visa', /^4/],
  ['Mastercard', /^(?:5[1-5]|2(?:2[2-9]|[3-6]\d|7[01]|720))/],
  ['Discover', /^(?:6011|64[4-9]|65)/],
  ['UnionPay', /^62/],
  ['Maestro', /^(?:5[06-9]|6[37])/],
]);

/** The issuer a card number's first digits name, or null. */
export function cardBrand(digits: string): string | null {
  for (const [brand, prefix] of cardBrands) if (prefix.test(digits)) return brand;
  return null;
}

// Shorter than any issued card number: its last four would be most of it.
const shortestCardNumber = 12;

/** "Visa •••• 4242", or "•••• 4242" for an unknown issuer; null without a full card number. */
export function cardSummary(number: string): string | null {
  const digits = cardDigits(number);
  if (digits.length < shortestCardNumber) return null;
  const lastFour = `•••• ${digits.slice(-4)}`;
  const brand = cardBrand(digits);
  return brand === null ? lastFour : `${brand} ${lastFour}`;
}

/** What copying a kind field puts on the clipboard. */
export function copiedFieldValue(kind: string, key: string, value: string): string {
  if (kind === 'card' && key === 'number') {
    const digits = cardDigits(value);
    return digits === '' ? value : digits;
  }
  return value;
}

const keyTypePattern = /^(?:ssh-(?:ed25519|rsa|dss)|ecdsa-sha2-nistp(?:256|384|521)|sk-(?:ssh-ed25519|ecdsa-sha2-nistp256)@openssh\.com)$/;

/** The key blob of a public key line ("type base64 [comment]", options before it allowed), or null. */
function keyBlob(publicKey: string): Uint8Array<ArrayBuffer> | null {
  for (const line of publicKey.split(/\r?\n/)) {
    const words = line.trim().split(/\s+/);
    const at = words.findIndex((word) => keyTypePattern.test(word));
    if (at < 0 || at + 1 >= words.length) continue;
    const blob = decodeBase64(words[at + 1]!);
    if (blob !== null && blobNamesType(blob, words[at]!)) return blob;
  }
  return null;
}

// The blob begins with its own key type as a length-prefixed string.
function blobNamesType(blob: Uint8Array, type: string): boolean {
  if (blob.length < 4 + type.length) return false;
  const length = new DataView(blob.buffer, blob.byteOffset, blob.byteLength).getUint32(0);
  if (length !== type.length) return false;
  for (let i = 0; i < length; i++) if (blob[4 + i] !== type.charCodeAt(i)) return false;
  return true;
}

/** The SHA256 fingerprint of an OpenSSH public key, as `ssh-keygen -l` writes it; null when none is found. */
export async function sshFingerprint(publicKey: string): Promise<string | null> {
  const blob = keyBlob(publicKey);
  if (blob === null) return null;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', blob));
  return `SHA256:${encodeBase64(digest).replace(/=+$/, '')}`;
}
