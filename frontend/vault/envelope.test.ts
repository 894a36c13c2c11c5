import { beforeAll, describe, expect, test } from 'vitest';
import {
  deriveVaultKey,
  envelopeAssociatedData,
  newVaultKey,
  openEnvelope,
  parseEnvelope,
  sealDocument,
  sealRecord,
  validateDocument,
  VaultValidationError,
  type Envelope,
  type VaultDocument,
  VaultError,
  type VaultErrorCode,
  maxPlaintextBytes,
} from './index.ts';
import { checkRecord, decodeCheckedRecord, openRecord } from './envelope.ts';
import { documentOf, entryOf } from './test-fixtures.ts';

const passphrase = 'correct horse battery staple';
const salt = 'AAECAwQFBgcICQoLDA0ODw==';
let key: CryptoKey;
let document: VaultDocument;
let sealed: Envelope;
let text: string;

beforeAll(async () => {
  key = await deriveVaultKey(passphrase, salt);
  document = documentOf(5, [entryOf(5), entryOf(5, 'card'), entryOf(5, 'note', { title: '  Padded  ' })]);
  sealed = await sealDocument(document, key, salt, 'passwords');
  text = JSON.stringify(sealed);
});

/** The record text with some members replaced or removed (undefined). */
function recordWith(changes: Record<string, unknown>): string {
  return JSON.stringify({ ...JSON.parse(text), ...changes });
}

async function decryptionFailure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => {
      throw new Error('opened');
    },
    (error: unknown) => error,
  );
}

describe('sealing and opening', () => {
  test('the record is compact JSON with the members in fixed order', () => {
    expect(text).toMatch(
      /^\{"version":1,"app":"passwords","kdf":"PBKDF2-SHA256","iterations":600000,"salt":"AAECAwQFBgcICQoLDA0ODw==","iv":"[A-Za-z0-9+/]{16}","ciphertext":"[A-Za-z0-9+/]+={0,2}"\}$/,
    );
  });

  test('opens to the validated document, titles trimmed', async () => {
    const opened = await openEnvelope(parseEnvelope(text, 'passwords'), key);
    expect(opened).toEqual(validateDocument(document));
    expect(opened.entries[2]!.title).toBe('Padded');
  });

  test('a record checked and decoded ahead opens with its passphrase, and only with it, more than once', async () => {
    const checked = checkRecord(text, 'passwords');
    decodeCheckedRecord(checked);
    expect(await decryptionFailure(openRecord(checked, 'passwords', `${passphrase}!`))).toEqual(new VaultError('decrypt-failed'));
    const opened = await openRecord(checked, 'passwords', passphrase);
    expect(opened.vault).toEqual(validateDocument(document));
    expect(opened.salt).toBe(salt);
    expect((await openRecord(checked, 'passwords', passphrase)).vault).toEqual(opened.vault);
  });

  test('the plaintext is the validated document exactly as JSON writes it', async () => {
    const history = [{ password: 'older secret', at: '2025-01-02T03:04:05.000Z' }];
    const full = documentOf(5, [entryOf(5, 'login', { passwordHistory: history }), entryOf(5, 'card'), entryOf(5)]);
    const envelope = await sealDocument(full, key, salt, 'passwords');
    const plaintext = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: Buffer.from(envelope.iv, 'base64'), additionalData: envelopeAssociatedData('passwords', salt) },
      key,
      Buffer.from(envelope.ciphertext, 'base64'),
    );
    expect(new TextDecoder().decode(plaintext)).toBe(JSON.stringify(validateDocument(full)));
  });

  test('the record text is the envelope as JSON writes it', async () => {
    const app = 'pass "words" \\ \u2028';
    const record = await sealRecord(document, key, salt, app);
    const envelope = JSON.parse(record) as Envelope;
    expect(JSON.stringify(envelope)).toBe(record);
    expect(envelope.app).toBe(app);
    expect(await openEnvelope(envelope, key)).toEqual(validateDocument(document));
  });

  test('two saves share the salt and nothing else', async () => {
    const again = await sealDocument(document, key, salt, 'passwords');
    expect(again.salt).toBe(sealed.salt);
    expect(again.iv).not.toBe(sealed.iv);
    expect(again.ciphertext).not.toBe(sealed.ciphertext);
  });

  test('an invalid document is not sealed', async () => {
    const invalid = documentOf(1, [entryOf(1, 'login', { title: ' ' })]);
    await expect(sealDocument(invalid, key, salt, 'passwords')).rejects.toBeInstanceOf(VaultValidationError);
  });

  test('a salt the record could not be read back with is not used', async () => {
    await expect(sealDocument(document, key, 'AAECAwQFBgcICQoLDA0O', 'passwords')).rejects.toThrow(
      new VaultError('invalid-record'),
    );
  });

  test('plaintext up to 5 MiB is sealed, and its record can be read again', async () => {
    const big = documentOf(1, [entryOf(1)]);
    const fill = 5_242_880 - new TextEncoder().encode(JSON.stringify(big)).length;
    const notes = 50_000;
    big.entries = Array.from({ length: Math.ceil(fill / notes) + 1 }, () => entryOf(1, 'login', { notes: '' }));
    const base = new TextEncoder().encode(JSON.stringify(big)).length;
    let left = 5_242_880 - base;
    for (const entry of big.entries) {
      entry.notes = 'n'.repeat(Math.min(notes, left));
      left -= entry.notes.length;
    }
    expect(new TextEncoder().encode(JSON.stringify(big)).length).toBe(5_242_880);
    const atLimit = JSON.stringify(await sealDocument(big, key, salt, 'passwords'));
    expect(atLimit.length).toBeLessThan(8_388_608);
    expect((await openEnvelope(parseEnvelope(atLimit, 'passwords'), key)).entries).toHaveLength(big.entries.length);

    big.entries[0]!.notes = `${big.entries[0]!.notes.slice(1)}é`;
    await expect(sealDocument(big, key, salt, 'passwords')).rejects.toThrow(
      new VaultError('vault-full', { limit: maxPlaintextBytes }),
    );
  });

  test('the associated data binds the application and the salt text', () => {
    expect(new TextDecoder().decode(envelopeAssociatedData('passwords', 'c2FsdA'))).toBe(
      'kelvo:v1:passwords:PBKDF2-SHA256:600000:c2FsdA',
    );
  });
});

describe('a failed decryption looks the same for every cause', () => {
  const flip = (base64: string, at: number) => {
    const bytes = Buffer.from(base64, 'base64');
    bytes[at < 0 ? bytes.length + at : at]! ^= 1;
    return bytes.toString('base64');
  };
  test.each([
    ['a wrong passphrase', async () => [await deriveVaultKey(`${passphrase}!`, salt), sealed] as const],
    ['an altered ciphertext byte', async () => [key, { ...sealed, ciphertext: flip(sealed.ciphertext, 0) }] as const],
    ['an altered copy of a checked record', async () => {
      const parsed = parseEnvelope(text, 'passwords');
      return [key, { ...parsed, ciphertext: flip(parsed.ciphertext, 0) }] as const;
    }],
    ['an altered tag', async () => [key, { ...sealed, ciphertext: flip(sealed.ciphertext, -1) }] as const],
    ['an altered IV', async () => [key, { ...sealed, iv: flip(sealed.iv, 3) }] as const],
    ['another valid salt text', async () => [key, { ...sealed, salt: 'AAECAwQFBgcICQoLDA0ODg==' }] as const],
    ['the same salt written without padding', async () => [key, { ...sealed, salt: salt.replace(/=+$/, '') }] as const],
    ['another application name', async () => [key, { ...sealed, app: 'notes' }] as const],
  ])('%s', async (_name, setup) => {
    const [withKey, envelope] = await setup();
    const error = await decryptionFailure(openEnvelope(envelope, withKey));
    expect(error).toBeInstanceOf(VaultError);
    expect(error).toEqual(new VaultError('decrypt-failed'));
  });
});

describe('what decrypts but is not a vault', () => {
  async function sealRaw(plaintext: Uint8Array<ArrayBuffer>): Promise<Envelope> {
    const iv = new Uint8Array(12);
    const ciphertext = await crypto.subtle.encrypt(
      { name: 'AES-GCM', iv, additionalData: envelopeAssociatedData('passwords', salt) },
      key,
      plaintext,
    );
    return { ...sealed, iv: Buffer.from(iv).toString('base64'), ciphertext: Buffer.from(ciphertext).toString('base64') };
  }
  const utf8 = (value: string) => new TextEncoder().encode(value);

  test.each([
    ['a document that breaks the rules', utf8(JSON.stringify({ ...document, version: 3 })), VaultValidationError],
    ['text that is not JSON', utf8('{"version":'), SyntaxError],
    ['bytes that are not UTF-8', Uint8Array.from([0x7b, 0xff, 0x7d]), TypeError],
  ])('%s', async (_name, plaintext, kind) => {
    await expect(openEnvelope(await sealRaw(plaintext), key)).rejects.toBeInstanceOf(kind);
  });
});

describe('checking a record', () => {
  const unsupported = 'unsupported-record';
  const fields = 'unexpected-fields';
  const invalid = 'invalid-record';
  const base64Of = (length: number) => Buffer.alloc(length, 7).toString('base64');

  test.each<[string, () => string, VaultErrorCode]>([
    ['text over 8,388,608 characters, before parsing', () => ' '.repeat(8_388_609), 'too-large'],
    ['a list', () => '[]', unsupported],
    ['null', () => 'null', unsupported],
    ['a number', () => '1', unsupported],
    ['version 2', () => recordWith({ version: 2 }), unsupported],
    ['version "1"', () => recordWith({ version: '1' }), unsupported],
    ['no version', () => recordWith({ version: undefined }), unsupported],
    ['another application', () => recordWith({ app: 'notes' }), unsupported],
    ['another algorithm', () => recordWith({ kdf: 'PBKDF2-SHA1' }), unsupported],
    ['100000 iterations', () => recordWith({ iterations: 100_000 }), unsupported],
    ['iterations as text', () => recordWith({ iterations: '600000' }), unsupported],
    ['an unsupported record with an extra member', () => recordWith({ iterations: 1, extra: 1 }), unsupported],
    ['one additional member', () => recordWith({ extra: 1 }), fields],
    ['an own __proto__ member', () => text.replace(/\}$/, ',"__proto__":{}}'), fields],
    ['no salt', () => recordWith({ salt: undefined }), fields],
    ['an extra member and a bad salt', () => recordWith({ salt: '!', mac: '' }), fields],
    ['a salt with a line break', () => recordWith({ salt: 'AAECAwQFBgcICQoL\nDA0ODw==' }), invalid],
    ['a salt with a trailing space', () => recordWith({ salt: `${salt} ` }), invalid],
    ['a salt of URL-safe characters', () => recordWith({ salt: 'AAECAwQFBgcICQoLDA0O_w==' }), invalid],
    ['a salt that is a number', () => recordWith({ salt: 16 }), invalid],
    ['an empty IV', () => recordWith({ iv: '' }), invalid],
    ['an IV of only padding', () => recordWith({ iv: '==' }), invalid],
    ['three padding characters', () => recordWith({ ciphertext: `${base64Of(16).replace(/=+$/, '')}===` }), invalid],
    ['padding past a multiple of four', () => recordWith({ iv: `${base64Of(11).slice(0, -1)}==` }), invalid],
    ['a salt of 15 bytes', () => recordWith({ salt: base64Of(15) }), invalid],
    ['a salt of 17 bytes', () => recordWith({ salt: base64Of(17) }), invalid],
    ['an IV of 16 bytes', () => recordWith({ iv: base64Of(16) }), invalid],
    ['a ciphertext of 15 bytes', () => recordWith({ ciphertext: base64Of(15) }), invalid],
  ])('refuses %s', async (_name, record, code) => {
    expect(() => parseEnvelope(record(), 'passwords')).toThrow(expect.objectContaining({ code }));
    // Opened at once, with a key derived meanwhile: the check still decides, never the key.
    await expect(openRecord(record(), 'passwords', `${passphrase}!`)).rejects.toThrow(expect.objectContaining({ code }));
    // Or checked ahead, before the passphrase is known: the same refusal, at one step or the other.
    const ahead = Promise.resolve().then(() => openRecord(checkRecord(record(), 'passwords'), 'passwords', `${passphrase}!`));
    await expect(ahead).rejects.toThrow(expect.objectContaining({ code }));
    // And its members decoded ahead too.
    const decoded = Promise.resolve().then(() => {
      const checked = checkRecord(record(), 'passwords');
      decodeCheckedRecord(checked);
      return openRecord(checked, 'passwords', `${passphrase}!`);
    });
    await expect(decoded).rejects.toThrow(expect.objectContaining({ code }));
  });

  test.each([
    ['a CSV export chosen by mistake', 'Harbor Savings,alice,hunter2\n'],
    ['a record cut short', '{"version":1,'],
    ['an empty file', ''],
  ])('%s is refused without quoting the file', (_name, text) => {
    expect(() => parseEnvelope(text, 'passwords')).toThrow(new VaultError('unsupported-record'));
  });

  test.each([
    ['unpadded values', { salt: salt.replace(/=+$/, ''), iv: base64Of(12) }],
    ['a ciphertext of exactly the tag', { ciphertext: base64Of(16) }],
  ])('accepts %s', (_name, changes) => {
    expect(parseEnvelope(recordWith(changes), 'passwords')).toEqual({ ...sealed, ...changes });
  });

  test('returns the seven members in order', () => {
    const reordered = JSON.stringify(Object.fromEntries(Object.entries(sealed).reverse()));
    expect(JSON.stringify(parseEnvelope(reordered, 'passwords'))).toBe(text);
  });
});

describe('new vault keys', () => {
  test.each(['AAECAwQFBgcICQoLDA0O', 'not base64!', ''])('no key is derived from the salt %j', async (badSalt) => {
    await expect(deriveVaultKey(passphrase, badSalt)).rejects.toThrow(new VaultError('invalid-record'));
  });

  test.each([
    ['13 characters', 'a'.repeat(13)],
    ['1025 characters', 'a'.repeat(1025)],
    ['13 UTF-16 units in 7 characters', `${'😀'.repeat(6)}a`],
  ])('refuses a passphrase of %s', async (_name, value) => {
    await expect(newVaultKey(value)).rejects.toThrow(new VaultError('passphrase-length'));
  });

  test('a 14-character passphrase gives a fresh salt and a non-extractable AES-GCM key', async () => {
    const created = await newVaultKey('fourteen chars');
    expect(created.salt).toMatch(/^[A-Za-z0-9+/]{22}==$/);
    expect(created.salt).not.toBe(salt);
    expect(created.key.extractable).toBe(false);
    expect([...created.key.usages].sort()).toEqual(['decrypt', 'encrypt']);
    expect(created.key.algorithm).toEqual({ name: 'AES-GCM', length: 256 });
    const record = JSON.stringify(await sealDocument(document, created.key, created.salt, 'passwords'));
    const reopened = await deriveVaultKey('fourteen chars', parseEnvelope(record, 'passwords').salt);
    expect((await openEnvelope(parseEnvelope(record, 'passwords'), reopened)).entries).toHaveLength(3);
  });
});
