// The encrypted record, which is also the backup file. Structure is checked
// precisely, and no crypto result is used for a record that fails a check; the
// crypto failure itself stays opaque.
import { decodeBase64, encodeBase64 } from './base64.ts';
import { isPlainObject } from './formats.ts';
import { documentJsonInSlices, validateDocument } from './document.ts';
import { nextTask } from './paint.ts';
import { VaultError } from './errors.ts';
import { maxPlaintextBytes, maxRecordLength, passphraseLength } from './limits.ts';
import type { VaultDocument } from './types.ts';

export const kdfName = 'PBKDF2-SHA256';
// OWASP's 2023 floor for PBKDF2-HMAC-SHA256; fixed, because every record must
// name exactly this count to be read.
export const kdfIterations = 600_000;

/** A new passphrase's length is within the limits (UTF-16 code units). */
export function passphraseFits(passphrase: string): boolean {
  return passphrase.length >= passphraseLength.min && passphrase.length <= passphraseLength.max;
}

const saltBytes = 16;
const ivBytes = 12;
const tagBytes = 16;
const envelopeMembers = 'app,ciphertext,iterations,iv,kdf,salt,version';

export interface Envelope {
  readonly version: 1;
  readonly app: string;
  readonly kdf: typeof kdfName;
  readonly iterations: typeof kdfIterations;
  readonly salt: string;
  readonly iv: string;
  readonly ciphertext: string;
}

export interface VaultKey {
  key: CryptoKey;
  salt: string;
}

const utf8 = new TextEncoder();
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

// A member passes when it is one or more characters of base64 that decode
// (base64.ts refuses whitespace, padding in the wrong place and any other
// character): the same as matching ^[A-Za-z0-9+/]+={0,2}$ and decoding,
// without a regular expression over a text of megabytes.
function decodeMember(text: unknown, minBytes: number, maxBytes: number): Uint8Array<ArrayBuffer> {
  const bytes = typeof text === 'string' && text !== '' ? decodeBase64(text) : null;
  if (bytes === null || bytes.length < minBytes || bytes.length > maxBytes) throw new VaultError('invalid-record');
  return bytes;
}

const decodeSalt = (salt: unknown) => decodeMember(salt, saltBytes, saltBytes);
const decodeIv = (iv: unknown) => decodeMember(iv, ivBytes, ivBytes);
const decodeCiphertext = (ciphertext: unknown) => decodeMember(ciphertext, tagBytes, Infinity);

/** UTF-8 of `text`. Sized for ASCII first: TextEncoder.encode is slow on texts of megabytes in Chromium. */
function utf8Bytes(text: string): Uint8Array<ArrayBuffer> {
  const ascii = new Uint8Array(text.length);
  const first = utf8.encodeInto(text, ascii);
  if (first.read === text.length) return ascii.subarray(0, first.written);
  // Room for the rest at three bytes per UTF-16 unit, the most any takes.
  const bytes = new Uint8Array(first.written + (text.length - first.read) * 3);
  bytes.set(ascii.subarray(0, first.written));
  const rest = utf8.encodeInto(text.slice(first.read), bytes.subarray(first.written));
  return bytes.subarray(0, first.written + rest.written);
}

export function envelopeAssociatedData(app: string, salt: string): Uint8Array<ArrayBuffer> {
  return utf8.encode(`kelvo:v1:${app}:${kdfName}:${kdfIterations}:${salt}`);
}

async function importPassphrase(passphrase: string): Promise<CryptoKey> {
  const secret = utf8.encode(passphrase);
  try {
    return await crypto.subtle.importKey('raw', secret, 'PBKDF2', false, ['deriveKey']);
  } finally {
    secret.fill(0);
  }
}

function deriveFrom(material: CryptoKey, salt: Uint8Array<ArrayBuffer>): Promise<CryptoKey> {
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations: kdfIterations },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

export async function deriveVaultKey(passphrase: string, salt: string): Promise<CryptoKey> {
  const saltValue = decodeSalt(salt);
  return deriveFrom(await importPassphrase(passphrase), saltValue);
}

export async function newVaultKey(passphrase: string): Promise<VaultKey> {
  if (!passphraseFits(passphrase)) throw new VaultError('passphrase-length');
  const salt = encodeBase64(crypto.getRandomValues(new Uint8Array(saltBytes)));
  return { key: await deriveVaultKey(passphrase, salt), salt };
}

/** Encrypts plaintext bytes under the key, bound to the application and salt. */
async function encrypt(
  plaintext: Uint8Array<ArrayBuffer>,
  key: CryptoKey,
  salt: string,
  app: string,
): Promise<{ iv: string; ciphertext: string }> {
  // A record with a salt it cannot be read back with would lose the vault.
  decodeSalt(salt);
  const iv = crypto.getRandomValues(new Uint8Array(ivBytes));
  const ciphertext = await crypto.subtle.encrypt(
    { name: 'AES-GCM', iv, additionalData: envelopeAssociatedData(app, salt), tagLength: tagBytes * 8 },
    key,
    plaintext,
  );
  return { iv: encodeBase64(iv), ciphertext: encodeBase64(new Uint8Array(ciphertext)) };
}

async function seal(document: unknown, key: CryptoKey, salt: string, app: string): Promise<{ iv: string; ciphertext: string }> {
  const plaintext = utf8Bytes(await documentJsonInSlices(validateDocument(document), nextTask));
  if (plaintext.length > maxPlaintextBytes) throw new VaultError('vault-full', { limit: maxPlaintextBytes });
  return encrypt(plaintext, key, salt, app);
}

export async function sealDocument(document: unknown, key: CryptoKey, salt: string, app: string): Promise<Envelope> {
  const { iv, ciphertext } = await seal(document, key, salt, app);
  return { version: 1, app, kdf: kdfName, iterations: kdfIterations, salt, iv, ciphertext };
}

/** The record text of a sealed document. */
export async function sealRecord(document: unknown, key: CryptoKey, salt: string, app: string): Promise<string> {
  return recordText(app, salt, await seal(document, key, salt, app));
}

/**
 * Exactly as JSON.stringify writes sealDocument's envelope. The base64 members
 * need no escaping, and the ciphertext is megabytes long: joined as they are,
 * it is never scanned again.
 */
export function recordText(app: string, salt: string, { iv, ciphertext }: { iv: string; ciphertext: string }): string {
  return (
    `{"version":1,"app":${JSON.stringify(app)},"kdf":"${kdfName}","iterations":${kdfIterations},` +
    `"salt":"${salt}","iv":"${iv}","ciphertext":"${ciphertext}"}`
  );
}

async function decryptBytes(
  envelope: Envelope,
  iv: Uint8Array<ArrayBuffer>,
  ciphertext: Uint8Array<ArrayBuffer>,
  key: CryptoKey,
): Promise<ArrayBuffer> {
  try {
    return await crypto.subtle.decrypt(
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
    // the same everywhere. By name: the error may come from another realm's
    // DOMException.
    if ((error as { name?: unknown } | null)?.name === 'OperationError') throw new VaultError('decrypt-failed');
    throw error;
  }
}

async function decrypt(
  envelope: Envelope,
  iv: Uint8Array<ArrayBuffer>,
  ciphertext: Uint8Array<ArrayBuffer>,
  key: CryptoKey,
): Promise<VaultDocument> {
  const plaintext = await decryptBytes(envelope, iv, ciphertext, key);
  return validateDocument(JSON.parse(strictUtf8.decode(plaintext)));
}

interface Decoded {
  readonly iv: Uint8Array<ArrayBuffer>;
  readonly ciphertext: Uint8Array<ArrayBuffer>;
}

// The members parseEnvelope decoded, by the (frozen) envelope it returned, so
// that opening it decodes nothing twice.
const decodedMembers = new WeakMap<Envelope, Decoded>();

function membersOf(envelope: Envelope): Decoded {
  return decodedMembers.get(envelope) ?? { iv: decodeIv(envelope.iv), ciphertext: decodeCiphertext(envelope.ciphertext) };
}

export async function openEnvelope(envelope: Envelope, key: CryptoKey): Promise<VaultDocument> {
  const { iv, ciphertext } = membersOf(envelope);
  return decrypt(envelope, iv, ciphertext, key);
}

/**
 * The record text of an envelope's plaintext sealed again under another key
 * and salt, byte for byte as it was: nothing is parsed or validated, so a
 * record keeps exactly what it held. Fails as openEnvelope does for a key that
 * does not open it.
 */
export async function resealEnvelope(envelope: Envelope, key: CryptoKey, nextKey: CryptoKey, nextSalt: string): Promise<string> {
  const { iv, ciphertext } = membersOf(envelope);
  const plaintext = new Uint8Array(await decryptBytes(envelope, iv, ciphertext, key));
  try {
    return recordText(envelope.app, nextSalt, await encrypt(plaintext, nextKey, nextSalt, envelope.app));
  } finally {
    plaintext.fill(0);
  }
}

/** The first checks of a record: its size, JSON, kind and member names. */
function recordMembers(text: string, app: string): Record<string, unknown> {
  if (text.length > maxRecordLength) throw new VaultError('too-large', { limit: maxRecordLength });
  // The reader's own message would quote the file.
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new VaultError('unsupported-record');
  }
  if (
    !isPlainObject(value) ||
    value.version !== 1 ||
    value.app !== app ||
    value.kdf !== kdfName ||
    value.iterations !== kdfIterations
  ) {
    throw new VaultError('unsupported-record');
  }
  if (Object.keys(value).sort().join(',') !== envelopeMembers) throw new VaultError('unexpected-fields');
  return value;
}

/** The checked members as an envelope; frozen, so that what was decoded from it stays true. */
function envelopeOf(value: Record<string, unknown>, app: string): Envelope {
  return Object.freeze({
    version: 1,
    app,
    kdf: kdfName,
    iterations: kdfIterations,
    salt: value.salt as string,
    iv: value.iv as string,
    ciphertext: value.ciphertext as string,
  });
}

/** Checks a stored record or backup text, stopping at the first failure. */
export function parseEnvelope(text: string, app: string): Envelope {
  const value = recordMembers(text, app);
  decodeSalt(value.salt);
  const decoded = { iv: decodeIv(value.iv), ciphertext: decodeCiphertext(value.ciphertext) };
  const envelope = envelopeOf(value, app);
  decodedMembers.set(envelope, decoded);
  return envelope;
}

/** A record text whose first checks have passed, parsed ahead of an openRecord. */
export interface CheckedRecord {
  readonly text: string;
  readonly app: string;
  readonly members: Readonly<Record<string, unknown>>;
}

/** The size, JSON, kind and member checks of a record, done before its passphrase is known. */
export function checkRecord(text: string, app: string): CheckedRecord {
  return Object.freeze({ text, app, members: Object.freeze(recordMembers(text, app)) });
}

// The salt, IV and ciphertext of checked records, decoded ahead of the unlock:
// the ciphertext of a full vault takes tens of milliseconds, which would
// otherwise share the processor with the key derivation.
const decodedRecords = new WeakMap<CheckedRecord, Decoded & { readonly salt: Uint8Array<ArrayBuffer> }>();

/** Decodes a checked record's members ahead of openRecord; a failure is left for openRecord to report, in its order. */
export function decodeCheckedRecord(record: CheckedRecord): void {
  if (decodedRecords.has(record)) return;
  const value = record.members;
  try {
    decodedRecords.set(record, { salt: decodeSalt(value.salt), iv: decodeIv(value.iv), ciphertext: decodeCiphertext(value.ciphertext) });
  } catch {
    // Reported when the record is opened.
  }
}

function textOf(record: string | CheckedRecord): string {
  return typeof record === 'string' ? record : record.text;
}

export interface OpenedRecord {
  vault: VaultDocument;
  key: CryptoKey;
  salt: string;
}

/**
 * parseEnvelope, deriveVaultKey and openEnvelope in one: the same checks in the
 * same order, but the slow key derivation, which the platform runs off this
 * thread, starts as soon as the salt has passed, and runs while the rest of the
 * record is checked and decoded. A record that fails a later check abandons it.
 */
export async function openRecord(record: string | CheckedRecord, app: string, passphrase: string): Promise<OpenedRecord> {
  const checked = typeof record === 'string' || record.app !== app ? null : record;
  const value = checked === null ? recordMembers(textOf(record), app) : checked.members;
  const decoded = checked === null ? undefined : decodedRecords.get(checked);
  const salt = decoded?.salt ?? decodeSalt(value.salt);
  const material = importPassphrase(passphrase);
  const derivation = material.then((imported) => deriveFrom(imported, salt));
  // Handled here for the record that fails below; awaited after the checks.
  derivation.catch(() => undefined);
  // Resumes once the derivation has been handed to the platform.
  await material.catch(() => undefined);
  const iv = decoded?.iv ?? decodeIv(value.iv);
  const ciphertext = decoded?.ciphertext ?? decodeCiphertext(value.ciphertext);
  const envelope = envelopeOf(value, app);
  const key = await derivation;
  return { vault: await decrypt(envelope, iv, ciphertext, key), key, salt: envelope.salt };
}
