import { describe, expect, test } from 'vitest';
import { entryLimits, newDocument } from '../vault/index.ts';
import exportText from './fixtures/bitwarden-export.json?raw';
import { failureOf, read, readStamp, review } from './test-support.ts';

type Item = Record<string, unknown>;

const login = (top: Item = {}, member: Item = {}): Item => ({
  type: 1,
  name: 'Mail',
  login: { uris: [{ match: null, uri: 'https://mail.example.com' }], username: 'ada', password: 'Ribbon-Falcon-42', ...member },
  ...top,
});

const exportOf = (items: unknown[], top: Item = {}) => JSON.stringify({ encrypted: false, folders: [], items, ...top });

describe('an export with every item type', () => {
  test('every item comes in as its kind, with what does not come across named on its row', async () => {
    const rows = await review(exportText);
    expect(rows.map((row) => [row.title, row.entry?.kind ?? row.error?.code, row.notCarried])).toEqual([
      ['Harbor Savings', 'login', []],
      ['Pinecone Chat', 'login', []],
      ['Code Foundry', 'login', []],
      ['Payroll Portal', 'login', []],
      ['Trailhead Outfitters', 'login', ['passkey']],
      ['Lakeside Library', 'login', []],
      ['Wi-Fi at the cabin', 'note', []],
      ['Travel card', 'card', []],
      ['Home identity', 'identity', []],
      ['Router admin', 'login', []],
      ['  Ticket Desk  ', 'login', []],
      ['Item 12', 'login', []],
      ['Build server key', 'ssh', []],
      ['Old forum', 'login', ['linked-field']],
    ]);
  });

  test('members land on the vault’s own', async () => {
    const rows = await review(exportText);
    const entry = (title: string) => rows.find((row) => row.title === title)!.entry!;
    expect(entry('Harbor Savings')).toMatchObject({
      website: 'https://online.harbor-savings.example/signin',
      notes: 'Additional websites:\nhttp://harbor-savings.example\nhttps://m.harbor-savings.example',
      favorite: true,
      created: '2024-02-19T17:30:01.120Z',
      updated: '2025-11-04T08:12:44.903Z',
    });
    // An app address is kept in the notes rather than refusing the item.
    expect(entry('Pinecone Chat').notes).toBe('Desktop and phone share one account.\n\nAdditional websites:\nandroidapp://example.pinecone.chat');
    expect(entry('Lakeside Library').passwordHistory).toEqual([{ password: 'Old-Ember-12', at: '2024-12-01T08:00:00.000Z' }]);
    expect(entry('Travel card').fields).toEqual({ holder: 'M Okafor', number: '4000001234567899', expiry: '08/2029', code: '123', pin: '' });
    expect(entry('Home identity').fields).toMatchObject({ firstName: 'Morgan', lastName: 'Okafor', address: '12 Quay Lane', postalCode: 'PM1 4QL', country: 'GB' });
    expect(entry('Build server key').fields).toMatchObject({ publicKey: 'ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIFake build@ci', fingerprint: 'SHA256:2f8Yb3gXo1oV0vN8m2QfZk5eJt7cT0wq9Yd4sR6uLhA' });
    expect(entry('Old forum')).toMatchObject({ deleted: true, customFields: [{ name: 'Remember me', value: 'true', type: 'boolean' }] });
    expect(entry('Harbor Savings').tags).toEqual(['Banking']);
    expect(entry('Code Foundry').totp).toBe('otpauth://totp/Code%20Foundry:mokafor?secret=NB2W45DFOIZAJBSW&issuer=Code%20Foundry&algorithm=SHA1&digits=6&period=30');
    expect(entry('Payroll Portal').customFields).toEqual([
      { name: 'Employee number', value: 'E-40417', type: 'text' },
      { name: 'Security answer', value: 'blue heron', type: 'hidden' },
    ]);
    expect(entry('Travel card').customFields).toEqual([{ name: 'Brand', value: 'Visa', type: 'text' }]);
    expect(entry('Home identity').customFields).toEqual([
      { name: 'Title', value: 'Mx', type: 'text' },
      { name: 'Username', value: 'mokafor', type: 'text' },
    ]);
    expect(entry('Wi-Fi at the cabin')).toMatchObject({ notes: 'Network: cabin-5g / passphrase on the router label', username: '', password: '' });
  });
});

describe('items', () => {
  test.each<[string, Item, Record<string, unknown>]>([
    ['history newest first, at most 20', login({ passwordHistory: Array.from({ length: 22 }, (_, i) => ({ lastUsedDate: `2024-01-${String(i + 1).padStart(2, '0')}T00:00:00.000Z`, password: `p${i}` })) }), {}],
    ['no dates: the read time', login(), { created: readStamp, updated: readStamp }],
    ['only a creation date', login({ creationDate: '2020-01-01T00:00:00.000Z' }), { created: '2020-01-01T00:00:00.000Z', updated: '2020-01-01T00:00:00.000Z' }],
    ['a bare key', login({}, { totp: 'jbsw y3dp ehpk 3pxp' }), { totp: 'otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30' }],
    ['a Steam key, kept hidden', login({}, { totp: 'steam://ABCDEFGHIJ' }), { customFields: [{ name: 'One-time key', value: 'steam://ABCDEFGHIJ', type: 'hidden' }] }],
    ['tags cut to the vault’s length', login({ folderId: 'f' }), { tags: ['Work/Projects/Customers/Northwind/Contract'.slice(0, 40)] }],
    ['a month without a year', { type: 3, name: 'Card', card: { expMonth: '7' } }, { fields: expect.objectContaining({ expiry: '7' }) }],
  ])('%s', async (name, item, expected) => {
    const [row] = await review(exportOf([item], { folders: [{ id: 'f', name: 'Work/Projects/Customers/Northwind/Contract' }] }));
    expect(row!.entry).toMatchObject(expected);
    if (name.startsWith('history')) {
      expect(row!.entry!.passwordHistory).toHaveLength(20);
      expect(row!.entry!.passwordHistory![0]!.password).toBe('p21');
    }
  });

  test.each<[string, unknown]>([
    ['an unknown type', login({ type: 9 })],
    ['a type given as text', login({ type: '1' })],
    ['an item that is not an object', 'https://mail.example.com'],
  ])('%s stays in the source manager', async (_, item) => {
    const [row] = await review(exportOf([item, login()]));
    expect(row).toMatchObject({ error: { code: 'not-an-item' }, selected: false });
  });

  test.each<[string, Item]>([
    ['a password that is a number', login({}, { password: 1234 })],
    ['notes that are an object', login({ notes: { text: 'x' } })],
    ['uris that are not a list', login({}, { uris: 'https://mail.example.com' })],
    ['a field of an unknown type', login({ fields: [{ name: 'x', value: 'y', type: 7 }] })],
    ['a history item without a date', login({ passwordHistory: [{ password: 'old' }] })],
    ['favorite as text', login({ favorite: 'yes' })],
  ])('%s rejects only that item', async (_, item) => {
    const rows = await review(exportOf([item, login({ name: 'Other' })]));
    expect(rows.map((row) => row.error?.code ?? 'accepted')).toEqual(['bad-member', 'accepted']);
  });

  test('a rule of the vault rejects the item with the rule it broke', async () => {
    const [row] = await review(exportOf([login({ name: 'x'.repeat(201) })]));
    expect(row!.error).toEqual({ code: 'validation', issues: [{ path: 'entries[0].title', rule: 'title', limit: entryLimits.title }] });
  });

  test('possible duplicates of the vault and of earlier items start unticked', async () => {
    const rows = await review(exportOf([login(), login({ name: ' MAIL ' }, { uris: [{ uri: 'HTTPS://MAIL.EXAMPLE.COM' }] }), login({}, { username: 'Ada' })]));
    expect(rows.map((row) => [row.duplicate, row.selected])).toEqual([
      [false, true],
      [true, false],
      [false, true],
    ]);
  });
});

describe('the whole file', () => {
  test.each<[string, string, string, number?]>([
    ['a password-protected export', JSON.stringify({ encrypted: true, passwordProtected: true, data: '2.AAAA|BBBB' }), 'encrypted'],
    ['an account-encrypted export', JSON.stringify({ encrypted: true, encKeyValidation_DO_NOT_EDIT: '2.QUJD', items: [login()] }), 'encrypted'],
    ['no items member', JSON.stringify({ encrypted: false }), 'not-an-export'],
    ['a list at the top', JSON.stringify([login()]), 'not-an-export'],
    ['no item at all', exportOf([]), 'no-items'],
    ['10,001 items', exportOf(Array.from({ length: 10_001 }, () => 0)), 'too-many-items', 10_001],
    ['text that is not JSON', '{"items": [1,]}', 'not-json'],
    ['a repeated key', '{"items": [{"type": 1, "name": "a", "name": "b"}]}', 'repeated-key'],
    ['a repeated key written with an escape', '{"items": [], "\\u0069tems": []}', 'repeated-key'],
    ['a __proto__ key', '{"items": [{"__proto__": {"type": 1}}]}', 'reserved-key'],
    ['a constructor key', '{"items": [], "constructor": 1}', 'reserved-key'],
    ['deep nesting', `{"items": [${'['.repeat(70)}${']'.repeat(70)}]}`, 'too-deep'],
  ])('refuses %s', async (_, text, code, count) => {
    expect(await failureOf(read(text))).toEqual([code, count]);
  });

  test('keys inside strings are text, not structure', async () => {
    const rows = await review(exportOf([login({ notes: '{"name": "a", "name": "b", "__proto__": [[[' })]));
    expect(rows[0]!.entry!.notes).toBe('{"name": "a", "name": "b", "__proto__": [[[');
  });

  test('10,000 items are read', async () => {
    const items = Array.from({ length: 10_000 }, (_, i) => ({ type: 2, name: `Note ${i}`, notes: 'n' }));
    const result = await read(exportOf(items));
    expect(result.step === 'review' && result.items.length).toBe(10_000);
  });

  test('the review of an empty vault is the same as of a fresh document', async () => {
    expect((await review(exportText, newDocument())).length).toBe(14);
  });
});
