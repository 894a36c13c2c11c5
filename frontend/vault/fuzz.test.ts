// Random damage to valid records and documents: only the listed failures may
// come out, never a crash, a non-Error value or a hang.
import fc from 'fast-check';
import * as v from 'valibot';
import { beforeAll, expect, test } from 'vitest';
import {
  deriveVaultKey,
  openEnvelope,
  parseEnvelope,
  sealDocument,
  validateDocument,
  VaultValidationError,
  type VaultDocument,
  type VaultVersion,
  VaultError,
  type VaultErrorCode,
} from './index.ts';
import { isPlainObject } from './formats.ts';
import { plainDocument } from './plain-check.ts';
import { documentSchemas } from './schema.ts';
import { at, documentOf, entryOf } from './test-fixtures.ts';

const salt = 'AAECAwQFBgcICQoLDA0ODw==';
const recordFailures = new Set<VaultErrorCode>(['too-large', 'unsupported-record', 'unexpected-fields', 'invalid-record']);
let key: CryptoKey;
let document: VaultDocument;
let record: string;

beforeAll(async () => {
  key = await deriveVaultKey('correct horse battery staple', salt);
  document = validateDocument(
    documentOf(6, [
      entryOf(6, 'login', {
        passwordHistory: [{ password: 'old', at }],
        totp: 'otpauth://totp/ACME?secret=JBSWY3DPEHPK3PXP&issuer=ACME&algorithm=SHA256&digits=8&period=60',
        customFields: [{ name: 'Account', value: '42', type: 'text' }],
        tags: ['Work'],
      }),
      entryOf(6, 'card', { tags: ['Bank', 'home'] }),
      entryOf(6, 'note', { deleted: true, archived: true }),
    ]),
  );
  record = JSON.stringify(await sealDocument(document, key, salt, 'passwords'));
});

type Edit = (text: string) => string;

const character = fc.oneof(fc.constantFrom('"', '=', ',', ':', '{', '}', ' ', '\n', 'A', '/', '0', '1'), fc.string({ minLength: 1, maxLength: 1 }));
const textEdit: fc.Arbitrary<Edit> = fc.oneof(
  fc.tuple(fc.nat(), character).map(([at, c]) => (text: string) => text.slice(0, at % text.length) + c + text.slice((at % text.length) + 1)),
  fc.tuple(fc.nat(), character).map(([at, c]) => (text: string) => text.slice(0, at % text.length) + c + text.slice(at % text.length)),
  fc.nat().map((at) => (text: string) => text.slice(0, at % text.length) + text.slice((at % text.length) + 1)),
  fc.nat().map((at) => (text: string) => text.slice(0, at % text.length)),
);

test('a damaged record fails its checks or decryption, or opens unchanged', async () => {
  await fc.assert(
    fc.asyncProperty(fc.array(textEdit, { minLength: 1, maxLength: 3 }), async (edits) => {
      const damaged = edits.reduce((text, edit) => (text.length > 0 ? edit(text) : text), record);
      let envelope;
      try {
        envelope = parseEnvelope(damaged, 'passwords');
      } catch (error) {
        expect(error instanceof VaultError && recordFailures.has(error.code)).toBe(true);
        return;
      }
      try {
        // Only an edit that leaves every decoded value alone can open (white space, padding).
        expect(JSON.stringify(await openEnvelope(envelope, key))).toBe(JSON.stringify(document));
      } catch (error) {
        expect(error).toEqual(new VaultError('decrypt-failed'));
      }
    }),
    { numRuns: 300 },
  );
});

/** Every place in a JSON value: its container and the member or index there. */
function places(value: unknown, found: [Record<string, unknown>, string][] = []): [Record<string, unknown>, string][] {
  if (typeof value === 'object' && value !== null) {
    for (const key of Object.keys(value)) {
      found.push([value as Record<string, unknown>, key]);
      places((value as Record<string, unknown>)[key], found);
    }
  }
  return found;
}

// Same-type replacements keep many damaged documents valid, so that the
// accepting path and the round trip get exercised too.
const documentEdit = fc.record({
  place: fc.nat(),
  change: fc.constantFrom('replace', 'remove', 'add', 'same type', 'same type'),
  value: fc.jsonValue({ maxDepth: 2 }),
  like: fc.record({
    string: fc.oneof(fc.string({ maxLength: 12 }), fc.constantFrom('', ' x ', 'https://a.example', 'card', '2024-02-29T00:00:00Z')),
    boolean: fc.boolean(),
    number: fc.constantFrom(0, 5, 10, 15, 30, 45, 60, 300, 3600, 4, 6),
  }),
});

type DocumentEdit = typeof documentEdit extends fc.Arbitrary<infer T> ? T : never;

/** A fresh copy of the document with the edits made to it. */
function damage(original: VaultDocument, edits: readonly DocumentEdit[]): unknown {
  const damaged: unknown = JSON.parse(JSON.stringify(original));
  for (const { place, change, value, like } of edits) {
    const all = places(damaged);
    const [container, member] = all[place % all.length]!;
    const current = typeof container[member];
    if (change === 'same type') {
      if (current === 'string' || current === 'boolean' || current === 'number') container[member] = like[current];
    } else if (change === 'replace') container[member] = value;
    else if (change === 'remove') delete container[member];
    else if (!Array.isArray(container)) container[`x${place % 3}`] = value;
  }
  return damaged;
}

test('a damaged document is refused with one validation failure, or passes and round-trips', async () => {
  await fc.assert(
    fc.asyncProperty(fc.array(documentEdit, { minLength: 1, maxLength: 3 }), async (edits) => {
      const damaged = damage(document, edits);
      let validated: VaultDocument;
      try {
        validated = validateDocument(damaged);
      } catch (error) {
        expect(error).toBeInstanceOf(VaultValidationError);
        expect((error as VaultValidationError).issues.length).toBeGreaterThan(0);
        await expect(sealDocument(damaged, key, salt, 'passwords')).rejects.toBeInstanceOf(VaultValidationError);
        return;
      }
      expect(JSON.stringify(validateDocument(validated))).toBe(JSON.stringify(validated));
      const sealed = await sealDocument(damaged, key, salt, 'passwords');
      expect(JSON.stringify(await openEnvelope(sealed, key))).toBe(JSON.stringify(validated));
    }),
    { numRuns: 300 },
  );
});

// The plain check only ever accepts, and then must return what the schema
// would: the same members in the same order.
test('the plain check accepts only documents the schema accepts, with the same result', () => {
  const versions = [1, 2, 3, 4, 5, 6] as const;
  const extras = {
    totp: 'otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30',
    customFields: [{ name: 'PIN', value: '1234', type: 'hidden' as const }, { name: 'On', value: 'true', type: 'boolean' as const }],
    tags: ['Work', 'home'],
  };
  const bases = versions.map((version) =>
    documentOf(version, [
      entryOf(version, 'login', {
        ...(version >= 5 ? { passwordHistory: [{ password: 'old', at }] } : {}),
        ...(version === 6 ? extras : {}),
      }),
      entryOf(version, version >= 4 ? 'identity' : 'note', { title: '  Padded  ' }),
      entryOf(version, 'note', { deleted: true, ...(version >= 3 ? { archived: true } : {}) }),
    ]),
  );
  let accepted = 0;
  fc.assert(
    fc.property(fc.constantFrom(...bases), fc.array(documentEdit, { maxLength: 2 }), (base, edits) => {
      const damaged = damage(base, edits);
      if (!isPlainObject(damaged) || !versions.includes(damaged.version as never)) return;
      const version = damaged.version as VaultVersion;
      const plain = plainDocument(damaged, version);
      if (plain === null) return;
      accepted++;
      const result = v.safeParse(documentSchemas.get(version)!, damaged);
      expect(result.success).toBe(true);
      expect(JSON.stringify(plain)).toBe(JSON.stringify(result.output));
    }),
    { numRuns: 500 },
  );
  // Else the property says nothing.
  expect(accepted).toBeGreaterThan(50);
});
