// The rest of the workspace by keyboard alone: the sort menu, the generator
// and history panels, the field editor of a card, Settings with the restore
// dialog, focus mode, the quick search's scopes, and where the focus goes when
// the open entry leaves the list.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openKeyboardApp, unlockByKeyboard, type KeyboardSession } from './keyboard-session.ts';
import { vaultEntry } from './vault-records.ts';

const month = (m: number) => `2024-${String(m).padStart(2, '0')}-01T00:00:00.000Z`;

// Name order and creation order differ, so a new order shows in the list.
const fixture = [
  vaultEntry({
    title: 'Bank',
    username: 'ann',
    password: 'bank-now',
    created: month(3),
    passwordHistory: [{ password: 'bank-before', at: month(5) }],
  }),
  vaultEntry({ title: 'Forum', password: 'forum-pass', created: month(1) }),
  vaultEntry({ title: 'Mail', password: 'mail-pass', created: month(2) }),
  vaultEntry({ title: 'News', password: 'news-pass', created: month(4), favorite: true }),
];

const titles = (page: Page) => page.locator('.item-row .item-name').allTextContents();

describe('keyboard only, beyond the login', () => {
  // One vault through all cases, in order: each starts where the one before left off.
  let k: KeyboardSession;
  let page: Page;
  const pane = () => page.locator('#password-entry-pane');
  const paneHeading = () => pane().locator('.entry-name');
  // Where the focus lands after a save or an open: the details, named for a screen reader.
  const paneDetails = () => pane().locator('.entry-details');
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());

  beforeAll(async () => {
    k = await openKeyboardApp(fixture);
    page = k.page;
    await unlockByKeyboard(k);
  });

  afterAll(async () => {
    await k?.app.close();
  });

  it('orders the list through the sort menu', async () => {
    // Its name says the order in force, so it changes as the test goes.
    const trigger = page.locator('.sort-trigger');
    expect(await titles(page)).toEqual(['Bank', 'Forum', 'Mail', 'News']);
    await k.tabTo(trigger, 'the sort menu');
    await k.press('ArrowDown', 'opening the sort menu');
    const item = (name: string) => page.getByRole('menuitemradio', { name });
    await expect.poll(() => k.focused(item('Name, A–Z'))).toBe(true);
    await k.press('End', 'the last order');
    expect(await k.focused(item('Oldest created'))).toBe(true);
    await k.press('ArrowDown', 'wrapping to the first order');
    await k.press('ArrowDown', 'moving down');
    await k.press('ArrowDown', 'moving down');
    await k.press('ArrowDown', 'moving down');
    expect(await k.focused(item('Newest created'))).toBe(true);
    await k.app.screenshot('keyboard-sort-menu');
    await k.press('Enter', 'choosing Newest created');
    expect(await page.getByRole('menu').count()).toBe(0);
    expect(await k.focused(trigger)).toBe(true);
    expect(await titles(page)).toEqual(['News', 'Bank', 'Mail', 'Forum']);
    expect(await trigger.getAttribute('aria-label')).toBe('Sort entries: Newest created');

    // Enter opens it on the current order; Escape gives the focus back unchanged.
    await k.press('Enter', 'opening with Enter');
    await expect.poll(() => k.focused(item('Newest created'))).toBe(true);
    await k.press('ArrowUp', 'moving up');
    await k.press('Escape', 'closing the sort menu');
    expect(await page.getByRole('menu').count()).toBe(0);
    expect(await k.focused(trigger)).toBe(true);
    expect(await titles(page)).toEqual(['News', 'Bank', 'Mail', 'Forum']);
    expect(k.pointer).toEqual([]);
  });

  it('generates a username and a password into a new login, and reveals and restores an old password from the history', async () => {
    await k.press('Control+n', 'Ctrl+N');
    await expect.poll(() => k.focused(k.labelled('Name'))).toBe(true);
    await page.keyboard.type('Shop');

    const usernameToggle = k.button('Generate username');
    await k.tabTo(usernameToggle, 'Generate username');
    await k.press('Enter', 'opening the username generator');
    expect(await usernameToggle.getAttribute('aria-expanded')).toBe('true');
    await k.tabTo(k.labelled('Username style'), 'the username style');
    await k.press('ArrowDown', 'choosing random characters');
    await expect.poll(() => k.labelled('Username length').count()).toBe(1);
    await k.tabTo(k.labelled('Username length'), 'the username length');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('12');
    await expect.poll(() => k.labelled('Generated username').inputValue()).toHaveLength(12);
    const username = await k.labelled('Generated username').inputValue();
    await k.tabTo(k.button('Use username'), 'Use username');
    await k.press('Enter', 'using the username');
    expect(await k.labelled('Username or email').inputValue()).toBe(username);
    expect(await usernameToggle.getAttribute('aria-expanded')).toBe('false');

    const passwordToggle = k.button('Generate password');
    await k.tabTo(passwordToggle, 'Generate password');
    await k.press('Space', 'opening the password generator');
    await k.tabTo(k.labelled('Symbols'), 'the Symbols check box');
    await k.press('Space', 'unticking Symbols');
    await k.tabTo(k.button('Reveal generated password'), 'revealing the preview');
    await k.press('Enter', 'revealing the preview');
    const password = await k.labelled('Generated password').inputValue();
    expect(password).toMatch(/^[A-Za-z0-9]{24}$/);
    await k.tabTo(k.button('Copy'), 'Copy');
    await k.press('Enter', 'copying the preview');
    await expect.poll(clipboard).toBe(password);
    await k.tabTo(k.button('Use password'), 'Use password');
    await k.press('Enter', 'using the password');
    expect(await k.labelled('Password').inputValue()).toBe(password);
    await k.app.screenshot('keyboard-generated');
    await k.press('Control+s', 'saving');
    await expect.poll(() => k.focused(paneDetails())).toBe(true);

    // Bank's history: open the panel, reveal the replaced password, tab away to mask it.
    await k.rowTo(k.button('Open Bank'), 'the Bank row', true);
    await k.press('Enter', 'opening Bank');
    const summary = pane().locator('summary');
    await k.tabTo(summary, 'the history summary');
    await k.press('Enter', 'opening the history');
    await k.tabTo(k.button('Reveal previous password'), 'Reveal previous password');
    await k.press('Enter', 'revealing the old password');
    expect(await pane().locator('.history-value').first().textContent()).toBe('bank-before');
    expect(await k.focused(k.button('Hide previous password'))).toBe(true);
    await k.press('Shift+Tab', 'leaving the history item');
    await k.tabTo(summary, 'the history summary', true);
    await k.press('Shift+Tab', 'leaving the history');
    expect(await pane().getByText('bank-before').count()).toBe(0);

    // Restore it after the review and the confirmation.
    await k.tabTo(k.button('Review restore'), 'Review restore');
    await k.press('Enter', 'reviewing the restore');
    await k.tabTo(k.labelled('I understand this only changes the saved vault entry.'), 'the confirmation');
    await k.press('Space', 'confirming');
    await k.tabTo(k.button('Restore reviewed password'), 'Restore reviewed password');
    await page.keyboard.press('Enter');
    await expect.poll(() => summary.textContent()).toBe('Password history · 2');
    await k.settled();
    await k.focusSeen('the restore');
    // Its button has gone with the review: the panel keeps the focus.
    expect(await k.focused(summary)).toBe(true);
    await k.tabTo(k.button('Copy password'), 'Copy password', true);
    await k.press('Enter', 'copying the restored password');
    await expect.poll(clipboard).toBe('bank-before');
    expect(k.pointer).toEqual([]);
  });

  it('creates an SSH key through the kind choice, with its secrets revealed and hidden', async () => {
    await k.press('Control+n', 'Ctrl+N');
    await expect.poll(() => k.focused(k.labelled('Name'))).toBe(true);
    await k.tabTo(k.labelled('Kind'), 'the kind choice', true);
    for (let step = 0; step < 4 && (await k.labelled('Kind').inputValue()) !== 'ssh'; step += 1) await k.press('ArrowDown', 'choosing a kind');
    expect(await pane().getByRole('heading', { name: 'New SSH key' }).count()).toBe(1);
    await k.tabTo(k.labelled('Name'), 'the name');
    await page.keyboard.type('Deploy key');
    await k.tabTo(k.labelled('Public key'), 'the public key');
    await page.keyboard.type('ssh-ed25519 AAAA deploy');

    // The masked private key takes no typing until it is revealed.
    const privateKey = k.labelled('Private key');
    await k.tabTo(privateKey, 'the masked private key');
    await page.keyboard.type('lost');
    await k.tabTo(k.button('Reveal private key'), 'Reveal private key');
    await k.press('Enter', 'revealing the private key');
    expect(await k.focused(k.button('Hide private key'))).toBe(true);
    await k.tabTo(privateKey, 'the revealed private key', true);
    await page.keyboard.type('-----BEGIN KEY-----');
    await page.keyboard.press('Enter');
    await page.keyboard.type('abc');
    await k.tabTo(k.labelled('Key passphrase'), 'the key passphrase');
    await page.keyboard.type('deploy words');
    expect(await k.labelled('Key passphrase').getAttribute('type')).toBe('password');
    await k.tabTo(k.button('Reveal key passphrase'), 'Reveal key passphrase');
    await k.press('Space', 'revealing the key passphrase');
    expect(await k.labelled('Key passphrase').getAttribute('type')).toBe('text');
    await k.app.screenshot('keyboard-ssh-editor');
    await k.tabTo(k.button('Save item'), 'Save item');
    await k.press('Enter', 'saving the key');
    await expect.poll(() => k.focused(paneDetails())).toBe(true);

    await k.tabTo(k.button('Reveal private key'), 'Reveal private key in the details');
    await k.press('Enter', 'revealing the saved private key');
    expect(await pane().locator('[data-field="privateKey"] .value-text').textContent()).toBe('-----BEGIN KEY-----\nabc');
    await k.tabTo(k.button('Copy key passphrase'), 'Copy key passphrase');
    await k.press('Enter', 'copying the key passphrase');
    await expect.poll(clipboard).toBe('deploy words');
    expect(k.pointer).toEqual([]);
  });

  it('changes preferences in Settings, opens and closes the restore dialog, and goes back', async () => {
    await page.keyboard.press('Control+,');
    await expect.poll(() => k.focused(page.getByRole('heading', { name: 'Settings', exact: true }))).toBe(true);
    await k.focusSeen('opening Settings');

    const idle = k.labelled('Lock after inactivity');
    await k.tabTo(idle, 'Lock after inactivity');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => idle.inputValue()).toBe('600');
    await expect.poll(() => k.focused(idle)).toBe(true);
    await k.focusSeen('saving the wait');

    const hide = k.labelled('Hide usernames in lists and search');
    await k.tabTo(hide, 'Hide usernames');
    // Disabled while it saves, the check box takes the focus back once the save is drawn.
    await page.keyboard.press('Space');
    await expect.poll(() => hide.isChecked()).toBe(true);
    await expect.poll(() => k.focused(hide)).toBe(true);
    await k.focusSeen('saving the check box');

    const restore = k.button('Restore encrypted backup');
    const dialog = page.getByRole('dialog', { name: 'Restore encrypted backup' });
    await k.tabTo(restore, 'Restore backup');
    await k.press('Enter', 'opening the restore dialog');
    expect(await dialog.count()).toBe(1);
    await k.app.screenshot('keyboard-restore-dialog');
    await k.press('Tab', 'moving in the dialog');
    await k.press('Escape', 'closing the restore dialog');
    expect(await dialog.count()).toBe(0);
    expect(await k.focused(restore)).toBe(true);

    await k.tabTo(k.button('Back to vault'), 'Back to vault', true);
    await k.press('Enter', 'going back to the vault');
    await expect.poll(() => page.locator('.settings-page').count()).toBe(0);
    await expect.poll(() => k.focused(paneDetails())).toBe(true);
    expect(await paneHeading().textContent()).toBe('Deploy key');
    expect(k.pointer).toEqual([]);
  });

  it('enters and leaves focus mode, and searches each scope of the quick search', async () => {
    const toggle = k.button('Enter focus mode');
    await k.tabTo(toggle, 'Enter focus mode', true);
    await k.press('Enter', 'entering focus mode');
    expect(await k.focused(k.button('Exit focus mode'))).toBe(true);
    expect(await page.locator('#password-navigation').isVisible()).toBe(false);
    await k.press('Tab', 'tabbing past the hidden rail');
    await k.press('Shift+Tab', 'back to the toggle');
    expect(await k.focused(k.button('Exit focus mode'))).toBe(true);
    await k.press('Enter', 'leaving focus mode');
    expect(await k.focused(k.button('Enter focus mode'))).toBe(true);
    await k.press('Control+Alt+Shift+F', 'focus mode by its shortcut');
    expect(await page.locator('#password-navigation').isVisible()).toBe(false);
    await k.press('Control+Alt+Shift+F', 'leaving it by its shortcut');
    expect(await page.locator('#password-navigation').isVisible()).toBe(true);

    await k.press('Control+k', 'Ctrl+K');
    const input = page.getByRole('combobox', { name: 'Search passwords' });
    await expect.poll(() => k.focused(input)).toBe(true);
    const results = () => page.getByRole('listbox', { name: 'Matching entries' }).getByRole('option').allTextContents();
    const scope = (name: string) => page.getByRole('group', { name: 'Search scope' }).getByRole('button', { name });
    await k.tabTo(scope('Bookmarks'), 'the Bookmarks scope');
    await k.press('Enter', 'choosing Bookmarks');
    expect(await scope('Bookmarks').getAttribute('aria-pressed')).toBe('true');
    expect(await k.focused(input)).toBe(true);
    expect(await results()).toEqual([expect.stringContaining('News')]);
    await k.tabTo(scope('Trash'), 'the Trash scope');
    await k.press('Space', 'choosing Trash');
    expect(await page.locator('.search-empty').textContent()).toContain('Trash is empty');
    await k.tabTo(scope('All items'), 'the All items scope', true);
    await k.press('Enter', 'choosing All items');
    await page.keyboard.type('forum');
    await k.press('Enter', 'opening Forum');
    await expect.poll(() => k.focused(paneDetails())).toBe(true);
    expect(await paneHeading().textContent()).toBe('Forum');
    expect(k.pointer).toEqual([]);
  });

  it('after a permanent deletion, gives the focus to the row that took the deleted one’s place', async () => {
    // Binned from the pane, an entry stays open there: its name keeps the focus.
    for (const title of ['Mail', 'News', 'Forum']) {
      await k.rowTo(k.button(`Open ${title}`), `the ${title} row`, true);
      await k.press('Enter', `opening ${title}`);
      await k.tabTo(k.button('Move to Trash'), 'Move to Trash');
      await page.keyboard.press('Enter');
      await expect.poll(() => k.button('Restore item').count()).toBe(1);
      await k.settled();
      await k.focusSeen(`binning ${title}`);
      expect(await paneHeading().textContent()).toBe(title);
      expect(await k.focused(paneDetails())).toBe(true);
    }
    await k.tabTo(k.button('Trash'), 'the Trash category', true);
    await k.press('Enter', 'choosing Trash');
    expect(await titles(page)).toEqual(['News', 'Mail', 'Forum']);

    const dialog = page.getByRole('dialog', { name: 'Delete permanently?' });
    // The middle row's place goes to the next row, the last row's to the one before.
    for (const [title, successor] of [
      ['Mail', 'Forum'],
      ['Forum', 'News'],
    ]) {
      await k.rowTo(k.button(`Open ${title}`), `the ${title} row`);
      await k.press('Enter', `opening ${title}`);
      await k.tabTo(k.button('Delete permanently'), 'Delete permanently');
      await k.press('Enter', 'opening the dialog');
      await k.tabTo(dialog.getByRole('button', { name: 'Delete permanently' }), 'the confirming button');
      await page.keyboard.press('Enter');
      await expect.poll(() => dialog.count()).toBe(0);
      await expect.poll(() => k.focused(k.button(`Open ${successor}`))).toBe(true);
      await k.focusSeen(`deleting ${title}`);
    }
    expect(await titles(page)).toEqual(['News']);
    expect(k.pointer).toEqual([]);
  });
});
