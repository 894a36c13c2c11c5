import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { newEntryDraft, type VaultEntry } from '../vault/index.ts';
import { openApp, type AppSession } from './harness.ts';
import { submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, storeRecord } from './vault-records.ts';

function entry(title: string, change: Partial<VaultEntry> = {}, kind: string | null = null): VaultEntry {
  const draft = newEntryDraft(kind).entry;
  // Members a version-5 document requires of every entry.
  return { ...draft, archived: false, fields: draft.fields ?? {}, passwordHistory: [], title, ...change };
}

const vault = [
  entry('Visa', {}, 'card'),
  entry('GitHub', { username: 'ada', website: 'https://github.com' }),
  entry('Bank', { website: 'https://bank.example', favorite: true }),
  entry('Old mail', { archived: true }),
  entry('Binned', { deleted: true }),
];

const dialog = (page: Page) => page.locator('dialog.search-cover');
const input = (page: Page) => page.getByRole('combobox', { name: 'Search passwords' });

/** The titles shown, the count, the pressed scope and the result the input names. */
async function searchState(page: Page) {
  return page.evaluate(() => {
    const combobox = document.querySelector('[role="combobox"]');
    const active = combobox?.getAttribute('aria-activedescendant');
    return {
      titles: [...document.querySelectorAll('[role="option"] .search-result-text > span:first-child')].map((s) => s.textContent),
      count: document.querySelector('.search-count')?.textContent,
      scope: document.querySelector('.search-scopes [aria-pressed="true"]')?.textContent,
      active: active ? document.getElementById(active)?.querySelector('.search-result-text > span')?.textContent : null,
      selected: document.querySelector('[role="option"][aria-selected="true"]')?.id === active,
    };
  });
}

describe('quick search', () => {
  let app: AppSession;
  const button = (name: string) => app.page.getByRole('button', { name, exact: true });
  const heading = () => app.page.locator('.vault-list-heading h1').textContent();
  const paneOpen = async () => [await app.page.locator('#password-entry-pane').isVisible(), await app.page.locator('.details-toggle').getAttribute('aria-label')];

  beforeAll(async () => {
    app = await openApp();
    await welcomeShown(app.page, texts.firstRun);
    await storeRecord(app.page, await sealedRecord('light', {}, vault));
    await app.page.reload();
    await submitWelcome(app.page, passphrase);
    await workspaceShown(app.page);
  });

  afterAll(async () => {
    await app?.close();
  });

  it('works by keyboard alone: arrows wrap, Escape gives the focus back, Enter opens the entry', async () => {
    await button('Bookmarks').focus();
    await app.page.keyboard.press('Control+K');
    await dialog(app.page).waitFor();
    expect(await input(app.page).evaluate((element) => element === document.activeElement)).toBe(true);

    await app.page.keyboard.type('a');
    const typed = await searchState(app.page);
    await app.page.keyboard.press('ArrowDown');
    const down = (await searchState(app.page)).active;
    await app.page.keyboard.press('ArrowUp');
    await app.page.keyboard.press('ArrowUp');
    const wrapped = (await searchState(app.page)).active;
    await app.screenshot('quick-search-results');
    expect([typed, down, wrapped]).toEqual([
      { titles: ['Bank', 'GitHub', 'Visa'], count: '3 results', scope: 'All items', active: 'Bank', selected: true },
      'GitHub',
      'Visa',
    ]);

    await app.page.keyboard.press('Escape');
    await dialog(app.page).waitFor({ state: 'detached' });
    expect(await button('Bookmarks').evaluate((element) => element === document.activeElement)).toBe(true);

    await app.page.keyboard.press('Control+K');
    await app.page.keyboard.type('GIT');
    await app.page.keyboard.press('Enter');
    await dialog(app.page).waitFor({ state: 'detached' });
    expect([await heading(), await paneOpen()]).toEqual(['All items', [true, 'Hide right sidebar']]);
  });

  it('counts the results of each scope and opens an entry in its own category', async () => {
    await app.page.keyboard.press('Control+K');
    const seen = [];
    for (const scope of ['Bookmarks', 'Archive', 'Trash']) {
      await dialog(app.page).getByRole('button', { name: scope }).click();
      seen.push(await searchState(app.page));
    }
    await app.page.keyboard.type('nothing like it');
    const empty = await app.page.locator('.search-empty p').allTextContents();
    await app.page.keyboard.press('Control+A');
    await app.page.keyboard.press('Backspace');
    await app.page.keyboard.press('Enter');
    await dialog(app.page).waitFor({ state: 'detached' });
    expect([seen, empty, await heading(), await button('Trash').getAttribute('aria-pressed')]).toEqual([
      [
        { titles: ['Bank'], count: '1 result', scope: 'Bookmarks', active: 'Bank', selected: true },
        { titles: ['Old mail'], count: '1 result', scope: 'Archive', active: 'Old mail', selected: true },
        { titles: ['Binned'], count: '1 result', scope: 'Trash', active: 'Binned', selected: true },
      ],
      ['No matching entries', 'Try another name, username or website.'],
      'Trash',
      'true',
    ]);
  });

  const closings: [string, () => Promise<void>][] = [
    ['Escape', () => app.page.keyboard.press('Escape')],
    ['the close button', () => dialog(app.page).getByRole('button', { name: 'Close search' }).click()],
    ['a click on the dimmed area', () => app.page.mouse.click(600, 40)],
    ['the platform cancel', () => dialog(app.page).evaluate((element) => void element.dispatchEvent(new Event('cancel', { cancelable: true })))],
    ['a chosen result', () => app.page.keyboard.press('Enter')],
    ['Ctrl+K', () => app.page.keyboard.press('Control+K')],
  ];

  it.each(closings)('leaves the shortcuts working after closing by %s', async (_, closeIt) => {
    await button('Search vault').click();
    await dialog(app.page).waitFor();
    await closeIt();
    await dialog(app.page).waitFor({ state: 'detached' });
    await app.page.keyboard.press('Control+,');
    await app.page.locator('.settings-page').waitFor();
    await button('Back to vault').click();
  });

  it('shows why it cannot open an entry while a new draft is open, and stays open', async () => {
    await app.page.keyboard.press('Control+N');
    await app.page.keyboard.press('Control+K');
    await app.page.keyboard.press('Enter');
    const alert = dialog(app.page).getByRole('alert');
    await alert.waitFor();
    expect([await alert.textContent(), await alert.getAttribute('class'), await dialog(app.page).isVisible()]).toEqual([
      'Save or cancel your edit before opening another item.',
      'search-error',
      true,
    ]);
    await app.screenshot('quick-search-refused');
    await app.page.keyboard.press('ArrowDown');
    await app.page.keyboard.type('b');
    expect(await alert.count()).toBe(0);
  });
});
