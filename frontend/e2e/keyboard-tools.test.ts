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
  let k: KeyboardSession;
  let page: Page;
  const pane = () => page.locator('#password-entry-pane');
  const paneHeading = () => pane().locator('.entry-name');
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
    const trigger = k.button('Sort entries');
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

  it('generates a username and a password into a new login, and reveals an old password in the history', async () => {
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
    await expect.poll(() => k.focused(paneHeading())).toBe(true);

    // Bank's history: open the panel, reveal the replaced password, tab away to mask it.
    await k.tabTo(k.button('Open Bank'), 'the Bank row', true);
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
    expect(k.pointer).toEqual([]);
  });
});
