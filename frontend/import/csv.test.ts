import { describe, expect, test } from 'vitest';
import keepassxcCsv from './fixtures/keepassxc-export.csv?raw';
import { failureOf, read, readStamp, review, reviewMapped } from './test-support.ts';

describe('recognised headers', () => {
  test.each<[string, string, Record<string, unknown>]>([
    ['Chrome, Edge, Brave, Opera', 'name,url,username,password,note\nMail,https://mail.example.com,ada,pw1,hi', { title: 'Mail', website: 'https://mail.example.com', username: 'ada', password: 'pw1', notes: 'hi' }],
    ['Chrome without notes', 'name,url,username,password\nMail,https://mail.example.com,ada,pw1', { title: 'Mail', password: 'pw1', notes: '' }],
    [
      'Firefox: no title, so the host; times in milliseconds',
      '"url","username","password","httpRealm","formActionOrigin","guid","timeCreated","timeLastUsed","timePasswordChanged"\n"https://mail.example.com","ada","pw1",,"https://mail.example.com","{1}","1700000000000","1700000001000","1700000002000"',
      { title: 'mail.example.com', created: '2023-11-14T22:13:20.000Z', updated: '2023-11-14T22:13:22.000Z' },
    ],
    ['Safari', 'Title,URL,Username,Password,Notes,OTPAuth\nMail,https://mail.example.com,ada,pw1,n,', { title: 'Mail', notes: 'n' }],
    ['LastPass, a secure note', 'url,username,password,totp,extra,name,grouping,fav\nhttp://sn,,,,Door code 1234,Door,Home,1', { kind: 'note', title: 'Door', notes: 'Door code 1234', favorite: true, website: '' }],
    ['1Password', 'Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\nMail,https://mail.example.com,ada,pw1,,true,false,,n', { title: 'Mail', favorite: true, notes: 'n' }],
    [
      'Bitwarden, a login with two addresses',
      'folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n,1,login,Mail,,,0,"https://mail.example.com,https://m.example.com",ada,pw1,',
      { favorite: true, website: 'https://mail.example.com', notes: 'Additional websites:\nhttps://m.example.com' },
    ],
    ['Bitwarden, a note', 'folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n,,note,Door,Code 1234,,0,,,,', { kind: 'note', notes: 'Code 1234' }],
    ['Ruvo’s own', 'name,url,username,password,notes,totp,tags\nMail,https://mail.example.com,ada,pw1,n,,', { title: 'Mail', notes: 'n' }],
    ['quotes, a BOM and embedded line breaks', '\ufeffname,url,username,password,note\r\n"Mail, ""home""",https://mail.example.com,ada,"p,w","a\r\nb"', { title: 'Mail, "home"', password: 'p,w', notes: 'a\r\nb' }],
    ['semicolons', 'name;url;username;password\nMail;https://mail.example.com;ada;pw1', { title: 'Mail', password: 'pw1' }],
  ])('%s', async (_, text, expected) => {
    const [row, ...rest] = await review(text);
    expect(rest).toEqual([]);
    expect(row!.entry).toMatchObject(expected);
  });

  test('KeePassXC’s own CSV: groups as tags below the root, its bin as Trash', async () => {
    const rows = await review(keepassxcCsv);
    expect(rows.map((row) => [row.title, row.entry?.deleted, row.notCarried])).toEqual([
      ['Router', false, []],
      ['Team mail', false, []],
      ['Old forum', true, []],
    ]);
    expect(rows[1]!.entry).toMatchObject({ tags: ['Work/Mail'], totp: expect.stringMatching(/^otpauth:\/\/totp\/Team%20mail:ada\?secret=JBSWY3DPEHPK3PXP&/), password: 'Pässwört-3', notes: 'Line one\nLine two', created: '2024-01-02T03:04:05.000Z', updated: '2024-03-02T03:04:05.000Z' });
  });
});

describe('an unknown header', () => {
  const text = 'Site,Login,Secret,Comment\nMail,ada,pw1,hello\n,bob,pw2,';

  test('asks for a mapping, with a guess from the column names', async () => {
    const result = await read(text);
    expect(result).toMatchObject({ step: 'mapping', table: { header: ['Site', 'Login', 'Secret', 'Comment'] }, mapping: { title: 0, username: 1, password: 2, notes: 3 } });
  });

  test('reads the rows through the chosen mapping; a row without a title takes its username', async () => {
    const rows = await reviewMapped(text, { title: 0, username: 1, password: 2, notes: 3 });
    expect(rows.map((row) => row.entry && [row.entry.title, row.entry.username, row.entry.password, row.entry.notes, row.entry.created])).toEqual([
      ['Mail', 'ada', 'pw1', 'hello', readStamp],
      ['bob', 'bob', 'pw2', '', readStamp],
    ]);
  });

  test('a mapping without a password column is refused', async () => {
    expect(await failureOf(reviewMapped(text, { title: 0, username: 1 }))).toEqual(['csv-no-password', undefined]);
  });
});

describe('bad CSV', () => {
  test.each<[string, string, string, number?]>([
    ['an unbalanced quote', 'name,url,username,password\nMail,https://a.example,ada,"pw\nOther,https://b.example,bob,pw', 'csv-quotes', 2],
    ['a row with a column too many', 'name,url,username,password\nMail,https://a.example,ada,pw\nB,https://b.example,bob,pw,extra', 'csv-columns', 3],
    ['a header only', 'name,url,username,password\n', 'no-items'],
    ['text without any delimiter', 'just some words\nand more', 'unknown-format'],
  ])('refuses %s', async (_, text, code, count) => {
    expect(await failureOf(read(text))).toEqual([code, count]);
  });
});
