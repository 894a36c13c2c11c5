// @vitest-environment jsdom
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import { documentOf, entryOf } from '../vault/test-fixtures.ts';
import { validateDocument, type VaultEntry } from '../vault/index.ts';
import { exportWriters } from './index.ts';
import { review } from './test-support.ts';

const totp = 'otpauth://totp/Mail:ada?secret=JBSWY3DPEHPK3PXP&issuer=Mail&algorithm=SHA1&digits=6&period=30';

// Every member of every kind, in one small vault.
const vault = validateDocument(
  documentOf(6, [
    entryOf(6, 'login', {
      title: 'Mail <&> "home"',
      username: 'ada',
      password: 'Pässwört-3',
      website: 'https://mail.example.com',
      notes: 'Line one\nLine two\n\nAdditional websites:\nhttps://m.example.com',
      favorite: true,
      created: '2024-01-02T03:04:05.000Z',
      updated: '2024-03-02T03:04:05.000Z',
      passwordHistory: [
        { password: 'Pässwört-2', at: '2024-02-10T03:04:05.000Z' },
        { password: 'Pässwört-1', at: '2024-01-10T03:04:05.000Z' },
      ],
      totp,
      customFields: [
        { name: 'Department', value: 'Finance', type: 'text' },
        { name: 'Recovery PIN', value: '8812', type: 'hidden' },
        { name: 'Shared', value: 'true', type: 'boolean' },
      ],
      tags: ['Work/Mail'],
    }),
    entryOf(6, 'note', { title: 'Door', username: '', password: '', website: '', notes: 'Code 1234', tags: ['Home'] }),
    entryOf(6, 'card', {
      title: 'Travel card',
      fields: { holder: 'M Okafor', number: '4000001234567899', expiry: '08/2029', code: '123', pin: '4321' },
      customFields: [{ name: 'Brand', value: 'Visa', type: 'text' }],
    }),
    entryOf(6, 'identity', {
      title: 'Home identity',
      fields: {
        firstName: 'Morgan', lastName: 'Okafor', email: 'm@mail.example', phone: '+44 1', company: 'Quay Ltd',
        address: '12 Quay Lane\nFlat 2', city: 'Portmere', region: 'Kent', postalCode: 'PM1 4QL', country: 'GB', document: 'P123',
      },
      customFields: [{ name: 'Middle name', value: 'J', type: 'text' }],
    }),
    entryOf(6, 'ssh', {
      title: 'Build key',
      fields: { publicKey: 'ssh-ed25519 AAAA build@ci', privateKey: '-----BEGIN-----\nb3Bl\n-----END-----', passphrase: 'key-pass', fingerprint: 'SHA256:abc' },
    }),
    entryOf(6, 'login', { title: 'Old forum', deleted: true, tags: ['Forums'] }),
  ]),
);

/** What an entry says, without the members the vault makes afresh on import. */
const content = ({ id: _id, ...rest }: VaultEntry) => rest;

/** KeePass keeps whole seconds and has no typed strings: a boolean field comes back as text. */
const throughKeePass = (entry: VaultEntry) => ({
  ...content(entry),
  favorite: false,
  created: entry.created.replace(/\.\d{3}Z$/, '.000Z'),
  updated: entry.updated.replace(/\.\d{3}Z$/, '.000Z'),
  ...(entry.customFields ? { customFields: entry.customFields.map((field) => ({ ...field, type: field.type === 'boolean' ? 'text' : field.type })) } : {}),
});

const imported = async (text: string) => (await review(text)).map((row) => content(row.entry!));

describe('round trips', () => {
  test('Bitwarden JSON keeps every member of every kind', async () => {
    expect(await imported(exportWriters['bitwarden-json'](vault.entries))).toEqual(vault.entries.map(content));
  });

  test('KeePass XML keeps the logins, Trash included, as KeePass can hold them', async () => {
    const logins = vault.entries.filter((entry) => entry.kind === 'login');
    expect(await imported(exportWriters['keepass-xml'](logins))).toEqual(logins.map(throughKeePass));
  });

  test('CSV: one row per entry outside Trash; what has no column goes into the notes', async () => {
    const text = exportWriters.csv(vault.entries);
    expect(text.split('\r\n')[0]).toBe('"name","url","username","password","notes","totp","tags"');
    const rows = await imported(text);
    expect(rows.map((row) => row.title)).toEqual(['Mail <&> "home"', 'Door', 'Travel card', 'Home identity', 'Build key']);
    expect(rows[0]).toMatchObject({ password: 'Pässwört-3', totp, tags: ['Work/Mail'], website: 'https://mail.example.com' });
    expect(rows[2]!.notes).toBe('Cardholder name: M Okafor\nCard number: 4000001234567899\nExpiry date: 08/2029\nSecurity code: 123\nPIN: 4321\nBrand: Visa');
  });
});

describe('KeePassXC reads the KeePass XML export', () => {
  test('keepassxc-cli imports it and writes back the same logins, fields, tags and history', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'ruvo-keepass-'));
    try {
      const logins = vault.entries.filter((entry) => entry.kind === 'login');
      writeFileSync(join(dir, 'ours.xml'), exportWriters['keepass-xml'](logins));
      const env = { ...process.env, QT_QPA_PLATFORM: 'offscreen' };
      const run = (args: string[], input: string) => execFileSync('keepassxc-cli', args, { env, input, stdio: ['pipe', 'pipe', 'ignore'] });
      run(['import', '-q', '-p', '-t', '100', join(dir, 'ours.xml'), join(dir, 'db.kdbx')], 'pw\npw\n');
      const back = run(['export', '-q', '-f', 'xml', join(dir, 'db.kdbx')], 'pw\n').toString('utf8');
      writeFileSync(join(dir, 'back.xml'), back);
      expect(await imported(readFileSync(join(dir, 'back.xml'), 'utf8'))).toEqual(logins.map(throughKeePass));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }, 30_000);
});
