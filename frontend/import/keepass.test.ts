// @vitest-environment jsdom
import { describe, expect, test } from 'vitest';
import keepassxcXml from './fixtures/keepassxc-export.xml?raw';
import { failureOf, read, review } from './test-support.ts';

describe('KeePassXC’s XML export', () => {
  test('groups below the root as tags, the bin as Trash, every string kept', async () => {
    const rows = await review(keepassxcXml);
    expect(rows.map((row) => [row.title, row.entry?.deleted, row.notCarried])).toEqual([
      ['Router', false, []],
      ['Team mail', false, []],
      ['Old forum', true, []],
    ]);
    expect(rows[1]!.entry).toMatchObject({
      username: 'ada',
      password: 'Pässwört-3',
      website: 'https://mail.example.com',
      notes: 'Line one\nLine two',
      totp: 'otpauth://totp/Mail:ada?secret=JBSWY3DPEHPK3PXP&issuer=Mail&algorithm=SHA1&digits=6&period=30',
      customFields: [
        { name: 'Department', value: 'Finance', type: 'text' },
        { name: 'Recovery PIN', value: '8812', type: 'hidden' },
      ],
      tags: ['Work/Mail', 'shared', 'urgent'],
      created: '2024-01-02T03:04:05.000Z',
      updated: '2024-03-02T03:04:05.000Z',
      // Changed passwords only, newest first.
      passwordHistory: [
        { password: 'Pässwört-2', at: '2024-02-10T03:04:05.000Z' },
        { password: 'Pässwört-1', at: '2024-01-10T03:04:05.000Z' },
      ],
    });
  });
});

describe('bad XML', () => {
  const bomb = `<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">]><KeePassFile><Root><Group><Entry><String><Key>Title</Key><Value>&lol2;</Value></String></Entry></Group></Root></KeePassFile>`;

  test.each<[string, string, string]>([
    ['an entity expansion bomb', bomb, 'xml-doctype'],
    ['a document type without entities', '<!doctype KeePassFile><KeePassFile/>', 'xml-doctype'],
    ['text that is not XML', '<KeePassFile><Root>', 'xml-invalid'],
    ['XML of another kind', '<html><body/></html>', 'not-keepass'],
    ['a KeePass file without entries', '<KeePassFile><Root><Group><Name>Root</Name></Group></Root></KeePassFile>', 'no-items'],
  ])('refuses %s', async (_, text, code) => {
    expect((await failureOf(read(text)))[0]).toBe(code);
  });
});
