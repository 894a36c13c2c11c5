import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { newEntryDraft, type VaultEntry } from '../vault/index.ts';
import type { AppSession } from './harness.ts';
import { openStoredVault } from './steps.ts';
import { sealedRecord } from './vault-records.ts';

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
    app = await openStoredVault(await sealedRecord('light', {}, vault));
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

describe('quick search over 10,000 entries', () => {
  let app: AppSession;
  const many = Array.from({ length: 10_000 }, (_, i) => entry(`Item ${i}`, { username: `user${i}` }));

  beforeAll(async () => {
    app = await openStoredVault(await sealedRecord('light', {}, many));
    await app.page.keyboard.press('Control+K');
    await dialog(app.page).waitFor();
  });

  afterAll(async () => {
    await app?.close();
  });

  /** Lets the scroll event and the render after it happen. */
  const nextFrames = () => app.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

  /** Whether the drawn rows cover the list's visible area, and how many are drawn. */
  const coverage = () =>
    app.page.evaluate(() => {
      const list = document.getElementById('vault-search-results')!;
      const box = list.getBoundingClientRect();
      const probes = [0.1, 0.5, 0.9].map((at) => document.elementFromPoint(box.left + box.width / 2, box.top + box.height * at));
      return {
        covered: probes.every((probe) => probe?.closest('[role="option"]') !== null),
        drawn: list.querySelectorAll('[role="option"]').length,
      };
    });

  it('draws only the rows in view, wherever the list is scrolled', async () => {
    const seen = [await coverage()];
    for (const fraction of [0.37, 1]) {
      await app.page.evaluate((at) => {
        const list = document.getElementById('vault-search-results')!;
        list.scrollTop = (list.scrollHeight - list.clientHeight) * at;
      }, fraction);
      await nextFrames();
      seen.push(await coverage());
    }
    expect(seen.map((s) => s.covered)).toEqual([true, true, true]);
    expect(Math.max(...seen.map((s) => s.drawn))).toBeLessThan(60);
    expect(await app.page.locator('.search-count').textContent()).toBe('10000 results');
  });

  it('wraps from the first result to the last and scrolls it into view', async () => {
    await input(app.page).fill('item');
    await app.page.keyboard.press('ArrowUp');
    await nextFrames();
    const shown = await app.page.evaluate(() => {
      const list = document.getElementById('vault-search-results')!.getBoundingClientRect();
      const id = document.querySelector('[role="combobox"]')?.getAttribute('aria-activedescendant');
      const option = id ? document.getElementById(id) : null;
      const box = option?.getBoundingClientRect();
      return { id, title: option?.querySelector('.search-result-text > span')?.textContent, inside: !!box && box.top >= list.top && box.bottom <= list.bottom };
    });
    expect(shown).toEqual({ id: 'vault-result-9999', title: 'Item 9999', inside: true });
    await app.screenshot('quick-search-last-of-many');
  });
});
