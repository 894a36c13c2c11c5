import fc from 'fast-check';
import { describe, expect, test } from 'vitest';
import { documentJson, documentJsonInSlices } from './document.ts';
import {
  defaultSecurityPreferences,
  emptyFields,
  entryKinds,
  isTableKind,
  kindIcon,
  kindLabel,
  newDocument,
  securityOf,
  validateDocument,
  VaultValidationError,
  type CustomField,
  type CustomFieldType,
  type VaultDocument,
  type VaultEntry,
  type BrokenRule,
  type DocumentObject,
  type DocumentRule,
  type EntryKind,
  type VaultVersion,
} from './index.ts';
import { at, documentOf, entryOf } from './test-fixtures.ts';

/** The rules, with their details, that the one failure of validating `value` must list. */
function failures(value: unknown): BrokenRule[] {
  try {
    validateDocument(value);
  } catch (error) {
    expect(error).toBeInstanceOf(VaultValidationError);
    return (error as VaultValidationError).issues.map(({ path: _, ...broken }) => broken);
  }
  throw new Error('the document passed');
}

const rule = (code: DocumentRule): BrokenRule => ({ rule: code });
const limited = (code: DocumentRule, limit: number): BrokenRule => ({ rule: code, limit });
const unexpected = (object: DocumentObject, member: string): BrokenRule => ({ rule: 'unexpected-member', object, member });
const missing = (object: DocumentObject, member: string): BrokenRule => ({ rule: 'missing-member', object, member });
const invalid = (object: DocumentObject): BrokenRule => ({ rule: 'invalid-object', object });
const kindField = (kind: EntryKind, field: string, limit: number): BrokenRule => ({ rule: 'field', kind, field, limit });

function withEntry(version: VaultVersion, change: Partial<VaultEntry> | ((entry: VaultEntry) => void), kind: VaultEntry['kind'] = 'login'): VaultDocument {
  const entry = entryOf(version, kind);
  if (typeof change === 'function') change(entry);
  else Object.assign(entry, change);
  return documentOf(version, [entry]);
}

const versions = [1, 2, 3, 4, 5, 6] as const;

describe('valid documents', () => {
  test.each(versions)('version %i passes and comes back as a new, equal document', (version) => {
    const document = documentOf(version, [entryOf(version), entryOf(version, 'note')]);
    const validated = validateDocument(document);
    expect(validated).toEqual(document);
    expect(validated).not.toBe(document);
    expect(validated.entries[0]).not.toBe(document.entries[0]);
  });

  test('table kinds and history in version 5', () => {
    const document = documentOf(5, [
      entryOf(5, 'login', { passwordHistory: Array.from({ length: 20 }, () => ({ password: 'old', at })) }),
      entryOf(5, 'card', { passwordHistory: [] }),
      entryOf(5, 'identity'),
      entryOf(5, 'ssh', { fields: { ...emptyFields('ssh'), privateKey: 'k'.repeat(32_000) } }),
    ]);
    expect(validateDocument(document)).toEqual(document);
  });

  test('the validated document does not share fields with its input', () => {
    const document = documentOf(4, [entryOf(4, 'card')]);
    const validated = validateDocument(document);
    document.entries[0]!.fields!.pin = '1234';
    expect(validated.entries[0]!.fields!.pin).toBe('');
  });

  test('a new vault is a valid version-1 document that follows the desktop theme', () => {
    expect(validateDocument(newDocument())).toEqual({
      version: 1,
      app: 'passwords',
      entries: [],
      preferences: { theme: 'system' },
    });
  });

  test.each([1, 2, 5] as const)('a version-%i document takes every theme', (version) => {
    for (const theme of ['system', 'light', 'dark'] as const) {
      const document = documentOf(version);
      document.preferences.theme = theme;
      expect(validateDocument(document).preferences.theme).toBe(theme);
    }
  });

  test('members come back in one fixed order, whatever the input order', () => {
    const entry = entryOf(5);
    const reversed = Object.fromEntries(Object.entries(entry).reverse());
    const validated = validateDocument(documentOf(5, [reversed as unknown as VaultEntry]));
    expect(JSON.stringify(validated.entries[0])).toBe(JSON.stringify(entry));
  });
});

/** Every object reachable from `value`, itself included. */
function objectsOf(value: unknown, into = new Set<object>()): Set<object> {
  if (typeof value === 'object' && value !== null && !into.has(value)) {
    into.add(value);
    for (const member of Object.values(value)) objectsOf(member, into);
  }
  return into;
}

describe('validated documents stay as they were checked', () => {
  const full = () =>
    documentOf(5, [
      entryOf(5, 'login', { passwordHistory: [{ password: 'old', at }] }),
      entryOf(5, 'card'),
      entryOf(5, 'note'),
    ]);

  test('are deeply frozen, and pass again as themselves', () => {
    const validated = validateDocument(full());
    for (const object of objectsOf(validated)) expect(Object.isFrozen(object)).toBe(true);
    expect(validateDocument(validated)).toBe(validated);
  });

  test('a deep copy is mutable and validated afresh', () => {
    const validated = validateDocument(full());
    const copy = structuredClone(validated);
    copy.entries[0]!.title = ' ';
    expect(failures(copy)).toEqual([limited('title', 200)]);
  });

  // Entries of a validated document go into the next one unchecked, so each
  // row puts them where the rules must still see them.
  test.each([
    ['at a later version', (passed: VaultDocument) => ({ ...passed, version: 5 }), Array(2).fill(missing('entry', 'fields'))],
    ['at an earlier version', (passed: VaultDocument) => ({ ...passed, version: 2 }), Array(2).fill(unexpected('entry', 'archived'))],
    ['beside a copy of one of them', (passed: VaultDocument) => ({ ...passed, entries: [...passed.entries, { ...passed.entries[0]! }] }), [rule('duplicates')]],
    ['twice', (passed: VaultDocument) => ({ ...passed, entries: [passed.entries[0]!, passed.entries[0]!] }), [rule('duplicates')]],
    ['beside a broken entry', (passed: VaultDocument) => ({ ...passed, entries: [...passed.entries, entryOf(3, 'login', { title: '' })] }), [limited('title', 200)]],
  ])('passed entries are checked again %s', (_name, next, broken) => {
    const passed = validateDocument(documentOf(3, [entryOf(3), entryOf(3, 'note')]));
    expect(failures(next(passed))).toEqual(broken);
  });

  test('too many entries are refused however many passed before', () => {
    const passed = validateDocument(documentOf(1, Array.from({ length: 10_000 }, () => entryOf(1))));
    expect(failures({ ...passed, entries: [...passed.entries, entryOf(1)] })).toEqual([limited('too-many-entries', 10_000)]);
  });
});

describe('titles', () => {
  test('are saved trimmed, and the input is left alone', () => {
    const document = withEntry(1, { title: '  Bank \n' });
    expect(validateDocument(document).entries[0]!.title).toBe('Bank');
    expect(document.entries[0]!.title).toBe('  Bank \n');
  });

  test.each([
    ['only spaces', '    ', false],
    ['empty', '', false],
    ['200 characters inside spaces', ` ${'a'.repeat(200)} `, true],
    ['201 characters', 'a'.repeat(201), false],
    ['100 emoji (200 UTF-16 units)', '😀'.repeat(100), true],
    ['101 emoji (202 UTF-16 units)', '😀'.repeat(101), false],
  ])('%s', (_name, title, valid) => {
    const document = withEntry(1, { title });
    if (valid) expect(() => validateDocument(document)).not.toThrow();
    else expect(failures(document)).toEqual([limited('title', 200)]);
  });
});

describe('websites', () => {
  test.each([
    ['empty', ''],
    ['https with path and query', 'https://example.com/a?b=c#d'],
    ['scheme in capitals', 'HTTPS://Example.com/Sign-In'],
    ['http with port', 'http://localhost:8080'],
    ['IP address', 'http://192.168.0.1/'],
    ['2,048 characters', `https://example.com/${'a'.repeat(2048 - 20)}`],
  ])('accepts %s', (_name, website) => {
    expect(() => validateDocument(withEntry(2, { website }))).not.toThrow();
  });

  test.each([
    ['a bare host name', 'example.com'],
    ['the scheme alone', 'https://'],
    ['another scheme', 'ftp://example.com'],
    ['a scheme-relative address', '//example.com'],
    ['a host with a space', 'https://exa mple.com'],
    ['a missing slash', 'https:/example.com'],
    ['leading space', ' https://example.com'],
    ['javascript', 'javascript://example.com/%0Aalert(1)'],
  ])('refuses %s', (_name, website) => {
    expect(failures(withEntry(2, { website }))).toEqual([rule('website')]);
  });

  test('read as the URL parser reads them, whatever the shape', () => {
    const parsesWithHost = (value: string) => {
      try {
        return new URL(value).host !== '';
      } catch {
        return false;
      }
    };
    const passes = (website: string) => {
      try {
        validateDocument(withEntry(2, { website }));
        return true;
      } catch {
        return false;
      }
    };
    // Hosts of labels that read well or badly (Punycode, numbers), then more.
    const label = fc.constantFrom('a', 'Q', 'z9', 'a-', '-', '', '0', '12', '256', '0x1', 'xn--', 'xn--a', 'xn--ls8h', 'é', 'a b', 'a%41');
    const rest = fc.constantFrom('', ':', ':80', ':65536', '/', '/a b', '?q', '#f', '@', '[', '\\', '/é', '.');
    const address = fc
      .tuple(fc.constantFrom('http://', 'https://', 'HTTPS://', 'ftp://', 'http:/'), fc.array(label, { minLength: 1, maxLength: 4 }), rest, rest)
      .map(([scheme, labels, first, second]) => scheme + labels.join('.') + first + second);
    fc.assert(
      fc.property(address, (website) => {
        expect(passes(website)).toBe(/^https?:\/\//i.test(website) && parsesWithHost(website));
      }),
      { numRuns: 5000 },
    );
  });

  test('longer than 2,048 characters', () => {
    const website = `https://example.com/${'a'.repeat(2048 - 19)}`;
    expect(failures(withEntry(2, { website }))).toEqual([limited('website-length', 2048)]);
  });
});

describe('timestamps', () => {
  test.each([
    '2025-03-03T09:15:27.481Z',
    '2025-03-03T09:15:27Z',
    '2025-03-03T09:15:27.4Z',
    '2025-03-03T09:15:27.123456789Z',
    '2024-02-29T00:00:00.000Z',
    '2000-02-29T23:59:59.999Z',
    '2025-12-31T00:00:00Z',
  ])('accepts %s', (created) => {
    expect(() => validateDocument(withEntry(1, { created }))).not.toThrow();
  });

  test.each([
    '2023-02-29T00:00:00.000Z',
    '1900-02-29T00:00:00Z',
    '2025-04-31T00:00:00Z',
    '2025-13-01T00:00:00Z',
    '2025-00-10T00:00:00Z',
    '2025-01-00T00:00:00Z',
    '2025-03-03T24:00:00Z',
    '2025-03-03T09:60:00Z',
    '2025-03-03T09:15:60Z',
    '2025-03-03T09:15:27.481+01:00',
    '2025-03-03T09:15:27.481',
    '2025-03-03T09:15:27.Z',
    '2025-03-03t09:15:27Z',
    '2025-03-03T09:15:27z',
    '2025-03-03 09:15:27Z',
    '2025-3-03T09:15:27Z',
    '+02025-03-03T09:15:27Z',
    '２０２５-03-03T09:15:27Z',
  ])('refuses %s', (created) => {
    expect(failures(withEntry(1, { created }))).toEqual([rule('timestamp')]);
  });
});

describe('identifiers', () => {
  test.each([
    '0b6f1a2e-4c3d-4e5f-8a7b-0123456789ab',
    '0B6F1A2E-4C3D-4E5F-8A7B-0123456789AB',
    '0b6f1a2e-4c3d-1e5f-9a7b-0123456789ab',
    '0b6f1a2e-4c3d-8e5f-ba7b-0123456789ab',
    '00000000-0000-0000-0000-000000000000',
    'ffffffff-ffff-ffff-ffff-ffffffffffff',
    'FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF',
  ])('accepts %s', (id) => {
    expect(() => validateDocument(withEntry(1, { id }))).not.toThrow();
  });

  test.each([
    ['version 0', '0b6f1a2e-4c3d-0e5f-8a7b-0123456789ab'],
    ['version 9', '0b6f1a2e-4c3d-9e5f-8a7b-0123456789ab'],
    ['variant c', '0b6f1a2e-4c3d-4e5f-ca7b-0123456789ab'],
    ['variant 7', '0b6f1a2e-4c3d-4e5f-7a7b-0123456789ab'],
    ['no dashes', '0b6f1a2e4c3d4e5f8a7b0123456789ab'],
    ['braces', '{0b6f1a2e-4c3d-4e5f-8a7b-0123456789ab}'],
    ['a letter beyond f', '0b6f1a2e-4c3d-4e5f-8a7b-0123456789ag'],
    ['empty', ''],
  ])('refuses %s', (_name, id) => {
    expect(failures(withEntry(1, { id }))).toEqual([rule('id')]);
  });

  test('two entries with the same id are duplicates', () => {
    const first = entryOf(3);
    const second = entryOf(3, 'note', { id: first.id });
    expect(failures(documentOf(3, [first, second]))).toEqual([rule('duplicates')]);
  });

  test('ids that differ only in letter case are distinct, as entries are looked up by the exact id', () => {
    const first = entryOf(3);
    const second = entryOf(3, 'note', { id: first.id.toUpperCase() });
    expect(validateDocument(documentOf(3, [first, second])).entries.map((entry) => entry.id)).toEqual([first.id, second.id]);
  });
});

describe('members by version', () => {
  test.each([
    ['a version-3 entry with fields', withEntry(3, { fields: {} }), unexpected('entry', 'fields')],
    ['a version-2 entry with archived', withEntry(2, { archived: false }), unexpected('entry', 'archived')],
    ['a version-4 entry with a history', withEntry(4, { passwordHistory: [] }), unexpected('entry', 'passwordHistory')],
    ['a version-3 entry without archived', withEntry(3, (e) => delete e.archived), missing('entry', 'archived')],
    ['a version-4 entry without fields', withEntry(4, (e) => delete e.fields), missing('entry', 'fields')],
    ['an entry without notes', withEntry(1, (e) => delete (e as Partial<VaultEntry>).notes), missing('entry', 'notes')],
    ['an unknown entry member', withEntry(5, { extra: 1 } as Partial<VaultEntry>), unexpected('entry', 'extra')],
    ['a card before version 4', withEntry(3, { kind: 'card' }), rule('kind')],
    ['an unknown kind', withEntry(5, { kind: 'wifi' as VaultEntry['kind'] }), rule('kind')],
  ])('%s', (_name, document, broken) => {
    expect(failures(document)).toEqual([broken]);
  });

  test.each([
    ['security in version 1', (d: VaultDocument) => (d.preferences.security = { ...defaultSecurityPreferences }), 1, unexpected('preferences', 'security')],
    ['no security in version 2', (d: VaultDocument) => delete d.preferences.security, 2, missing('preferences', 'security')],
    ['an unknown preference', (d: VaultDocument) => Object.assign(d.preferences, { language: 'en' }), 3, unexpected('preferences', 'language')],
    ['an unknown security member', (d: VaultDocument) => Object.assign(d.preferences.security!, { pin: true }), 2, unexpected('security', 'pin')],
    ['an unknown document member', (d: VaultDocument) => Object.assign(d, { extra: [] }), 5, unexpected('document', 'extra')],
    ['another application', (d: VaultDocument) => Object.assign(d, { app: 'notes' }), 1, rule('app')],
    ['a theme outside the list', (d: VaultDocument) => Object.assign(d.preferences, { theme: 'blue' }), 1, rule('theme')],
    ['entries that are not a list', (d: VaultDocument) => Object.assign(d, { entries: {} }), 1, rule('entries')],
    ['an entry that is not an object', (d: VaultDocument) => Object.assign(d, { entries: [null] }), 1, invalid('entry')],
    ['idleSeconds 45', (d: VaultDocument) => (d.preferences.security!.idleSeconds = 45), 2, rule('security')],
    ['clipboardSeconds as text', (d: VaultDocument) => Object.assign(d.preferences.security!, { clipboardSeconds: '30' }), 2, rule('security')],
    ['lockOnHide as a number', (d: VaultDocument) => Object.assign(d.preferences.security!, { lockOnHide: 1 }), 2, rule('security')],
  ])('%s', (_name, change, version, broken) => {
    const document = documentOf(version as VaultVersion);
    change(document);
    expect(failures(document)).toEqual([broken]);
  });

  test.each([
    ['clipboardSeconds 0', { clipboardSeconds: 0 }],
    ['idleSeconds 0', { idleSeconds: 0 }],
    ['remaskSeconds 60', { remaskSeconds: 60 }],
    ['idleSeconds 3600', { idleSeconds: 3600 }],
  ])('accepts %s', (_name, change) => {
    const document = documentOf(2);
    Object.assign(document.preferences.security!, change);
    expect(() => validateDocument(document)).not.toThrow();
  });

  test.each([
    ['null', null],
    ['an array', []],
    ['a text', '{}'],
    ['no version', { app: 'passwords', entries: [], preferences: { theme: 'light' } }],
    ['version 7', { ...documentOf(5), version: 7 }],
    ['version "1"', { ...documentOf(1), version: '1' }],
    ['version 1.5', { ...documentOf(1), version: 1.5 }],
  ])('refuses %s as a whole', (_name, value) => {
    expect(failures(value)).toHaveLength(1);
  });

  test('more than 10,000 entries', () => {
    const entries = Array.from({ length: 10_001 }, () => entryOf(1));
    expect(failures(documentOf(1, entries))).toEqual([limited('too-many-entries', 10_000)]);
  });
});

describe('text lengths', () => {
  test.each([
    ['username', 10_000, limited('username', 10_000)],
    ['password', 10_000, limited('password', 10_000)],
    ['notes', 50_000, limited('notes', 50_000)],
  ] as const)('%s up to %i UTF-16 units', (member, max, broken) => {
    expect(() => validateDocument(withEntry(1, { [member]: 'é'.repeat(max) }))).not.toThrow();
    expect(failures(withEntry(1, { [member]: `${'a'.repeat(max - 1)}😀` }))).toEqual([broken]);
  });

  test('the broken rules never carry the refused value', () => {
    const secret = `hunter2-${'x'.repeat(10_000)}`;
    const error = (() => {
      try {
        validateDocument(withEntry(1, { password: secret }));
      } catch (caught) {
        return caught as VaultValidationError;
      }
    })();
    expect(JSON.stringify(error?.issues)).not.toContain('hunter2');
    expect(error?.message).not.toContain('hunter2');
  });
});

describe('fields of each kind (version 4) and history (version 5)', () => {
  const history = [rule('history')];
  test.each([
    ['a card without pin', 'card', (e: VaultEntry): unknown => delete e.fields!.pin, [rule('fields'), kindField('card', 'pin', 32)], history],
    ['a card with an extra field', 'card', (e: VaultEntry): unknown => (e.fields!.cvv = ''), [rule('fields')], history],
    ['a card number of 65 characters', 'card', (e: VaultEntry): unknown => (e.fields!.number = '4'.repeat(65)), [kindField('card', 'number', 64)], history],
    ['a field value that is not text', 'identity', (e: VaultEntry): unknown => Object.assign(e.fields!, { email: 5 }), [kindField('identity', 'email', 320)], history],
    ['a private key over 32,000 characters', 'ssh', (e: VaultEntry): unknown => (e.fields!.privateKey = 'k'.repeat(32_001)), [kindField('ssh', 'privateKey', 32_000)], history],
    ['a card with a username', 'card', (e: VaultEntry): unknown => (e.username = 'ada'), [rule('login-fields')], history],
    ['an identity with a website', 'identity', (e: VaultEntry): unknown => (e.website = 'https://example.com'), [rule('login-fields')], history],
    ['a note with a field', 'note', (e: VaultEntry): unknown => (e.fields = { holder: '' }), [rule('fields')], history],
    ['a login with an own __proto__ field', 'login', (e: VaultEntry): unknown => (e.fields = JSON.parse('{"__proto__":""}')), [rule('fields')], history],
    // Not an object at all is a member failure, the same in both versions.
    ['fields that are a list', 'login', (e: VaultEntry): unknown => Object.assign(e, { fields: [] }), [rule('fields')], [rule('fields')]],
  ] as const)('%s', (_name, kind, change, inVersion4, inVersion5) => {
    expect(failures(withEntry(4, change, kind))).toEqual(inVersion4);
    expect(failures(withEntry(5, change, kind))).toEqual(inVersion5);
  });

  test('a secure note in version 4 carries an empty fields object', () => {
    expect(() => validateDocument(withEntry(4, {}, 'note'))).not.toThrow();
  });

  const item = { password: 'old', at };
  test.each([
    ['21 items on a login', 'login', Array.from({ length: 21 }, () => item)],
    ['one item on a card', 'card', [item]],
    ['one item on a note', 'note', [item]],
    ['an empty password', 'login', [{ password: '', at }]],
    ['a password over 10,000 characters', 'login', [{ password: 'p'.repeat(10_001), at }]],
    ['an invalid time', 'login', [{ password: 'old', at: '2023-02-29T00:00:00Z' }]],
    ['an extra member', 'login', [{ ...item, note: '' }]],
    ['a missing time', 'login', [{ password: 'old' }]],
    ['not a list', 'login', {}],
  ] as const)('history refused: %s', (_name, kind, passwordHistory) => {
    const broken = failures(withEntry(5, { passwordHistory } as Partial<VaultEntry>, kind));
    expect(new Set(broken.map((each) => each.rule))).toEqual(new Set(['history']));
  });
});

describe('keys, custom fields and tags (version 6)', () => {
  const totp = 'otpauth://totp/ACME:ada?secret=JBSWY3DPEHPK3PXP&issuer=ACME&algorithm=SHA1&digits=6&period=30';
  const field = (name: string, value = 'v', type: CustomFieldType = 'text'): CustomField => ({ name, value, type });

  test('every kind may carry fields and tags, a login a key; each at its limits', () => {
    const document = documentOf(6, [
      entryOf(6, 'login', {
        totp,
        customFields: [field('PIN', '1234', 'hidden'), field('Remember me', 'true', 'boolean'), field('n'.repeat(200), 'v'.repeat(5000))],
        tags: ['Work', 'é'.repeat(40), 'work-2'],
      }),
      entryOf(6, 'note', { customFields: Array.from({ length: 50 }, (_, i) => field(`f${i}`, '', 'text')) }),
      entryOf(6, 'card', { tags: Array.from({ length: 20 }, (_, i) => `tag ${i}`), customFields: [], passwordHistory: [] }),
      entryOf(6, 'ssh'),
    ]);
    const validated = validateDocument(document);
    expect(validated).toEqual(document);
    expect(Object.isFrozen(validated.entries[0]!.customFields![0])).toBe(true);
    expect(Object.isFrozen(validated.entries[0]!.tags)).toBe(true);
    // The lists are the document's own, not the input's.
    (document.entries[0]!.tags as string[]).push('later');
    expect(validated.entries[0]!.tags).toHaveLength(3);
  });

  test.each<[string, Partial<VaultEntry>, VaultEntry['kind'], BrokenRule]>([
    ['a key on a note', { totp }, 'note', rule('totp-kind')],
    ['a key on a card', { totp }, 'card', rule('totp-kind')],
    ['a bare key, not the kept URI form', { totp: 'JBSWY3DPEHPK3PXP' }, 'login', rule('totp')],
    ['a key URI with parameters missing', { totp: 'otpauth://totp/?secret=JBSWY3DPEHPK3PXP' }, 'login', rule('totp')],
    ['a key with a short secret', { totp: 'otpauth://totp/?secret=JBSWY3DP&algorithm=SHA1&digits=6&period=30' }, 'login', rule('totp')],
    ['an empty key', { totp: '' }, 'login', rule('totp')],
    ['51 fields', { customFields: Array.from({ length: 51 }, () => field('a')) }, 'login', rule('custom-fields')],
    ['a field name of 201 characters', { customFields: [field('n'.repeat(201))] }, 'login', rule('custom-fields')],
    ['a blank field name', { customFields: [field('  ')] }, 'login', rule('custom-fields')],
    ['a field value of 5,001 characters', { customFields: [field('a', 'v'.repeat(5001))] }, 'note', rule('custom-fields')],
    ['an unknown field type', { customFields: [{ name: 'a', value: '', type: 'date' as CustomFieldType }] }, 'login', rule('custom-fields')],
    ['a checkbox holding other text', { customFields: [field('a', 'yes', 'boolean')] }, 'login', rule('custom-fields')],
    ['a field with another member', { customFields: [{ ...field('a'), hint: '' } as CustomField] }, 'login', rule('custom-fields')],
    ['a field without a type', { customFields: [{ name: 'a', value: '' } as CustomField] }, 'login', rule('custom-fields')],
    ['21 tags', { tags: Array.from({ length: 21 }, (_, i) => `t${i}`) }, 'login', rule('tags')],
    ['a tag of 41 characters', { tags: ['t'.repeat(41)] }, 'login', rule('tags')],
    ['an empty tag', { tags: [''] }, 'identity', rule('tags')],
    ['an untrimmed tag', { tags: [' Work'] }, 'login', rule('tags')],
    ['tags equal but for case', { tags: ['Work', 'WORK'] }, 'login', rule('tags')],
    ['a tag with a line break', { tags: ['a\nb'] }, 'login', rule('tags')],
    ['a tag that is not text', { tags: [5 as unknown as string] }, 'login', rule('tags')],
  ])('refused: %s', (_name, change, kind, broken) => {
    expect(failures(withEntry(6, change, kind))).toEqual([broken]);
  });

  test.each(['totp', 'customFields', 'tags'] as const)('%s is not a member before version 6', (member) => {
    const value = { totp, customFields: [field('a')], tags: ['a'] }[member];
    expect(failures(withEntry(5, { [member]: value }))).toEqual([unexpected('entry', member)]);
  });
});

test('every broken rule of a document comes in one failure', () => {
  const document = documentOf(4, [
    entryOf(4, 'login', { title: ' ', website: 'example.com' }),
    entryOf(4, 'card', { fields: {} }),
    entryOf(4, 'note'),
  ]);
  document.entries[2]!.id = document.entries[0]!.id;
  document.preferences.security!.idleSeconds = 45;
  let caught: unknown;
  try {
    validateDocument(document);
  } catch (error) {
    caught = error;
  }
  expect(caught).toBeInstanceOf(VaultValidationError);
  const error = caught as VaultValidationError;
  expect(error.issues).toEqual([
    { path: 'entries[0].title', ...limited('title', 200) },
    { path: 'entries[0].website', ...rule('website') },
    { path: 'preferences.security.idleSeconds', ...rule('security') },
    { path: 'entries[1]', ...rule('fields') },
    { path: 'entries[1]', ...kindField('card', 'holder', 200) },
    { path: 'entries[1]', ...kindField('card', 'number', 64) },
    { path: 'entries[1]', ...kindField('card', 'expiry', 32) },
    { path: 'entries[1]', ...kindField('card', 'code', 16) },
    { path: 'entries[1]', ...kindField('card', 'pin', 32) },
    { path: '', ...rule('duplicates') },
  ]);
  expect(error.code).toBe('validation');
  expect(error.name).toBe('VaultValidationError');
});

describe('kinds and preferences', () => {
  test.each([
    ['login', 'Login', 'key-round', false],
    ['note', 'Secure note', 'note', false],
    ['card', 'Card', 'banknote', true],
    ['identity', 'Identity', 'user', true],
    ['ssh', 'SSH key', 'term', true],
    ['unknown', 'Secure note', 'note', false],
  ])('%s', (kind, label, icon, table) => {
    expect(kindLabel(kind)).toBe(label);
    expect(kindIcon(kind)).toBe(icon);
    expect(isTableKind(kind)).toBe(table);
  });

  test('the table lists card, identity and ssh with their fields in order', () => {
    expect(entryKinds.map((kind) => [kind.key, kind.plural, kind.fields.length])).toEqual([
      ['card', 'Cards', 5],
      ['identity', 'Identities', 11],
      ['ssh', 'SSH keys', 4],
    ]);
    expect(emptyFields('card')).toEqual({ holder: '', number: '', expiry: '', code: '', pin: '' });
    expect(Object.isFrozen(entryKinds[0]!.fields[0])).toBe(true);
  });

  test('securityOf yields the defaults, as a fresh copy, without security', () => {
    const fromNone = securityOf(undefined);
    expect(fromNone).toEqual(defaultSecurityPreferences);
    fromNone.idleSeconds = 0;
    expect(securityOf(newDocument()).idleSeconds).toBe(300);
    expect(Object.isFrozen(defaultSecurityPreferences)).toBe(true);
    const document = documentOf(2);
    expect(securityOf(document)).toBe(document.preferences.security);
  });
});

describe('the text a save encrypts', () => {
  test('written in slices, it is exactly the one stringify of the document', async () => {
    const entries = Array.from({ length: 5_100 }, (_, i) =>
      i % 3 === 0
        ? entryOf(6, 'card', { tags: [`t${i % 7}`] })
        : entryOf(6, 'login', { notes: `"quoted" ${i}\n`, passwordHistory: [{ password: `old ${i}`, at: '2025-01-01T00:00:00.000Z' }] }),
    );
    const document = validateDocument(documentOf(6, entries));
    let pauses = 0;
    const text = await documentJsonInSlices(document, async () => void pauses++);
    expect(text).toBe(documentJson(document));
    expect(pauses).toBe(2);
  });
});
