import { describe, expect, test } from 'vitest';
import { documentMessages, newDocument, type VaultDocument, type VaultEntry } from '../vault/index.ts';
import exportText from './fixtures/bitwarden-export.json?raw';
import { duplicateKey, importLimits, importMessages as m, parseImportFile, type ImportReviewItem } from './index.ts';

const readTime = new Date('2026-03-04T05:06:07.089Z');
const stamp = '2026-03-04T05:06:07.089Z';
const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

type Item = Record<string, unknown>;

/** A plain login item as the export writes it, with `login` members merged in. */
function item(top: Item = {}, login: Item = {}): Item {
  return {
    passwordHistory: null,
    type: 1,
    name: 'Mail',
    notes: null,
    favorite: false,
    login: {
      fido2Credentials: [],
      uris: [{ match: null, uri: 'https://mail.example.com' }],
      username: 'ada',
      password: 'Ribbon-Falcon-42',
      totp: null,
      ...login,
    },
    ...top,
  };
}

const uris = (...addresses: unknown[]) => addresses.map((uri) => ({ match: null, uri }));

const exportOf = (items: unknown[]) => JSON.stringify({ encrypted: false, folders: [], items });

const emptyVault = newDocument();

function parse(items: unknown[], document: VaultDocument = emptyVault): ImportReviewItem[] {
  return parseImportFile(exportOf(items), document, readTime);
}

function failureOf(run: () => unknown): Error {
  try {
    run();
  } catch (error) {
    return error as Error;
  }
  throw new Error('no failure');
}

describe('the whole file', () => {
  const items501 = Array.from({ length: 501 }, (_, i) => item({ name: `Site ${i}` }));

  test.each([
    ['a password-protected export', { encrypted: true, passwordProtected: true, salt: 'c2FsdA==', kdfType: 0, kdfIterations: 600000, data: '2.AAAA|BBBB|CCCC' }],
    ['an account-encrypted export with items', { encrypted: true, encKeyValidation_DO_NOT_EDIT: '2.QUJD|REVG|R0hJ', items: [item({ name: '2.bmFtZQ==|aXY=|bWFj' })] }],
    ['no items', { encrypted: false, folders: [] }],
    ['items that are not a list', { encrypted: false, items: { 0: item() } }],
    ['no item at all', { encrypted: false, items: [] }],
    ['501 items', { encrypted: false, items: items501 }],
    ['a list at the top', [item()]],
    ['null', null],
    ['a string', 'items'],
    ['a number', 1],
  ])('refuses %s', (_, value) => {
    const failure = failureOf(() => parseImportFile(JSON.stringify(value), emptyVault, readTime));
    expect(failure).toBeInstanceOf(Error);
    expect(failure.message).toBe(m.notAnExport);
  });

  test('takes 500 items, and an export that does not say whether it is encrypted', () => {
    const items = Array.from({ length: importLimits.items }, (_, i) => item({ name: `Site ${i}` }));
    expect(parseImportFile(JSON.stringify({ items }), emptyVault, readTime)).toHaveLength(500);
  });

  test.each(['{"encrypted": false, "items": [', ''])(
    'text that is not JSON fails as a plain error with the reader’s words: %j',
    (text) => {
      const expected = failureOf(() => JSON.parse(text)).message;
      const failure = failureOf(() => parseImportFile(text, emptyVault, readTime));
      expect(failure.constructor).toBe(Error);
      expect(failure.message).toBe(expected);
      expect(failure.message).not.toBe('');
    },
  );

  test.each(['not json', '{"items": [1,]}', '{"items":[{"login":{"password":Secret-Passphrase-1}}]}', "{'password': 'hunter22'}"])(
    'never repeats a piece of the file in the failure: %j',
    (text) => {
      const failure = failureOf(() => parseImportFile(text, emptyVault, readTime));
      expect(failure.message).toBe(m.notJson);
    },
  );
});

describe('size in UTF-8 bytes', () => {
  const head = '{"encrypted":false,"items":[{"type":1,"name":"Pad","login":{},"notes":"';
  const tail = '"}]}';

  /** A valid export of exactly `bytes` UTF-8 bytes, padded mostly with `unit`. */
  function exportOfBytes(bytes: number, unit: string): string {
    const encoder = new TextEncoder();
    const frame = encoder.encode(head + tail).length;
    const unitBytes = encoder.encode(unit).length;
    const count = Math.floor((bytes - frame) / unitBytes);
    const text = head + unit.repeat(count) + 'a'.repeat(bytes - frame - count * unitBytes) + tail;
    expect(encoder.encode(text).length).toBe(bytes);
    return text;
  }

  test.each([
    ['three-byte characters', '€'],
    ['two-byte characters', 'é'],
    ['four-byte characters (two code units each)', '😀'],
    ['lone surrogates, encoded as U+FFFD', '\ud800'],
    ['ASCII', 'a'],
  ])('%s: 2 MiB is read, one byte more is refused', (_, unit) => {
    const atLimit = exportOfBytes(importLimits.bytes, unit);
    expect(parseImportFile(atLimit, emptyVault, readTime)).toHaveLength(1);
    const over = exportOfBytes(importLimits.bytes + 1, unit);
    expect(failureOf(() => parseImportFile(over, emptyVault, readTime)).message).toBe(m.fileTooLarge);
  });

  test('the size is checked before the text is read as JSON', () => {
    const text = `not json ${'€'.repeat(importLimits.bytes / 3)}`;
    expect(text.length).toBeLessThan(importLimits.bytes);
    expect(failureOf(() => parseImportFile(text, emptyVault, readTime)).message).toBe(m.fileTooLarge);
  });
});

describe('an export with every item type', () => {
  const review = parseImportFile(exportText, emptyVault, readTime);

  test('one review row per item, in source order', () => {
    expect(review.map(({ title, error, selected }) => [title, error ?? 'accepted', selected])).toEqual([
      ['Harbor Savings', 'accepted', true],
      ['Pinecone Chat', m.unsupportedWebsite, false],
      ['Code Foundry', m.unsupportedContent, false],
      ['Payroll Portal', m.unsupportedContent, false],
      ['Trailhead Outfitters', m.unsupportedContent, false],
      ['Lakeside Library', m.unsupportedContent, false],
      ['Wi-Fi at the cabin', m.notLogin, false],
      ['Travel card', m.notLogin, false],
      ['Home identity', m.notLogin, false],
      ['Router admin', 'accepted', true],
      ['  Ticket Desk  ', 'accepted', true],
      ['Item 12', 'accepted', true],
    ]);
    for (const row of review) expect(row.duplicate).toBe(false);
    for (const row of review.filter((row) => row.error !== undefined)) expect(row.entry).toBeUndefined();
  });

  test('accepted items become plain logins with extra websites in the notes', () => {
    const entries = review.flatMap((row) => (row.entry ? [row.entry] : []));
    const base = { kind: 'login', deleted: false, created: stamp, updated: stamp };
    expect(entries).toEqual([
      {
        ...base,
        id: expect.stringMatching(uuidV4),
        title: 'Harbor Savings',
        username: 'm.okafor',
        password: 'tidal-Quartz-88-ferry',
        website: 'https://online.harbor-savings.example/signin',
        notes: '\n\nAdditional websites:\nhttp://harbor-savings.example\nhttps://m.harbor-savings.example',
        favorite: true,
      },
      { ...base, id: expect.stringMatching(uuidV4), title: 'Router admin', username: '', password: 'Copper-Mole-77', website: '', notes: '', favorite: false },
      {
        ...base,
        id: expect.stringMatching(uuidV4),
        title: 'Ticket Desk',
        username: 'oncall',
        password: 'Saffron-Vole-310',
        website: 'HTTPS://Desk.Example.NET/agent',
        notes: 'Shared on-call login; rotate after each shift.',
        favorite: false,
      },
      { ...base, id: expect.stringMatching(uuidV4), title: 'Item 12', username: '', password: 'Slate-Finch-08', website: 'http://192.168.1.1', notes: '', favorite: false },
    ]);
    // Fresh identifiers, never the source's.
    const ids = new Set(entries.map((entry) => entry.id));
    expect(ids.size).toBe(entries.length);
    expect(exportText).not.toContain(entries[0]!.id);
  });
});

describe('item checks, first failing check wins', () => {
  const tooMany = uris(...Array.from({ length: 21 }, (_, i) => `https://site${i}.example`));

  test.each<[string, unknown, string]>([
    ['a secure note', item({ type: 2, login: undefined, secureNote: { type: 0 } }), m.notLogin],
    ['a type given as text', item({ type: '1' }), m.notLogin],
    ['a login without its login member', item({ login: undefined }), m.notLogin],
    ['a login member that is null', item({ login: null }), m.notLogin],
    ['a login member that is a list', item({ login: [] }), m.notLogin],
    ['an item that is not an object', 'https://mail.example.com', m.notLogin],
    ['a card that also has a one-time seed', item({ type: 3 }, { totp: 'JBSWY3DPEHPK3PXP' }), m.notLogin],
    ['a one-time seed', item({}, { totp: 'JBSWY3DPEHPK3PXP' }), m.unsupportedContent],
    ['custom fields', item({ fields: [{ name: 'PIN', value: '1234', type: 1, linkedId: null }] }), m.unsupportedContent],
    ['custom fields not given as a list', item({ fields: { PIN: '1234' } }), m.unsupportedContent],
    ['attachments', item({ attachments: [{ id: 'a1', fileName: 'keys.txt', size: '12' }] }), m.unsupportedContent],
    ['password history', item({ passwordHistory: [{ lastUsedDate: '2024-01-01T00:00:00.000Z', password: 'old' }] }), m.unsupportedContent],
    ['a passkey', item({}, { fido2Credentials: [{ credentialId: 'c1', rpId: 'mail.example.com' }] }), m.unsupportedContent],
    ['a one-time seed and notes that are not text', item({ notes: { text: 'x' } }, { totp: 'JBSWY3DPEHPK3PXP' }), m.unsupportedContent],
    ['notes that are an object', item({ notes: { text: 'hello' } }), m.unsupportedNotes],
    ['notes that are a number', item({ notes: 42 }), m.unsupportedNotes],
    ['bad notes and an app address', item({ notes: false }, { uris: uris('androidapp://com.example.mail') }), m.unsupportedNotes],
    ['only an app address', item({}, { uris: uris('androidapp://com.example.mail') }), m.unsupportedWebsite],
    ['an app address after a web one', item({}, { uris: uris('https://mail.example.com', 'iosapp://com.example.mail') }), m.unsupportedWebsite],
    ['an ftp address', item({}, { uris: uris('ftp://files.example.com') }), m.unsupportedWebsite],
    ['a bare host name', item({}, { uris: uris('mail.example.com') }), m.unsupportedWebsite],
    ['an address after white space', item({}, { uris: uris(' https://mail.example.com') }), m.unsupportedWebsite],
    ['an address that is not text', item({}, { uris: uris(42) }), m.unsupportedWebsite],
    ['an address entry without uri', item({}, { uris: [{ match: null }] }), m.unsupportedWebsite],
    ['an address entry that is bare text', item({}, { uris: ['https://mail.example.com'] }), m.unsupportedWebsite],
    ['addresses not given as a list', item({}, { uris: 'https://mail.example.com' }), m.unsupportedWebsite],
    ['21 addresses', item({}, { uris: tooMany }), m.unsupportedWebsite],
    ['an app address and an over-long name', item({ name: 'x'.repeat(201) }, { uris: uris('androidapp://x') }), m.unsupportedWebsite],
    ['a name of spaces only', item({ name: '   ' }), documentMessages.title],
    ['an empty name', item({ name: '' }), documentMessages.title],
    ['a name of 201 characters', item({ name: 'n'.repeat(201) }), documentMessages.title],
    ['a username of 10,001 characters', item({}, { username: 'u'.repeat(10_001) }), documentMessages.username],
    ['a username that is a number', item({}, { username: 40417 }), documentMessages.username],
    ['a password of 10,001 characters', item({}, { password: 'p'.repeat(10_001) }), documentMessages.password],
    ['a scheme without a host', item({}, { uris: uris('https://') }), documentMessages.website],
    ['a website of 2,049 characters', item({}, { uris: uris(`https://mail.example.com/${'a'.repeat(2049 - 25)}`) }), documentMessages.websiteLength],
    ['notes of 50,001 characters', item({ notes: 'n'.repeat(50_001) }), documentMessages.notes],
    [
      'notes pushed over 50,000 characters by the extra websites',
      item({ notes: 'n'.repeat(49_990) }, { uris: uris('https://mail.example.com', 'https://webmail.example.com') }),
      documentMessages.notes,
    ],
  ])('%s', (_, source, error) => {
    const [row] = parse([source]);
    expect(row).toMatchObject({ error, duplicate: false, selected: false });
    expect(row!.entry).toBeUndefined();
  });

  test('an entry breaking two rules names both', () => {
    const [row] = parse([item({ name: ' ' }, { uris: uris('https://') })]);
    expect(row!.error).toContain(documentMessages.title);
    expect(row!.error).toContain(documentMessages.website);
  });

  test.each<[string, unknown]>([
    ['a one-time seed that is null', item({}, { totp: null })],
    ['an empty one-time seed', item({}, { totp: '' })],
    ['no one-time seed member', item({}, { totp: undefined })],
    ['empty and null lists', item({ fields: [], attachments: null, passwordHistory: [] }, { fido2Credentials: null })],
    ['no list members at all', item({ passwordHistory: undefined }, { fido2Credentials: undefined })],
    ['null addresses', item({}, { uris: null })],
    ['no addresses member', item({}, { uris: undefined })],
    ['an empty address list', item({}, { uris: [] })],
    ['20 addresses', item({}, { uris: uris(...Array.from({ length: 20 }, (_, i) => `https://site${i}.example`)) })],
    ['schemes in capitals', item({}, { uris: uris('HTTP://MAIL.EXAMPLE.COM/', 'Https://webmail.example.com') })],
    ['a name of 200 characters after trimming', item({ name: ` ${'n'.repeat(200)} ` })],
    ['a password of 10,000 characters', item({}, { password: 'p'.repeat(10_000) })],
    ['an empty password', item({}, { password: '' })],
  ])('accepts %s', (_, source) => {
    const [row] = parse([source]);
    expect(row!.error).toBeUndefined();
    expect(row).toMatchObject({ duplicate: false, selected: true });
  });

  test('a rejected item does not stop the items after it', () => {
    const review = parse([item({ type: 2 }), item({ name: 'Bank' })]);
    expect(review.map((row) => row.entry?.title)).toEqual([undefined, 'Bank']);
  });
});

describe('the new entry', () => {
  test.each<[string, Item, Item, Partial<VaultEntry>]>([
    ['one address, no notes', {}, {}, { website: 'https://mail.example.com', notes: '' }],
    ['no address', { notes: 'Front desk' }, { uris: null }, { website: '', notes: 'Front desk' }],
    [
      'two addresses after notes',
      { notes: 'Front desk' },
      { uris: uris('https://a.example', 'http://b.example') },
      { website: 'https://a.example', notes: 'Front desk\n\nAdditional websites:\nhttp://b.example' },
    ],
    [
      'three addresses without notes',
      { notes: null },
      { uris: uris('https://a.example', 'https://b.example', 'HTTPS://C.example') },
      { website: 'https://a.example', notes: '\n\nAdditional websites:\nhttps://b.example\nHTTPS://C.example' },
    ],
    ['notes kept as written', { notes: 'line one\r\nline two  ' }, {}, { notes: 'line one\r\nline two  ' }],
    ['null username and password', {}, { username: null, password: null }, { username: '', password: '' }],
    ['no username or password member', {}, { username: undefined, password: undefined }, { username: '', password: '' }],
    ['username and password kept exactly', {}, { username: ' Ada ', password: ' p w ' }, { username: ' Ada ', password: ' p w ' }],
    ['favorite true', { favorite: true }, {}, { favorite: true }],
    ['favorite given as 1', { favorite: 1 }, {}, { favorite: true }],
    ['favorite given as 0', { favorite: 0 }, {}, { favorite: false }],
    ['favorite null', { favorite: null }, {}, { favorite: false }],
    ['a name with surrounding spaces, trimmed', { name: '  Mail  ' }, {}, { title: 'Mail' }],
  ])('%s', (_, top, login, expected) => {
    const [row] = parse([item(top, login)]);
    expect(row!.entry).toMatchObject(expected);
  });

  test('the review keeps the name as written; the entry carries it trimmed', () => {
    const [row] = parse([item({ name: '  Mail  ' })]);
    expect(row!.title).toBe('  Mail  ');
  });

  test('a name that is not text becomes "Item n" by position, for accepted and rejected items', () => {
    const review = parse([item({ name: 'First' }), item({ name: null, type: 2 }), item({ name: { text: 'Third' } }), item({ name: undefined })]);
    expect(review.map((row) => row.title)).toEqual(['First', 'Item 2', 'Item 3', 'Item 4']);
    expect(review[2]!.entry!.title).toBe('Item 3');
  });

  test('every entry of one file carries the read time and a fresh version-4 identifier', () => {
    const review = parse(Array.from({ length: 30 }, (_, i) => item({ name: `Site ${i}` })));
    const entries = review.map((row) => row.entry!);
    for (const entry of entries) {
      expect(entry.id).toMatch(uuidV4);
      expect(entry.created).toBe(stamp);
      expect(entry.updated).toBe(stamp);
      expect(Object.keys(entry).sort()).toEqual(
        ['created', 'deleted', 'favorite', 'id', 'kind', 'notes', 'password', 'title', 'updated', 'username', 'website'],
      );
    }
    expect(new Set(entries.map((entry) => entry.id)).size).toBe(30);
  });
});

describe('possible duplicates', () => {
  const at = '2025-03-03T09:15:27.481Z';
  function stored(title: string, username: string, website: string, extra: Partial<VaultEntry> = {}): VaultEntry {
    return {
      id: crypto.randomUUID(), title, kind: 'login', username, password: 'x', website, notes: '',
      favorite: false, deleted: false, created: at, updated: at, archived: false, fields: {}, ...extra,
    };
  }
  const vault: VaultDocument = {
    ...newDocument(),
    version: 4,
    entries: [
      stored('Harbor Savings', 'Morgan.Okafor', 'https://Online.Harbor-Savings.example/signin'),
      stored('Old Forum', 'morgan', 'https://forum.example', { deleted: true }),
      stored('Gym', 'morgan', 'https://gym.example', { archived: true }),
      stored('i\u0307zmir ferry', 'morgan', ''),
      stored('Travel card', '', '', { kind: 'card', fields: { holder: 'M Okafor', number: '4000', expiry: '08/29', code: '123', pin: '0000' } }),
    ],
  };
  const login = (name: string, username: string, ...addresses: string[]) =>
    item({ name }, { username, uris: addresses.length ? uris(...addresses) : null });

  test.each<[string, Item, boolean]>([
    ['the same login', login('Harbor Savings', 'Morgan.Okafor', 'https://Online.Harbor-Savings.example/signin'), true],
    ['name in other case with surrounding spaces, website in other case', login('  harbor SAVINGS ', 'Morgan.Okafor', 'HTTPS://online.harbor-savings.EXAMPLE/SIGNIN'), true],
    ['username in other case', login('Harbor Savings', 'morgan.okafor', 'https://online.harbor-savings.example/signin'), false],
    ['another username', login('Harbor Savings', 'Morgan', 'https://online.harbor-savings.example/signin'), false],
    ['spaces inside the name', login('Harbor  Savings', 'Morgan.Okafor', 'https://online.harbor-savings.example/signin'), false],
    ['another first website', login('Harbor Savings', 'Morgan.Okafor', 'https://m.harbor-savings.example', 'https://online.harbor-savings.example/signin'), false],
    ['an entry in Trash', login('Old Forum', 'morgan', 'https://forum.example'), true],
    ['an archived entry', login('GYM', 'morgan', 'https://gym.example'), true],
    ['a card with the same name and no login members', login('Travel Card', ''), true],
    ['a capital dotted I, lower-cased without a locale', login('İZMIR FERRY', 'morgan'), true],
  ])('%s: %s', (_, source, duplicate) => {
    const [row] = parse([source], vault);
    expect(row).toMatchObject({ duplicate, selected: !duplicate });
  });

  test('the second of two equal items in one file is a duplicate', () => {
    const review = parse([login('Forge', 'ada', 'https://forge.example'), login('Other', 'ada'), login(' forge', 'ada', 'HTTPS://FORGE.example')]);
    expect(review.map(({ duplicate, selected }) => [duplicate, selected])).toEqual([[false, true], [false, true], [true, false]]);
  });

  test('a rejected item does not make a later equal one a duplicate', () => {
    const [rejected, accepted] = parse([item({}, { totp: 'JBSWY3DPEHPK3PXP' }), item()]);
    expect(rejected!.error).toBe(m.unsupportedContent);
    expect(accepted).toMatchObject({ duplicate: false, selected: true });
  });

  test('duplicateKey is the trimmed, lower-cased name, the username and the lower-cased website', () => {
    expect(duplicateKey({ title: ' Mail Ä ', username: 'Ada L', website: 'HTTPS://MAIL.Example' })).toBe('["mail ä","Ada L","https://mail.example"]');
  });
});
