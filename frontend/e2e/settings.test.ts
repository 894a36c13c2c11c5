// The settings page in the browser: preferences across a lock, the backup
// export and restore, and the import review.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import exportFixture from '../import/fixtures/bitwarden-export.json?raw';
import type { AppSession } from './harness.ts';
import { openStoredVault, submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, storedRecords, vaultEntry } from './vault-records.ts';

/** The record the page's store holds under `current`. */
const storedRecord = async (page: Page): Promise<string> => (await storedRecords(page)).current ?? '';

vi.setConfig({ testTimeout: 60_000 });

// Debian's interpreter with python3-cryptography: an implementation independent of the page's.
const python = '/usr/bin/python3';

const crypto = `
import base64, json, os, sys
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

def b64decode(text):
    return base64.b64decode(text + '=' * (-len(text) % 4), validate=True)

def key_for(passphrase, salt):
    return PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=b64decode(salt), iterations=600000).derive(passphrase.encode('utf-8'))

def associated(salt):
    return f'kelvo:v1:passwords:PBKDF2-SHA256:600000:{salt}'.encode('utf-8')

job = json.load(sys.stdin)
if job['action'] == 'open':
    record = json.loads(job['record'])
    plaintext = AESGCM(key_for(job['passphrase'], record['salt'])).decrypt(b64decode(record['iv']), b64decode(record['ciphertext']), associated(record['salt']))
    sys.stdout.write(plaintext.decode('utf-8'))
else:
    salt = base64.b64encode(os.urandom(16)).decode()
    iv = os.urandom(12)
    ciphertext = AESGCM(key_for(job['passphrase'], salt)).encrypt(iv, job['document'].encode('utf-8'), associated(salt))
    record = {'version': 1, 'app': 'passwords', 'kdf': 'PBKDF2-SHA256', 'iterations': 600000, 'salt': salt,
              'iv': base64.b64encode(iv).decode(), 'ciphertext': base64.b64encode(ciphertext).decode()}
    # Spaces and line breaks between members, as another writer may leave them.
    sys.stdout.write(json.dumps(record, indent=2))
`;

function runPython(job: object): Promise<string> {
  return new Promise((resolve, reject) => {
    const child = execFile(python, ['-c', crypto], { timeout: 30_000 }, (error, stdout, stderr) =>
      error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(stdout),
    );
    child.stdin!.end(JSON.stringify(job));
  });
}

const openRecord = async (record: string, secret = passphrase): Promise<unknown> =>
  JSON.parse(await runPython({ action: 'open', record, passphrase: secret }));

const harbor = vaultEntry({
  title: 'Harbor Savings',
  username: 'm.okafor',
  password: 'shared-Password-1',
  website: 'https://online.harbor-savings.example/signin',
});
const entries = [
  harbor,
  vaultEntry({ title: 'Mail', username: 'okafor', password: 'shared-Password-1', website: 'https://mail.example' }),
  vaultEntry({ title: 'Old forum', password: 'shared-Password-1', archived: true }),
  vaultEntry({ title: 'Router', password: 'another-One-2' }),
  vaultEntry({ title: 'Printer', password: 'another-One-2', website: 'http://printer.local' }),
];

describe('the settings page', () => {
  let app: AppSession;
  const page = () => app.page;
  const button = (name: string) => page().getByRole('button', { name, exact: true });
  const dialog = () => page().getByRole('dialog');

  async function openSettings(): Promise<void> {
    await page().keyboard.press('Control+Comma');
    await page().getByRole('heading', { name: 'Settings', level: 1 }).waitFor();
  }

  async function lockAndUnlock(secret = passphrase): Promise<void> {
    await button('Lock now').click();
    await welcomeShown(page(), texts.unlock);
    await submitWelcome(page(), secret);
    await workspaceShown(page());
  }

  beforeAll(async () => {
    app = await openStoredVault(await sealedRecord('light', {}, entries), { viewport: { width: 1200, height: 900 } });
  });

  afterAll(async () => {
    await app?.close();
  });

  it('opens on its focused heading with the stored values, and groups reused passwords', async () => {
    await openSettings();
    expect(await page().evaluate(() => document.activeElement?.textContent)).toBe('Settings');
    expect(await page().locator('#settings-idle').inputValue()).toBe('300');
    expect(await page().locator('#settings-hidden').isChecked()).toBe(true);
    await page().locator('.reuse summary').click();
    const status = page().locator('.reuse [role="status"]');
    expect(await status.textContent()).toMatch(/^2 groups use a repeated password\./);
    expect(await page().locator('.reuse h3').allTextContents()).toEqual(['Group 1 · 2 logins', 'Group 2 · 2 logins']);
    await page().getByLabel('Include archived logins').check();
    expect(await page().locator('.reuse h3').allTextContents()).toEqual(['Group 1 · 3 logins', 'Group 2 · 2 logins']);
    expect(await page().locator('.reuse-entry').allInnerTexts()).toEqual([
      'Harbor Savings\nhttps://online.harbor-savings.example/signin',
      'Mail\nhttps://mail.example',
      'Old forum · Archived\nNo website',
      'Printer\nhttp://printer.local',
      'Router\nNo website',
    ]);
    await app.screenshot('settings-page');
    await page().locator('.reuse-entry', { hasText: 'Old forum' }).click();
    await page().getByRole('heading', { name: 'Archive' }).waitFor();
    expect(await page().locator('.settings-page').count()).toBe(0);
  });

  it('keeps every preference change through a lock and unlock', async () => {
    await openSettings();
    const saved = page().getByText('Privacy and security settings saved.');
    const choices: [string, string][] = [
      ['#settings-idle', '0'],
      ['#settings-clipboard-time', '0'],
      ['#settings-remask', '0'],
    ];
    for (const [select, value] of choices) {
      await page().locator(select).selectOption(value);
      await expect.poll(() => page().locator(select).inputValue()).toBe(value);
      await saved.waitFor();
    }
    for (const box of ['#settings-hidden', '#settings-blur', '#settings-clear-lock', '#settings-usernames']) {
      const before = await page().locator(box).isChecked();
      await page().locator(box).click();
      await expect.poll(() => page().locator(box).isChecked()).toBe(!before);
    }
    await page().locator('#settings-theme').selectOption('dark');
    await expect.poll(() => page().evaluate(() => document.documentElement.dataset.theme)).toBe('dark');

    await lockAndUnlock();
    await openSettings();
    const values = await Promise.all(choices.map(([select]) => page().locator(select).inputValue()));
    const flags = await Promise.all(
      ['#settings-hidden', '#settings-blur', '#settings-clear-lock', '#settings-usernames'].map((box) => page().locator(box).isChecked()),
    );
    expect([values, flags, await page().locator('#settings-theme').inputValue()]).toEqual([['0', '0', '0'], [false, true, false, true], 'dark']);
    const opened = (await openRecord(await storedRecord(page()))) as { preferences: unknown };
    expect(opened.preferences).toEqual({
      theme: 'dark',
      security: { idleSeconds: 0, lockOnHide: false, lockOnBlur: true, clipboardSeconds: 0, clearClipboardOnLock: false, remaskSeconds: 0, hideUsernames: true },
    });
    // Back to a lock on focus loss that the headless window would trip over.
    await page().locator('#settings-blur').click();
    await expect.poll(() => page().locator('#settings-blur').isChecked()).toBe(false);
  });

  let exported: string;
  let beforeExport: unknown;

  it('exports the stored record byte for byte under the dated name', async () => {
    // A search left in the list, which a restore must empty.
    await button('Back to vault').click();
    await page().getByRole('searchbox', { name: 'Search vault' }).fill('Mail');
    await openSettings();
    const stored = await storedRecord(page());
    beforeExport = await openRecord(stored);
    const download = page().waitForEvent('download');
    await button('Export encrypted backup').click();
    const file = await download;
    const today = await page().evaluate(() => new Date().toISOString().slice(0, 10));
    expect(file.suggestedFilename()).toBe(`kelvo-passwords-${today}.kelvo`);
    expect(file.url()).toMatch(/^blob:/);
    exported = await readFile((await file.path())!, 'utf8');
    expect(exported).toBe(stored);
    await page().getByText('Backup ready to save. Check that the file was saved.').waitFor();
  });

  it('guards the restore dialog: confirmation, size, passphrase, and Escape while busy', async () => {
    await button('Restore encrypted backup').click();
    const submit = dialog().getByRole('button', { name: 'Replace vault' });
    expect(await submit.isDisabled()).toBe(true);
    await app.screenshot('restore-dialog');
    // A dismissed file chooser (or the same file chosen again) fires a bubbling
    // cancel at the input: only Escape on the dialog itself may close it.
    await dialog().getByLabel('Encrypted backup').dispatchEvent('cancel', { bubbles: true });
    expect(await dialog().count()).toBe(1);
    await dialog().getByLabel('I saved my current backup').check();
    expect(await submit.isDisabled()).toBe(false);

    const alert = dialog().getByRole('alert');
    await dialog().getByLabel('Encrypted backup').setInputFiles({ name: 'big.kelvo', mimeType: 'application/json', buffer: Buffer.alloc(8_388_609, 0x20) });
    await dialog().getByLabel('Backup passphrase').fill(passphrase);
    await submit.click();
    expect(await alert.textContent()).toBe('Choose a .kelvo backup up to 8 MB');

    await dialog().getByLabel('Encrypted backup').setInputFiles({ name: 'backup.kelvo', mimeType: 'application/json', buffer: Buffer.from(exported) });
    await dialog().getByLabel('Backup passphrase').fill('not the passphrase at all');
    await submit.click();
    // The key derivation keeps the dialog busy: Escape must not close it and hide the outcome.
    await page().keyboard.press('Escape');
    await expect.poll(() => alert.textContent()).toBe('Could not decrypt the backup. Check its passphrase and file.');
    expect(await dialog().getByLabel('Backup passphrase').inputValue()).toBe('');
    expect(await storedRecord(page())).toBe(exported);
  });

  it('restores the exported file to the same document and shows all items', async () => {
    await dialog().getByLabel('Backup passphrase').fill(passphrase);
    await dialog().getByRole('button', { name: 'Replace vault' }).click();
    await page().getByText('Encrypted backup restored.').waitFor();
    expect(await dialog().count()).toBe(0);
    expect(await page().locator('.settings-page').count()).toBe(0);
    expect(await page().getByRole('heading', { name: 'All items' }).count()).toBe(1);
    expect(await page().getByRole('searchbox', { name: 'Search vault' }).inputValue()).toBe('');
    expect(await openRecord(await storedRecord(page()))).toEqual(beforeExport);
    // A confirmation does not linger into the next work.
    await page().getByText('Encrypted backup restored.').waitFor({ state: 'detached', timeout: 10_000 });
  });

  it('accepts a version-3 backup written by another implementation, stored as read', async () => {
    const other = 'another backup passphrase';
    const document = {
      version: 3,
      app: 'passwords',
      entries: [{ ...vaultEntry({ title: 'From Python' }), fields: undefined, passwordHistory: undefined }],
      preferences: { theme: 'light', security: { idleSeconds: 600, lockOnHide: true, lockOnBlur: false, clipboardSeconds: 30, clearClipboardOnLock: true, remaskSeconds: 15, hideUsernames: false } },
    };
    const text = await runPython({ action: 'seal', passphrase: other, document: JSON.stringify(document) });
    expect(text).toContain('\n  "salt": ');

    await openSettings();
    await button('Restore encrypted backup').click();
    await dialog().getByLabel('I saved my current backup').check();
    await dialog().getByLabel('Encrypted backup').setInputFiles({ name: 'python.kelvo', mimeType: 'application/json', buffer: Buffer.from(text) });
    await dialog().getByLabel('Backup passphrase').fill(other);
    await dialog().getByRole('button', { name: 'Replace vault' }).click();
    await page().getByText('Encrypted backup restored.').waitFor();
    expect(await storedRecord(page())).toBe(text);
    expect(await page().locator('#main').innerText()).toContain('From Python');
    await lockAndUnlockFromList(other);
    expect(await page().locator('#main').innerText()).toContain('From Python');
  });

  async function lockAndUnlockFromList(secret: string): Promise<void> {
    await page().getByRole('button', { name: 'Lock vault' }).click();
    await welcomeShown(page(), texts.unlock);
    await submitWelcome(page(), secret);
    await workspaceShown(page());
  }
});

describe('the import panel', () => {
  let app: AppSession;
  const page = () => app.page;
  const panel = () => page().locator('.import-panel');

  beforeAll(async () => {
    app = await openStoredVault(await sealedRecord('light', {}, [harbor]), { viewport: { width: 1200, height: 1000 } });
    await app.page.keyboard.press('Control+Comma');
    await app.page.getByRole('heading', { name: 'Import from another manager' }).waitFor();
  });

  afterAll(async () => {
    await app?.close();
  });

  const choose = (name: string, content: string | Buffer) =>
    panel().getByLabel('Export file').setInputFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(content) });

  it.each([
    ['text of no known format', 'Harbor Savings: m.okafor / tidal', /Bitwarden JSON export, a CSV export with a header row, or a KeePass 2 XML export/],
    ['JSON that breaks off, never quoting it', '{"items": [{"name": "Harbor Sav', /^This file is not valid JSON\. Choose an unencrypted Bitwarden JSON export\.$/],
    ['Latin-1 text', Buffer.from('name,url,username,password\nMail,https://a.example,ada,Passw\xf6rt', 'latin1'), /not UTF-8/],
  ])('refuses %s with its own message', async (_, content, message) => {
    await choose('export.txt', content);
    expect(await panel().getByRole('alert').textContent()).toMatch(message);
    expect(await panel().locator('.import-review').count()).toBe(0);
  });

  it('reviews a multi-kind export and imports the selection', async () => {
    await choose('bitwarden_export.json', exportFixture);
    expect(await panel().locator('.import-summary').textContent()).toBe('Read as Bitwarden JSON. 13 selected · 0 unsupported · 1 possible duplicates');
    const duplicate = panel().getByLabel('Harbor Savings · Possible duplicate; selecting keeps both');
    expect(await duplicate.isChecked()).toBe(false);
    expect(await panel().getByText('Card · No website · Password hidden').count()).toBe(1);
    expect(await panel().getByText('Passkey not carried over').count()).toBe(1);
    expect(await panel().innerText()).not.toContain('Copper-Mole-77');
    const importButton = panel().getByRole('button', { name: 'Import 13 selected items' });
    expect(await importButton.isDisabled()).toBe(true);
    await panel().getByLabel('I reviewed the selected items and the unsupported entries.').check();
    await panel().locator('.import-review').scrollIntoViewIfNeeded();
    await app.screenshot('import-review');
    await importButton.click();
    expect(await panel().getByRole('status').textContent()).toBe('13 items saved in this encrypted vault.');
    expect(await panel().locator('.import-review').count()).toBe(0);
    const stored = (await openRecord(await storedRecord(page()))) as { version: number; entries: { title: string; kind: string; tags?: string[] }[] };
    expect(stored.version).toBe(6);
    expect(stored.entries).toHaveLength(14);
    expect(stored.entries.find((entry) => entry.title === 'Travel card')).toMatchObject({ kind: 'card', tags: ['Banking'] });
  });

  it('names why an item stays behind on its row', async () => {
    const items = [
      { type: 9, name: 'Old wallet' },
      { type: 1, name: 'x'.repeat(201), login: { username: 'ada', password: 'Gravel-Hinge-31' } },
    ];
    await choose('refused.json', JSON.stringify({ encrypted: false, items }));
    expect(await panel().locator('.import-summary').textContent()).toBe('Read as Bitwarden JSON. 0 selected · 2 unsupported · 0 possible duplicates');
    expect(await panel().locator('.import-row .refused').allTextContents()).toEqual([
      'Old wallet: Not an item type Ruvo can hold.',
      `${'x'.repeat(201)}: Use a name of 1–200 characters`,
    ]);
  });

  it('reads a browser’s CSV', async () => {
    await choose('Chrome Passwords.csv', 'name,url,username,password,note\r\n"Garden, club",https://garden.example,ada,"Fern,42","line one\nline two"\r\n');
    expect(await panel().locator('.import-summary').textContent()).toBe('Read as Chrome, Edge, Brave or Opera CSV. 1 selected · 0 unsupported · 0 possible duplicates');
    await panel().getByLabel('I reviewed the selected items and the unsupported entries.').check();
    await panel().getByRole('button', { name: 'Import 1 selected item' }).click();
    expect(await panel().getByRole('status').textContent()).toBe('1 item saved in this encrypted vault.');
    const stored = (await openRecord(await storedRecord(page()))) as { entries: { title: string; password: string; notes: string }[] };
    expect(stored.entries.at(-1)).toMatchObject({ title: 'Garden, club', password: 'Fern,42', notes: 'line one\nline two' });
    await page().getByRole('button', { name: 'Back to vault' }).click();
    await expect.poll(() => page().locator('.item-row .item-title').allTextContents()).toContain('Garden, club');
  });
});
