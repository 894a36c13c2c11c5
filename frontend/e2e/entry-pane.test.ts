import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './harness.ts';
import { openNewVault, submitWelcome, texts, unlockStored, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, vaultEntry } from './vault-records.ts';

const mask = '••••••••••••••••';

// A real key and the fingerprint ssh-keygen gives it.
function generatedKey(): { publicKey: string; fingerprint: string } {
  const folder = mkdtempSync(join(tmpdir(), 'kelvo-e2e-ssh-'));
  try {
    const file = join(folder, 'key');
    execFileSync('ssh-keygen', ['-q', '-t', 'ed25519', '-N', '', '-C', 'build@example', '-f', file]);
    const listed = execFileSync('ssh-keygen', ['-l', '-E', 'sha256', '-f', `${file}.pub`], { encoding: 'utf8' });
    return { publicKey: readFileSync(`${file}.pub`, 'utf8').trim(), fingerprint: listed.split(' ')[1]! };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
const sshKey = generatedKey();
const today = () => new Intl.DateTimeFormat(undefined, { dateStyle: 'medium' }).format(new Date());

describe('the entry pane', () => {
  let app: AppSession;
  let page: Page;

  const pane = () => page.locator('#password-entry-pane');
  const inPane = (role: 'button' | 'heading' | 'menuitem' | 'textbox', name: string) =>
    pane().getByRole(role, { name, exact: true });
  const field = (label: string) => pane().getByLabel(label, { exact: true });
  const heading = () => pane().locator('h2').first().textContent();
  const paneAlert = () => pane().getByRole('alert').textContent();
  const hint = () => pane().locator('.hint').textContent();
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
  const menuAction = async (name: string) => {
    await inPane('button', 'Entry options').click();
    await inPane('menuitem', name).click();
  };
  const newEntry = async (kind?: string) => {
    await page.getByRole('button', { name: 'New entry', exact: true }).click();
    if (kind) await field('Kind').selectOption(kind);
  };
  const save = async () => {
    await inPane('button', 'Save item').click();
    await pane().locator('.entry-details').waitFor();
  };

  beforeAll(async () => {
    app = await openNewVault();
    page = app.page;
  });

  afterAll(async () => {
    await app?.close();
  });

  it('creates a login, shows its details and copies its values', async () => {
    await newEntry();
    expect(await heading()).toBe('New item');
    expect(await page.evaluate(() => document.activeElement?.hasAttribute('data-kelvo-draft-name'))).toBe(true);
    await field('Name').fill('Mail');
    await field('Username or email').fill('ann@example.com');
    await field('Password').fill('s3cret pass');
    await field('Website').fill('https://mail.example.com');
    await app.screenshot('entry-pane-login-editor');
    await save();

    expect([await heading(), await hint()]).toEqual(['Mail', `Login · Updated ${today()}`]);
    expect(await pane().locator('.value').allTextContents()).toEqual([
      expect.stringContaining('ann@example.com'),
      expect.stringContaining(mask),
      expect.stringContaining('https://mail.example.com'),
    ]);
    await inPane('button', 'Reveal password').click();
    expect(await pane().locator('.value-text.secret').textContent()).toBe('s3cret pass');
    await app.screenshot('entry-pane-login-details');

    for (const [button, value] of [
      ['Copy username', 'ann@example.com'],
      ['Copy password', 's3cret pass'],
      ['Copy website', 'https://mail.example.com'],
    ]) {
      await inPane('button', button!).click();
      await expect.poll(clipboard).toBe(value);
    }
    expect(await page.getByRole('status').textContent()).toMatch(/^Copied\. Clears after 30 seconds/);
    await menuAction('Copy username');
    await expect.poll(() => page.getByRole('status').textContent()).toMatch(/^Username copied\./);
  });

  it('re-masks the password when the shell reports focus loss', async () => {
    // Revealed by the test before, less than the 15 seconds of re-masking ago.
    // One name throughout; its pressed state says whether the password shows.
    const reveal = inPane('button', 'Reveal password');
    expect(await reveal.getAttribute('aria-pressed')).toBe('true');
    await app.dispatchShellEvent('kelvo-focus-lost');
    await expect.poll(() => reveal.getAttribute('aria-pressed')).toBe('false');
    expect(await pane().locator('.value-text.secret').textContent()).toBe(mask);
  });

  it('shows an empty password as none, with its reveal and copy disabled like the empty username', async () => {
    await newEntry();
    await field('Name').fill('Empty');
    await save();
    expect(await pane().locator('.value').allTextContents()).toEqual([
      expect.stringContaining('—'),
      expect.stringContaining('No password'),
    ]);
    expect(await pane().locator('.value').nth(1).textContent()).not.toContain('•');
    await app.screenshot('entry-pane-no-password');
    await page.evaluate(() => navigator.clipboard.writeText('kept'));
    for (const name of ['Copy username', 'Copy password', 'Reveal password']) expect(await inPane('button', name).isDisabled()).toBe(true);
    expect(await clipboard()).toBe('kept');
  });

  it('edits and saves, and Cancel discards', async () => {
    await inPane('button', 'Edit item').click();
    expect(await heading()).toBe('Edit item');
    await field('Username or email').fill('bob');
    await page.keyboard.press('Control+s');
    await pane().locator('.entry-details').waitFor();
    expect(await pane().locator('.value').first().textContent()).toContain('bob');

    await inPane('button', 'Edit item').click();
    await field('Name').fill('Changed');
    const ask = page.getByRole('alertdialog', { name: 'Discard changes?' });
    for (const cancel of [() => inPane('button', 'Cancel').click(), () => page.keyboard.press('Escape')]) {
      await cancel();
      await ask.waitFor();
      expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Keep editing');
      // Escape in the question is "Keep editing".
      await page.keyboard.press('Escape');
      await ask.waitFor({ state: 'detached' });
      expect(await field('Name').inputValue()).toBe('Changed');
    }
    await inPane('button', 'Cancel editing').click();
    await app.screenshot('entry-pane-discard-dialog');
    await ask.getByRole('button', { name: 'Discard' }).click();
    expect(await heading()).toBe('Empty');

    // Unchanged: Escape closes the editor, then the pane.
    await inPane('button', 'Edit item').click();
    await field('Notes').focus();
    await page.keyboard.press('Escape');
    await pane().locator('.entry-details').waitFor();
    expect(await ask.count()).toBe(0);
    await page.keyboard.press('Escape');
    await pane().waitFor({ state: 'hidden' });
    await page.getByRole('button', { name: 'Open Empty' }).click();
    expect(await heading()).toBe('Empty');
  });

  it('creates a card, an identity, an SSH key and a secure note through the kind choice', async () => {
    await newEntry('card');
    expect(await heading()).toBe('New card');
    await field('Name').fill('Visa');
    await field('Card number').fill('4111 1111 1111 1234');
    expect(await field('Card number').getAttribute('type')).toBe('password');
    await save();
    expect(await pane().locator('.value .value-label').allTextContents()).toEqual(['Card number']);
    expect(await page.locator('.item-row.selected .item-detail').textContent()).toBe('Visa •••• 1234');
    // Pasted into a payment form, the spaces typed would be refused or counted.
    await inPane('button', 'Copy card number').click();
    await expect.poll(clipboard).toBe('4111111111111234');
    expect(await page.getByRole('status').textContent()).toMatch(/^Card number copied\./);

    await newEntry('identity');
    await field('Name').fill('Me');
    await field('Address').fill('Street 1\nTown');
    await save();
    expect(await hint()).toMatch(/^Identity · Updated /);

    await newEntry();
    await field('Name').fill('Server');
    await field('Notes').fill('rack 4');
    await field('Kind').selectOption('ssh');
    expect([await heading(), await field('Name').inputValue(), await field('Notes').inputValue()]).toEqual([
      'New SSH key',
      'Server',
      'rack 4',
    ]);
    const masked = inPane('textbox', 'Private key');
    expect(await masked.textContent()).toContain('Reveal to enter or edit');
    await field('Public key').fill(sshKey.publicKey);
    await expect.poll(() => field('Fingerprint').inputValue()).toBe(sshKey.fingerprint);
    await inPane('button', 'Reveal private key').click();
    await field('Private key').fill('-----BEGIN-----\nkey\n-----END-----');
    await inPane('button', 'Hide private key').click();
    expect(await inPane('textbox', 'Private key').textContent()).toContain(mask);
    await app.screenshot('entry-pane-ssh-editor');
    await save();
    expect(await pane().locator('.value .value-label').allTextContents()).toEqual(['Public key', 'Private key', 'Fingerprint', 'Notes']);
    expect(await pane().locator('.value').nth(2).textContent()).toContain(sshKey.fingerprint);
    await app.screenshot('entry-pane-ssh-details');

    await newEntry('note');
    expect(await heading()).toBe('New secure note');
    await field('Name').fill('Wifi');
    await field('Notes').fill('line one\nline two');
    await save();
    expect([await hint(), await pane().locator('.notes').innerText()]).toEqual([`Secure note · Updated ${today()}`, 'line one\nline two']);
  });

  it('duplicates, bookmarks, archives, trashes, restores and deletes through the menu', async () => {
    await menuAction('Duplicate item');
    expect([await heading(), await field('Name').inputValue()]).toEqual(['New secure note', 'Wifi (copy)']);
    expect(await page.getByRole('status').textContent()).toBe('Review the duplicate, then save it as a new entry.');
    await save();
    expect(await heading()).toBe('Wifi (copy)');

    await menuAction('Add bookmark');
    await inPane('button', 'Remove bookmark').waitFor();
    await menuAction('Archive item');
    await expect.poll(hint).toMatch(/^Secure note · Archived · Updated /);
    await inPane('button', 'Move to Trash').click();
    await inPane('button', 'Restore item').waitFor();
    expect(await hint()).toMatch(/^Secure note · Updated /);
    await menuAction('Restore item');
    await inPane('button', 'Move to Trash').waitFor();
    await menuAction('Move to Trash');

    await inPane('button', 'Entry options').click();
    await app.screenshot('entry-pane-menu-trash');
    await inPane('menuitem', 'Delete permanently').click();
    const dialog = page.getByRole('dialog', { name: 'Delete permanently?' });
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await inPane('button', 'Delete permanently').click();
    await app.screenshot('entry-pane-delete-dialog');
    expect(await dialog.textContent()).toContain('This removes this item from the current vault. Existing backups may still contain it.');
    await dialog.getByRole('button', { name: 'Delete permanently' }).click();
    await pane().waitFor({ state: 'detached' });
  });

  it('adds https:// to a website typed without one, on leaving the field and on Enter', async () => {
    await newEntry();
    await field('Name').fill('Shop');
    await field('Website').fill('shop.example');
    await page.keyboard.press('Tab');
    expect(await field('Website').inputValue()).toBe('https://shop.example');
    // Enter submits straight from the field, before it is left.
    await field('Website').fill('login.shop.example/account');
    await field('Website').press('Enter');
    await pane().locator('.entry-details').waitFor();
    expect(await pane().locator('.value').nth(2).textContent()).toContain('https://login.shop.example/account');
  });

  it('refuses to leave an unsaved draft, in the pane', async () => {
    await newEntry();
    await field('Name').fill('Draft');
    await page.getByRole('button', { name: 'Cards', exact: true }).click();
    expect(await paneAlert()).toBe('Save or cancel your edit first.');
    await page.getByRole('button', { name: 'New entry', exact: true }).click();
    expect(await paneAlert()).toBe('Save or cancel your edit first.');
    await inPane('button', 'Cancel editing').click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Discard' }).click();
  });

  it('refuses changes after another window changed the vault, in the pane, also where the list is hidden', async () => {
    await newEntry();
    await field('Name').fill('Shared');
    await save();

    const other = await app.context.newPage();
    await other.goto(app.url);
    await welcomeShown(other, texts.unlock);
    await submitWelcome(other, passphrase);
    await workspaceShown(other);
    await other.getByRole('button', { name: 'New entry', exact: true }).click();
    await other.getByLabel('Name', { exact: true }).fill('From the other window');
    await other.getByRole('button', { name: 'Save item' }).click();
    await other.locator('.entry-details').waitFor();
    await page.bringToFront();

    const conflict = 'Another window changed this vault. Lock and unlock to reload it.';
    await page.setViewportSize({ width: 600, height: 800 });
    await inPane('button', 'Add bookmark').click();
    await expect.poll(paneAlert).toBe(conflict);
    await app.screenshot('entry-pane-phone-error');
    await page.setViewportSize({ width: 1200, height: 800 });

    await inPane('button', 'Edit item').click();
    await field('Name').fill('Shared, edited');
    await inPane('button', 'Save item').click();
    await expect.poll(paneAlert).toBe(conflict);
    expect(await field('Name').inputValue()).toBe('Shared, edited');
  });
});

describe('dates in the user locale', () => {
  // One style for the day wherever a date shows: the pane's hint and the history's times.
  it.each([
    ['de-DE', 'Login · Updated 02.01.2027', 'Replaced 01.01.2027, 13:49'],
    ['en-GB', 'Login · Updated 2 Jan 2027', 'Replaced 1 Jan 2027, 13:49'],
    ['en-US', 'Login · Updated Jan 2, 2027', 'Replaced Jan 1, 2027, 1:49 PM'],
  ])('%s', async (locale, hintText, replaced) => {
    const app = await openApp({ locale, timezoneId: 'UTC' });
    try {
      await welcomeShown(app.page, texts.firstRun);
      const login = vaultEntry({
        title: 'Mail',
        password: 'now',
        updated: '2027-01-02T09:15:27.481Z',
        passwordHistory: [{ password: 'before', at: '2027-01-01T13:49:07.000Z' }],
      });
      await unlockStored(app.page, await sealedRecord('light', {}, [login]));
      await app.page.locator('.item-row').filter({ hasText: 'Mail' }).click();
      const pane = app.page.locator('#password-entry-pane');
      await pane.locator('details.history summary').click();
      expect([await pane.locator('.hint').textContent(), await pane.locator('.history-time').textContent()]).toEqual([hintText, replaced]);
    } finally {
      await app.close();
    }
  });
});
