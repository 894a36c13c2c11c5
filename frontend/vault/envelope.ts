// The encrypted record, which is also the backup file. Structure is checked
// precisely before any crypto runs; the crypto failure itself stays opaque.
import { decodeBase64, encodeBase64 } from './base64.ts';
import { isPlainObject } from './formats.ts';
import { validateDocument } from './document.ts';
import { envelopeMessages as m } from './messages.ts';
import type { VaultDocument } from './types.ts';

export const kdfName = 'PBKDF2-SHA256';
// OWASP's 2023 floor for PBKDF2-HMAC-SHA256; fixed, because every record must
// name exactly this count to be read.
export const kdfIterations = 600_000;
export const maxPlaintextBytes = 5_242_880;
export const maxRecordLength = 8_388_608;
export const passphraseLength = Object.freeze({ min: 14, max: 1024 });

const saltBytes = 16;
const ivBytes = 12;
const tagBytes = 16;
const envelopeMembers = 'app,ciphertext,iterations,iv,kdf,salt,version';
const base64Pattern = /^[A-Za-z0-9+/]+={0,2}$/;

export interface Envelope {
  version: 1;
  app: string;
  kdf: typeof kdfName;
  iterations: typeof kdfIterations;
  salt: string;
  iv: string;
  ciphertext: string;
}

export interface VaultKey {
  key: CryptoKey;
  salt: string;
}

const utf8 = new TextEncoder();
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

function decodeMember(text: unknown, minBytes: number, maxBytes: number): Uint8Array<ArrayBuffer> {
  const bytes = typeof text === 'string' && base64Pattern.test(text) ? decodeBase64(text) : null;
  if (bytes === null || bytes.length < minBytes || bytes.length > maxBytes) throw new Error(m.invalid);
  return bytes;
}

const decodeSalt = (salt: unknown) => decodeMember(salt, saltBytes, saltBytes);

export function envelopeAssociatedData(app: string, salt: string): Uint8Array<ArrayBuffer> {
  return utf8.encode(`kelvo:v1:${app}:${kdfName}:${kdfIterations}:${salt}`);
}

export async function deriveVaultKey(passphrase: string, salt: string): Promise<CryptoKey> {
  const saltValue = decodeSalt(salt);
  const secret = utf8.encode(passphrase);
  try {
    const material = await crypto.subtle.importKey('raw', secret, 'PBKDF2', false, ['deriveKey']);
    return await crypto.subtle.deriveKey(
      { name: 'PBKDF2', hash: 'SHA-256', salt: saltValue, iterations: kdfIterations },
      material,
      { name: 'AES-GCM', length: 256 },
      false,
      ['encrypt', 'decrypt'],
    );
  } finally {
    secret.fill(0);
  }
}

export async function newVaultKey(passphrase: string): Promise<VaultKey> {
  if (passphrase.length < passphraseLength.min || passphrase.length > passphraseLength.max) {
    throw new Error(m.passphraseLength);
  }
  const salt = encodeBase64(crypto.getRandomValues(new Uint8Array(saltBytes)));
  return { key: await deriveVaultKey(passphrase, salt), salt };
}

export async function sealDocument(
  document: unknown,
  key: CryptoKey,
  salt: string,
  app: string,
): Promise<Envelope> {
  const plaintext = utf8.encode(JSON.stringify(validateDocument(document)));
  if (plaintext.length > maxPlaintextBytes) throw new Error(m.vaultFull);
  // A record with a salt it cannot be read back with would lose the vault.
  decodeSalt(salt);
  const iv = crypto.getRandomValues(new Uint8Array(ivBytes));
  const ciphertext = await crypto.subtle.encrypt(
    { name: 'AES-GCM', iv, additionalData: envelopeAssociatedData(app, salt), tagLength: tagBytes * 8 },
    key,
    plaintext,
  );
  return {
    version: 1,
    app,
    kdf: kdfName,
    iterations: kdfIterations,
    salt,
    iv: encodeBase64(iv),
    ciphertext: encodeBase64(new Uint8Array(ciphertext)),
  };
}

export async function openEnvelope(envelope: Envelope, key: CryptoKey): Promise<VaultDocument> {
  const iv = decodeMember(envelope.iv, ivBytes, ivBytes);
  const ciphertext = decodeMember(envelope.ciphertext, tagBytes, Infinity);
  let plaintext: ArrayBuffer;
  try {
    plaintext = await crypto.subtle.decrypt(
      {
        name: 'AES-GCM',
        iv,
        additionalData: envelopeAssociatedData(envelope.app, envelope.salt),
        tagLength: tagBytes * 8,
      },
      key,
      ciphertext,
    );
  } catch (error) {
    // Platforms differ in the wording; a wrong key and altered bytes must look
    // the same everywhere, as the platform's error with an empty message.
    if (error instanceof DOMException && error.name === 'OperationError') throw new DOMException('', 'OperationError');
    throw error;
  }
  return validateDocument(JSON.parse(strictUtf8.decode(plaintext)));
}

/** Checks a stored record or backup text, stopping at the first failure. */
export function parseEnvelope(text: string, app: string): Envelope {
  if (text.length > maxRecordLength) throw new Error(m.tooLarge);
  const value: unknown = JSON.parse(text);
  if (
    !isPlainObject(value) ||
    value.version !== 1 ||
    value.app !== app ||
    value.kdf !== kdfName ||
    value.iterations !== kdfIterations
  ) {
    throw new Error(m.unsupported);
  }
  if (Object.keys(value).sort().join(',') !== envelopeMembers) throw new Error(m.unexpectedFields);
  decodeSalt(value.salt);
  decodeMember(value.iv, ivBytes, ivBytes);
  decodeMember(value.ciphertext, tagBytes, Infinity);
  return {
    version: 1,
    app,
    kdf: kdfName,
    iterations: kdfIterations,
    salt: value.salt as string,
    iv: value.iv as string,
    ciphertext: value.ciphertext as string,
  };
}
