// Authenticator keys and their time-based one-time codes (RFC 6238 over the
// HOTP truncation of RFC 4226). A key is kept as one normalised
// `otpauth://totp/` URI text, whatever form the user gave it in: a bare base32
// key becomes a URI with the default parameters.
import { compactBase32, decodeBase32 } from './base32.ts';
import { VaultError } from './errors.ts';
import { totpLimits } from './limits.ts';

export const totpAlgorithms = Object.freeze(['SHA1', 'SHA256', 'SHA512'] as const);
export type TotpAlgorithm = (typeof totpAlgorithms)[number];

export const totpDefaults = Object.freeze({ algorithm: 'SHA1' as TotpAlgorithm, digits: 6, period: 30 });

export interface TotpKey {
  readonly label: string;
  readonly issuer: string;
  /** Compact base32: capitals, no spaces or padding. */
  readonly secret: string;
  readonly algorithm: TotpAlgorithm;
  readonly digits: number;
  readonly period: number;
}

/** Why a key was refused; the user's text is chosen from it at the interface. */
export type TotpProblem =
  | 'empty'
  | 'tooLong'
  | 'notTotp'
  | 'badUri'
  | 'repeated'
  | 'noSecret'
  | 'secret'
  | 'secretLength'
  | 'algorithm'
  | 'digits'
  | 'period';

/** The vault's `totp-key` failure, naming the problem; the key itself, a secret, is never in it. */
export class TotpKeyError extends VaultError {
  override name = 'TotpKeyError';
  override readonly code = 'totp-key';
  readonly problem: TotpProblem;

  constructor(problem: TotpProblem) {
    super('totp-key');
    this.problem = problem;
  }
}

// Anything with a scheme is an address, never a bare key (base32 has no colon).
const uriPrefix = /^[a-z][a-z0-9+.-]*:/i;
const totpPrefix = /^otpauth:\/\/totp\//i;

function secretOf(text: string): string {
  const secret = compactBase32(text);
  if (secret === '') throw new TotpKeyError('noSecret');
  if (decodeBase32(secret) === null) throw new TotpKeyError('secret');
  if (secret.length < totpLimits.secretMin || secret.length > totpLimits.secretMax) {
    throw new TotpKeyError('secretLength');
  }
  return secret;
}

function decoded(text: string, plus: boolean): string {
  try {
    return decodeURIComponent(plus ? text.replace(/\+/g, ' ') : text);
  } catch {
    throw new TotpKeyError('badUri');
  }
}

function whole(text: string, min: number, max: number, problem: TotpProblem): number {
  if (!/^[0-9]{1,6}$/.test(text)) throw new TotpKeyError(problem);
  const value = Number(text);
  if (value < min || value > max) throw new TotpKeyError(problem);
  return value;
}

function parseUri(text: string): TotpKey {
  if (!totpPrefix.test(text)) throw new TotpKeyError('notTotp');
  const rest = text.slice('otpauth://totp/'.length).split('#')[0]!;
  const mark = rest.indexOf('?');
  const label = decoded(mark < 0 ? rest : rest.slice(0, mark), false);
  const parameters = new Map<string, string>();
  for (const part of mark < 0 ? [] : rest.slice(mark + 1).split('&')) {
    if (part === '') continue;
    const equals = part.indexOf('=');
    const name = decoded(equals < 0 ? part : part.slice(0, equals), true).toLowerCase();
    // Refused rather than guessed: two secrets could mean either key.
    if (parameters.has(name)) throw new TotpKeyError('repeated');
    parameters.set(name, equals < 0 ? '' : decoded(part.slice(equals + 1), true));
  }
  const secret = parameters.get('secret');
  if (secret === undefined) throw new TotpKeyError('noSecret');
  const algorithm = (parameters.get('algorithm') ?? totpDefaults.algorithm).toUpperCase();
  if (!(totpAlgorithms as readonly string[]).includes(algorithm)) throw new TotpKeyError('algorithm');
  const digits = parameters.get('digits');
  const period = parameters.get('period');
  // Other parameters (an image, a colour) are other apps' business.
  return {
    label: label.trim(),
    issuer: (parameters.get('issuer') ?? '').trim(),
    secret: secretOf(secret),
    algorithm: algorithm as TotpAlgorithm,
    digits: digits === undefined ? totpDefaults.digits : whole(digits, totpLimits.digitsMin, totpLimits.digitsMax, 'digits'),
    period: period === undefined ? totpDefaults.period : whole(period, 1, totpLimits.periodMax, 'period'),
  };
}

/** Reads a bare base32 key or an `otpauth://totp/` URI; throws a TotpKeyError. */
export function parseTotp(text: string): TotpKey {
  const given = text.trim();
  if (given === '') throw new TotpKeyError('empty');
  if (given.length > totpLimits.uri) throw new TotpKeyError('tooLong');
  if (uriPrefix.test(given)) return parseUri(given);
  return { label: '', issuer: '', secret: secretOf(given), ...totpDefaults };
}

// Colons and at signs stay readable, as key URIs are usually written.
function encodedPart(text: string): string {
  return encodeURIComponent(text).replace(/%3A/g, ':').replace(/%40/g, '@');
}

/** The one text a key is kept as, every parameter written out. */
export function totpUri(key: TotpKey): string {
  const issuer = key.issuer === '' ? '' : `&issuer=${encodedPart(key.issuer)}`;
  return (
    `otpauth://totp/${encodedPart(key.label)}?secret=${key.secret}${issuer}` +
    `&algorithm=${key.algorithm}&digits=${key.digits}&period=${key.period}`
  );
}

/** A key as the user gave it, as the URI text the vault keeps; throws a TotpKeyError. */
export function normaliseTotp(text: string): string {
  const uri = totpUri(parseTotp(text));
  if (uri.length > totpLimits.uri) throw new TotpKeyError('tooLong');
  return uri;
}

// The kept form, every parameter in its place: a vault holds thousands of keys,
// each checked at every unlock, so they are read with one pattern rather than
// parsed and written out again. The test holds this to `normaliseTotp`.
const keptForm =
  /^otpauth:\/\/totp\/([^?#&]*)\?secret=([A-Z2-7]+)(?:&issuer=([^?#&]+))?&algorithm=(?:SHA1|SHA256|SHA512)&digits=[678]&period=([1-9][0-9]{0,4})$/;

// What encodeURIComponent leaves as it is, with the colon and at sign kept
// readable: such a text (no white space either) is its own kept form.
const plainPart = /^[A-Za-z0-9\-_.!~*'():@]*$/;

function isKeptPart(text: string, plus: boolean): boolean {
  if (plainPart.test(text)) return true;
  try {
    return encodedPart(decoded(text, plus).trim()) === text;
  } catch {
    return false;
  }
}

/** The text is a key in the one form the vault keeps (`normaliseTotp` gives it back unchanged). */
export function isTotpUri(value: unknown): value is string {
  if (typeof value !== 'string' || value.length > totpLimits.uri) return false;
  const parts = keptForm.exec(value);
  if (parts === null) return false;
  const [, label, secret, issuer, period] = parts as unknown as [string, string, string, string | undefined, string];
  const rest = secret.length % 8;
  return (
    secret.length >= totpLimits.secretMin &&
    secret.length <= totpLimits.secretMax &&
    rest !== 1 &&
    rest !== 3 &&
    rest !== 6 &&
    Number(period) <= totpLimits.periodMax &&
    (label === '' || isKeptPart(label, false)) &&
    (issuer === undefined || (isKeptPart(issuer, true) && issuer.trim() !== ''))
  );
}

const hashNames: Record<TotpAlgorithm, string> = { SHA1: 'SHA-1', SHA256: 'SHA-256', SHA512: 'SHA-512' };

// One imported key per parsed key: a code on screen is worked out again every period.
const hmacKeys = new WeakMap<TotpKey, Promise<CryptoKey>>();

function hmacKey(key: TotpKey): Promise<CryptoKey> {
  let imported = hmacKeys.get(key);
  if (imported === undefined) {
    imported = crypto.subtle.importKey('raw', decodeBase32(key.secret)!, { name: 'HMAC', hash: hashNames[key.algorithm] }, false, [
      'sign',
    ]);
    hmacKeys.set(key, imported);
  }
  return imported;
}

/** The number of whole periods since the Unix epoch at `timeMs`. */
export function totpCounter(key: TotpKey, timeMs: number): number {
  return Math.floor(Math.floor(timeMs / 1000) / key.period);
}

/** Whole seconds until the code of `timeMs` gives way to the next, 1 to the period. */
export function totpSecondsLeft(key: TotpKey, timeMs: number): number {
  return key.period - (Math.floor(timeMs / 1000) % key.period);
}

/** The code at `timeMs`, as digits with leading zeros. */
export async function totpCode(key: TotpKey, timeMs: number): Promise<string> {
  const counter = totpCounter(key, timeMs);
  const message = new Uint8Array(8);
  const view = new DataView(message.buffer);
  view.setUint32(0, Math.floor(counter / 2 ** 32));
  view.setUint32(4, counter >>> 0);
  const mac = new Uint8Array(await crypto.subtle.sign('HMAC', await hmacKey(key), message));
  const offset = mac[mac.length - 1]! & 0x0f;
  const binary =
    ((mac[offset]! & 0x7f) << 24) | (mac[offset + 1]! << 16) | (mac[offset + 2]! << 8) | mac[offset + 3]!;
  return String(binary % 10 ** key.digits).padStart(key.digits, '0');
}

/** A code as it is read out: two groups, the first the longer ("123 456", "1234 567"). */
export function groupedCode(code: string): string {
  const split = Math.ceil(code.length / 2);
  return `${code.slice(0, split)} ${code.slice(split)}`;
}
