import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { AppSession } from './harness.ts';
import { openStoredVault, withClipboard } from './steps.ts';
import { sealedRecord, vaultEntry } from './vault-records.ts';
import type { Page } from 'playwright-core';
import type { SecurityPreferences, VaultEntry } from '../vault/index.ts';

const month = (m: number, year = 2024) => `${year}-${String(m).padStart(2, '0')}-01T00:00:00.000Z`;

// Seven active entries of every kind, with creation and change times that tell the orders apart.
const fixture: VaultEntry[] = [
  vaultEntry({
    title: 'Mail',
    username: 'alice@example.com',
    password: 'mail-secret',
    website: 'https://mail.example.com',
    notes: 'nebula',
    created: month(1),
    updated: month(6, 2025),
  }),
  vaultEntry({ title: 'Bank', password: 'bank-secret', website: 'https://bank.example', favorite: true, created: month(2), updated: month(4, 2025) }),
  vaultEntry({ title: 'Forum', username: 'forum-user', created: month(3), updated: month(1, 2025) }),
  vaultEntry({ title: 'Visa', kind: 'card', fields: { number: '4111' }, created: month(4), updated: month(5, 2025) }),
  vaultEntry({ title: 'Passport', kind: 'identity', created: month(5), updated: month(1, 2025) }),
  vaultEntry({ title: 'Server key', kind: 'ssh', created: month(6), updated: month(1, 2025) }),
  vaultEntry({ title: 'Recipes', kind: 'note', notes: 'flour', created: month(7), updated: month(1, 2025) }),
  vaultEntry({ title: 'Old mail', username: 'old@example.com', archived: true }),
  vaultEntry({ title: 'Expired card', kind: 'card', deleted: true, archived: true }),
];

async function openVault(security: Partial<SecurityPreferences>, entries: VaultEntry[]): Promise<AppSession> {
  return openStoredVault(await sealedRecord('light', security, entries), { beforeLoad: withClipboard });
}

/** Each row's title and second line, in list order. */
const rows = (page: Page) =>
  page.locator('.item-row').evaluateAll((found) =>
    found.map((row) => [row.querySelector('.item-name')?.textContent, row.querySelector('.item-detail')?.textContent]),
  );
const titles = async (page: Page) => (await rows(page)).map(([title]) => title);
const count = (page: Page) => page.locator('.vault-list-heading .muted').textContent();
const rail = (page: Page, name: string) => page.locator('.rail-tools').getByRole('button', { name, exact: true });

describe('the list column with entries of every kind', () => {
  let app: AppSession;
  let page: Page;
  const search = () => page.getByRole('searchbox', { name: 'Search vault' });

  beforeAll(async () => {
    app = await openVault({}, fixture);
    page = app.page;
  });

  afterAll(async () => {
    await app?.close();
  });

  // Each case starts from "All items" with an empty search, whatever the case before left.
  beforeEach(async () => {
    await rail(page, 'All items').click();
  });

  it('shows each category with its count and the second lines of the kinds', async () => {
    const views: [string, (string | undefined)[][]][] = [
      [
        'All items',
        [
          ['Bank', 'https://bank.example'],
          ['Forum', 'forum-user'],
          ['Mail', 'alice@example.com'],
          ['Passport', 'Identity'],
          ['Recipes', 'Secure note'],
          ['Server key', 'SSH key'],
          ['Visa', 'Card'],
        ],
      ],
      ['Bookmarks', [['Bank', 'https://bank.example']]],
      ['Logins', [['Bank', 'https://bank.example'], ['Forum', 'forum-user'], ['Mail', 'alice@example.com']]],
      ['Cards', [['Visa', 'Card']]],
      ['Identities', [['Passport', 'Identity']]],
      ['SSH keys', [['Server key', 'SSH key']]],
      ['Archive', [['Old mail', 'old@example.com']]],
      ['Trash', [['Expired card', 'Card']]],
    ];
    for (const [view, expected] of views) {
      await rail(page, view).click();
      await expect.poll(() => page.locator('.vault-list-heading h1').textContent()).toBe(view);
      expect([view, await rows(page), await count(page)]).toEqual([view, expected, String(expected.length)]);
    }
    await rail(page, 'All items').click();
    await app.screenshot('list-all-items');
  });

  it('marks rows for the assistive technology and bookmarks', async () => {
    const grid = page.getByRole('region', { name: 'Vault items' }).getByRole('treegrid', { name: 'Vault items' });
    expect(await grid.getAttribute('aria-rowcount')).toBe('7');
    const items = await grid.getByRole('row').evaluateAll((found) =>
      found.map((item) => [item.getAttribute('aria-posinset'), item.getAttribute('aria-setsize'), item.getAttribute('aria-rowindex')]),
    );
    expect(items).toEqual(Array.from({ length: 7 }, (_, i) => [String(i + 1), '7', String(i + 1)]));
    // Kind icon, bookmark and chevron; without a bookmark only two.
    const icons = (name: string) => page.getByRole('button', { name }).locator('svg').count();
    expect([await icons('Open Bank'), await icons('Open Forum')]).toEqual([3, 2]);
  });

  it('offers an add button in the table-kind views only', async () => {
    for (const [view, name] of [
      ['Cards', 'New card'],
      ['Identities', 'New identity'],
      ['SSH keys', 'New SSH key'],
      ['Logins', null],
      ['All items', null],
    ] as const) {
      await rail(page, view).click();
      const add = page.locator('.vault-list-heading').getByRole('button', { name: /^New / });
      expect([view, (await add.count()) === 0 ? null : await add.getAttribute('aria-label')]).toEqual([view, name]);
    }
  });

  it('searches names, usernames and websites as typed, but not notes', async () => {
    await rail(page, 'All items').click();
    for (const [text, expected] of [
      ['MAIL', ['Mail']],
      ['forum-USER', ['Forum']],
      ['bank.example', ['Bank']],
      ['e', ['Bank', 'Forum', 'Mail', 'Recipes', 'Server key']],
    ] as const) {
      await search().fill(text);
      await expect.poll(() => titles(page)).toEqual(expected);
    }
    await search().fill('nebula');
    const empty = page.locator('.item-list .empty');
    await empty.waitFor();
    expect(await empty.locator('h2, p, button').allTextContents()).toEqual(['No matching items', 'Try another name or username.', 'Add an item']);
    expect(await count(page)).toBe('0');
    await page.getByRole('button', { name: 'Clear search vault' }).click();
    expect([await search().inputValue(), await search().evaluate((input) => input === document.activeElement)]).toEqual(['', true]);
    await search().fill('flour');
    await search().press('Escape');
    await expect.poll(() => titles(page)).toHaveLength(7);
  });

  it('sorts by every order through the menu by keyboard', async () => {
    const orders: [string, string[]][] = [
      ['Name, Z–A', ['Visa', 'Server key', 'Recipes', 'Passport', 'Mail', 'Forum', 'Bank']],
      ['Last modified', ['Mail', 'Visa', 'Bank', 'Forum', 'Passport', 'Recipes', 'Server key']],
      ['Newest created', ['Recipes', 'Server key', 'Passport', 'Visa', 'Forum', 'Bank', 'Mail']],
      ['Oldest created', ['Mail', 'Bank', 'Forum', 'Visa', 'Passport', 'Server key', 'Recipes']],
      ['Name, A–Z', ['Bank', 'Forum', 'Mail', 'Passport', 'Recipes', 'Server key', 'Visa']],
    ];
    const trigger = page.locator('.sort-trigger');
    for (const [label, expected] of orders) {
      await trigger.focus();
      await page.keyboard.press('ArrowDown');
      // The menu opens on the current order; the next one is one step down, wrapping.
      await page.keyboard.press('ArrowDown');
      expect(await page.evaluate(() => document.activeElement?.textContent?.trim())).toBe(label);
      await page.keyboard.press('Enter');
      await expect.poll(() => titles(page)).toEqual(expected);
      expect([(await trigger.textContent())?.trim(), await trigger.evaluate((t) => t === document.activeElement)]).toEqual([label, true]);
      expect(await page.locator('.sort-menu').count()).toBe(0);
    }
  });

  it('sorts by every order through the menu by pointer', async () => {
    for (const [label, first] of [
      ['Oldest created', 'Mail'],
      ['Newest created', 'Recipes'],
      ['Last modified', 'Mail'],
      ['Name, Z–A', 'Visa'],
      ['Name, A–Z', 'Bank'],
    ]) {
      await page.getByRole('button', { name: 'Sort entries' }).click();
      const item = page.getByRole('menuitemradio', { name: label });
      await item.click();
      await expect.poll(async () => (await titles(page))[0]).toBe(first);
      await page.getByRole('button', { name: 'Sort entries' }).click();
      expect((await page.getByRole('menuitemradio', { checked: true }).textContent())?.trim()).toBe(label);
      if (label === 'Name, A–Z') await app.screenshot('list-sort-menu');
      await page.mouse.click(5, 700);
      expect(await page.locator('.sort-menu').count()).toBe(0);
    }
  });

  it('copies a login username and password from its row', async () => {
    // The copy buttons show while the row is hovered.
    await page.getByRole('button', { name: 'Open Mail' }).hover();
    await app.screenshot('list-row-copy-buttons');
    const rowTops = () => page.locator('.item-row').evaluateAll((found) => found.map((row) => row.getBoundingClientRect().top));
    const before = await rowTops();
    await page.getByRole('button', { name: 'Copy username for Mail' }).click();
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe('alice@example.com');
    expect(await page.locator('.feedback[role="status"]').textContent()).toMatch(/^Username copied\. /);
    // The notice floats over the column: no row moves for it.
    expect(await rowTops()).toEqual(before);
    await app.screenshot('list-copy-notice');
    await page.getByRole('button', { name: 'Copy password for Mail' }).click();
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe('mail-secret');
    expect(await page.locator('.feedback[role="status"]').textContent()).toMatch(/^Password copied\. /);
    const disabled = async (name: string) => page.getByRole('button', { name }).isDisabled();
    expect(await Promise.all(['Copy username for Bank', 'Copy password for Forum', 'Copy password for Bank'].map(disabled))).toEqual([
      true,
      true,
      false,
    ]);
    expect(await page.getByRole('button', { name: /Copy .* for (Visa|Recipes)/ }).count()).toBe(0);
    // Rows that are not logins have nothing to copy, hovered or not: only their open button is there.
    await page.getByRole('button', { name: 'Open Visa' }).hover();
    expect(await page.locator('.item-row', { has: page.getByRole('button', { name: 'Open Visa' }) }).getByRole('button').count()).toBe(1);
  });

  it('opens a row in the pane and marks it', async () => {
    await page.getByRole('button', { name: 'Open Forum' }).click();
    await expect.poll(() => page.locator('.item-row.selected .item-name').textContent()).toBe('Forum');
  });
});

describe('the list column with usernames hidden, and its empty states', () => {
  let app: AppSession;
  let page: Page;

  beforeAll(async () => {
    app = await openVault({ hideUsernames: true }, [
      vaultEntry({ title: 'Mail', username: 'alice', website: 'https://mail.example.com' }),
      vaultEntry({ title: 'Chat', username: 'bob' }),
    ]);
    page = app.page;
  });

  afterAll(async () => {
    await app?.close();
  });

  it('shows the website or the kind instead of the username, and still finds the username', async () => {
    expect(await rows(page)).toEqual([
      ['Chat', 'Login'],
      ['Mail', 'https://mail.example.com'],
    ]);
    await page.getByRole('searchbox', { name: 'Search vault' }).fill('ALICE');
    await expect.poll(() => titles(page)).toEqual(['Mail']);
  });

  it('shows the empty state of each category', async () => {
    const empty = page.locator('.item-list .empty');
    for (const [view, heading, text, add] of [
      ['Trash', 'Trash is empty', 'Deleted items stay here until you remove them.', false],
      ['Archive', 'Archive is empty', 'Archived entries stay saved here until you need them.', false],
      ['Cards', 'Your vault is ready', 'Add a card to get started.', true],
      ['SSH keys', 'Your vault is ready', 'Add an SSH key to get started.', true],
      ['Bookmarks', 'Your vault is ready', 'Add an entry to get started.', true],
    ] as const) {
      await rail(page, view).click();
      await empty.waitFor();
      expect([
        view,
        await empty.locator('h2').textContent(),
        await empty.locator('p').textContent(),
        await empty.getByRole('button', { name: 'Add an item' }).count(),
        await count(page),
      ]).toEqual([view, heading, text, add ? 1 : 0, '0']);
    }
    await app.screenshot('list-empty-bookmarks');
  });
});

describe('a long list', () => {
  const total = 2000;
  let app: AppSession;
  let page: Page;
  const list = () => page.locator('.item-list');
  const drawn = () =>
    page.locator('.item-row').evaluateAll((found) => found.map((row) => Number(row.getAttribute('aria-posinset'))));

  beforeAll(async () => {
    const entries = Array.from({ length: total }, (_, i) =>
      vaultEntry({ title: `Account ${String(i).padStart(4, '0')}`, username: `user${i}`, password: `pw${i}` }),
    );
    app = await openVault({}, entries);
    page = app.page;
  });

  afterAll(async () => {
    await app?.close();
  });

  it('keeps only the rows near the screen in the document, each with its place in the whole list', async () => {
    const first = await drawn();
    expect(first[0]).toBe(1);
    expect(first.length).toBeLessThan(60);
    expect(await page.locator('.item-row').first().getAttribute('aria-setsize')).toBe(String(total));
    const height = await page.locator('.item-row').first().evaluate((row) => row.getBoundingClientRect().height);
    expect(height).toBeGreaterThanOrEqual(48);
    await list().evaluate((element, top) => (element.scrollTop = top), 1000 * height);
    await expect.poll(async () => (await drawn()).includes(1001)).toBe(true);
    const middle = await drawn();
    // The first row is the list's Tab stop, so it stays, with its neighbour.
    expect([middle.length < 60, middle.filter((n) => n < 900)]).toEqual([true, [1, 2]]);
    expect(await page.getByRole('button', { name: 'Open Account 1000' }).isVisible()).toBe(true);
  });

  it('stays where it was scrolled when a save replaces the vault', async () => {
    const before = await list().evaluate((element) => element.scrollTop);
    expect(before).toBeGreaterThan(0);
    await rail(page, 'Toggle theme').click();
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    expect(await list().evaluate((element) => element.scrollTop)).toBe(before);
    expect((await drawn()).includes(1001)).toBe(true);
  });

  const focusedName = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.tagName);
  const inView = (name: string) =>
    page.getByRole('button', { name, exact: true }).evaluate((button) => {
      const list = button.closest('.item-list')!.getBoundingClientRect();
      const row = button.getBoundingClientRect();
      return row.top >= list.top && row.bottom <= list.bottom;
    });

  it('is one Tab stop, kept with its neighbours while scrolled away', async () => {
    await page.getByRole('button', { name: 'Open Account 1000' }).focus();
    await list().evaluate((element) => (element.scrollTop = 0));
    await expect.poll(async () => (await drawn()).includes(1)).toBe(true);
    expect((await drawn()).filter((n) => n > 100)).toEqual([1000, 1001, 1002]);
    // Tab leaves the list at once (no copy buttons, no other rows on the way); Shift+Tab comes back to the same row.
    await page.keyboard.press('Tab');
    expect(await focusedName()).not.toMatch(/^(Open|Copy) /);
    await page.keyboard.press('Shift+Tab');
    expect(await focusedName()).toBe('Open Account 1000');
    expect(await page.locator('#main .item-open[tabindex="0"]').count()).toBe(1);
  });

  it('moves between rows with the arrow, page, Home and End keys, and to the copy buttons with Right', async () => {
    const page10 = await list().evaluate((element) => Math.floor(element.clientHeight / element.querySelector('.item-row')!.getBoundingClientRect().height));
    const steps: [string, string][] = [
      ['ArrowRight', 'Copy username for Account 1000'],
      ['ArrowRight', 'Copy password for Account 1000'],
      ['ArrowRight', 'Copy password for Account 1000'],
      ['ArrowLeft', 'Copy username for Account 1000'],
      ['ArrowLeft', 'Open Account 1000'],
      ['ArrowDown', 'Open Account 1001'],
      ['ArrowUp', 'Open Account 1000'],
      ['ArrowUp', 'Open Account 0999'],
      ['PageDown', `Open Account ${String(999 + page10 - 1).padStart(4, '0')}`],
      ['PageUp', 'Open Account 0999'],
      ['End', 'Open Account 1999'],
      ['ArrowDown', 'Open Account 1999'],
      ['Home', 'Open Account 0000'],
      ['ArrowUp', 'Open Account 0000'],
    ];
    for (const [key, name] of steps) {
      await page.keyboard.press(key);
      expect([key, await focusedName()]).toEqual([key, name]);
      if (name.startsWith('Open ')) expect([key, await inView(name)]).toEqual([key, true]);
    }
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.item-row.selected .item-name').textContent()).toBe('Account 0001');
  });

  it('goes from the search field into the list with Down, and opens the first match with Enter', async () => {
    const search = page.getByRole('searchbox', { name: 'Search vault' });
    await search.fill('Account 004');
    await search.press('ArrowDown');
    expect(await focusedName()).toBe('Open Account 0040');
    await page.keyboard.press('ArrowDown');
    expect(await focusedName()).toBe('Open Account 0041');
    await search.fill('user1234');
    await search.press('Enter');
    await expect.poll(() => page.locator('.item-row.selected .item-name').textContent()).toBe('Account 1234');
    expect(await page.locator('#password-entry-pane .entry-name').textContent()).toBe('Account 1234');
    expect(await focusedName()).toBe('Search vault');
  });

});
