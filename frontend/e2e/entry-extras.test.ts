import { execFileSync } from 'node:child_process';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { AppSession } from './harness.ts';
import { openNewVault } from './steps.ts';
import { storedRecords } from './vault-records.ts';

const mask = '••••••••••••••••';
// The RFC 6238 test seed for SHA-1, as an authenticator app would show it.
const seed = 'gezd gnbv gy3t qojq gezd gnbv gy3t qojq';
const start = 1_767_225_605; // 2026-01-01T00:00:05Z: 25 seconds left in its period.

/** The code oathtool works out for the key at that time, as an independent check. */
function oathtool(key: string, seconds: number, options: string[] = ['--totp']): string {
  return execFileSync('oathtool', [...options, '-b', `--now=@${seconds}`, key.replace(/ /g, '')], { encoding: 'utf8' }).trim();
}

const grouped = (code: string) => `${code.slice(0, Math.ceil(code.length / 2))} ${code.slice(Math.ceil(code.length / 2))}`;

describe('one-time codes, custom fields and tags', () => {
  let app: AppSession;
  let page: Page;

  const pane = () => page.locator('#password-entry-pane');
  const inPane = (role: 'button' | 'heading' | 'group' | 'alert', name: string) => pane().getByRole(role, { name, exact: true });
  const field = (label: string) => pane().getByLabel(label, { exact: true });
  const listSearch = () => page.getByRole('searchbox', { name: 'Search vault' });
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
  const status = () => page.getByRole('status').textContent();
  const codeRow = () => inPane('group', 'One-time code');
  const shownCode = () => codeRow().locator('[data-kelvo-code]').textContent();
  const spokenLeft = async () => {
    const id = await codeRow().getAttribute('aria-describedby');
    return page.locator(`[id="${id}"]`).textContent();
  };
  const edit = async () => {
    await inPane('button', 'Edit item').click();
    await inPane('heading', 'Edit item').waitFor();
  };
  const save = async () => {
    await inPane('button', 'Save item').click();
    await pane().locator('.entry-details').waitFor();
  };
  const newLogin = async (title: string) => {
    await page.getByRole('button', { name: 'New entry', exact: true }).click();
    await field('Name').fill(title);
  };

  beforeAll(async () => {
    app = await openNewVault();
    page = app.page;
    await page.clock.setFixedTime(start * 1000);
  });

  afterAll(async () => {
    await app?.close();
  });

  it('shows the code of a base32 key in two groups with its seconds, copies it, and moves on at the period', async () => {
    await newLogin('Harbor Savings');
    await field('Authenticator key').fill(seed);
    expect(await field('Authenticator key').getAttribute('type')).toBe('password');
    await save();

    const code = oathtool(seed, start);
    await expect.poll(shownCode).toBe(grouped(code));
    expect(await codeRow().textContent()).toContain('25 s');
    expect(await spokenLeft()).toBe('25 seconds left');
    // The key itself is never shown in the details.
    expect((await pane().textContent())?.toUpperCase()).not.toContain('GEZDGNBV');

    await inPane('button', 'Copy one-time code').click();
    await expect.poll(clipboard).toBe(code);
    expect(await status()).toMatch(/^One-time code copied\./);

    await page.clock.setFixedTime((start + 25) * 1000);
    await expect.poll(shownCode).toBe(grouped(oathtool(seed, start + 25)));
    await expect.poll(spokenLeft).toBe('30 seconds left');

    // The first key raised the vault to version 6, keeping the record before it once.
    expect(Object.keys(await storedRecords(page)).sort()).toEqual(['before-fields-and-tags', 'current']);
  });

  it('takes an otpauth URI with its algorithm, digits and period', async () => {
    const uri = `otpauth://totp/Harbor:m.okafor?secret=${seed.replace(/ /g, '').toUpperCase()}&issuer=Harbor&algorithm=SHA256&digits=8&period=60`;
    await edit();
    await field('Authenticator key').fill(uri);
    await save();
    const code = oathtool(seed, start + 25, ['--totp=sha256', '--digits=8', '--time-step-size=60s']);
    await expect.poll(shownCode).toBe(grouped(code));
    expect(code).toHaveLength(8);
  });

  it('refuses a key that does not parse, in the pane and naming the key, and saves nothing', async () => {
    const before = await storedRecords(page);
    await edit();
    await field('Authenticator key').fill('this is not a key');
    await inPane('button', 'Save item').click();
    await expect.poll(() => pane().getByRole('alert').textContent()).toContain('Check the authenticator key');
    expect(await inPane('heading', 'Edit item').count()).toBe(1);
    expect(await storedRecords(page)).toEqual(before);
    await inPane('button', 'Cancel').click();
    await page.getByRole('alertdialog', { name: 'Discard changes?' }).getByRole('button', { name: 'Discard' }).click();
    await pane().locator('.entry-details').waitFor();
  });

  it('masks a hidden field, reveals it, masks it again on focus loss and while an action runs, and copies it', async () => {
    await edit();
    await inPane('button', 'Add field').click();
    await field('Field name').fill('Telephone PIN');
    await field('Field type').selectOption('hidden');
    await field('Field value').fill('4821');
    expect(await field('Field value').getAttribute('type')).toBe('password');
    await inPane('button', 'Add field').click();
    await field('Field name').nth(1).fill('Customer number');
    await field('Field value').nth(1).fill('0042-7781');
    await save();

    const row = pane().locator('[data-custom-field="0"]');
    expect(await row.textContent()).toContain(mask);
    expect(await pane().locator('[data-custom-field="1"]').textContent()).toContain('0042-7781');

    await inPane('button', 'Reveal telephone PIN').click();
    expect(await row.textContent()).toContain('4821');
    await app.screenshot('entry-extras-details');
    await app.dispatchShellEvent('kelvo-focus-lost');
    await expect.poll(() => row.textContent()).toContain(mask);

    await inPane('button', 'Reveal telephone PIN').click();
    await inPane('button', 'Add bookmark').click();
    await expect.poll(() => row.textContent()).toContain(mask);

    await inPane('button', 'Copy telephone PIN').click();
    await expect.poll(clipboard).toBe('4821');
    expect(await status()).toMatch(/^Telephone PIN copied\./);

    // Text fields are searched by the list; hidden ones never.
    const search = listSearch();
    await search.fill('0042-7781');
    expect(await page.getByRole('button', { name: 'Open Harbor Savings' }).count()).toBe(1);
    await search.fill('4821');
    expect(await page.getByRole('button', { name: 'Open Harbor Savings' }).count()).toBe(0);
    await search.fill('');
  });

  it('keeps tags as chips and lists them with counts; a tag shows its view', async () => {
    await pane().locator('.entry-details').waitFor();
    await edit();
    const tags = pane().getByRole('textbox', { name: 'Tags', exact: true });
    await tags.fill('Finance, family,');
    await tags.fill('FAMILY');
    await tags.press('Enter');
    expect(await pane().locator('.tag-chip > span').allTextContents()).toEqual(['Finance', 'family']);
    await save();
    expect(await pane().locator('.tag-chip > span').allTextContents()).toEqual(['Finance', 'family']);

    await newLogin('Mail');
    await pane().getByRole('textbox', { name: 'Tags', exact: true }).fill('Family');
    await save();
    await newLogin('Router');
    await save();

    await page.locator('.rail-tools').getByRole('button', { name: 'Tags', exact: true }).click();
    const menu = page.getByRole('menu', { name: 'Tags' });
    expect(await menu.getByRole('menuitemradio').evaluateAll((items) => items.map((item) => item.getAttribute('aria-label')))).toEqual([
      'family, 2 items',
      'Finance, 1 item',
    ]);
    await menu.getByRole('menuitemradio', { name: 'family, 2 items' }).click();
    await page.locator('.vault-list-heading h1', { hasText: 'Tag: family' }).waitFor();
    const rows = () => page.locator('[data-entry-id]').count();
    await expect.poll(rows).toBe(2);
    await app.screenshot('entry-extras-tag-view');

    // A new item made in the view starts with its tag.
    await page.getByRole('button', { name: 'New entry', exact: true }).click();
    expect(await pane().locator('.tag-chip > span').allTextContents()).toEqual(['family']);
    await inPane('button', 'Cancel').click();
    await page.getByRole('alertdialog', { name: 'Discard changes?' }).getByRole('button', { name: 'Discard' }).click();

    // Search works inside the view; the quick search finds tags too.
    await listSearch().fill('mail');
    await expect.poll(rows).toBe(1);
    await listSearch().fill('');
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Search passwords' }).fill('finance');
    await expect.poll(() => page.locator('.search-cover [role="option"]').count()).toBe(1);
    await page.keyboard.press('Escape');
  });
});
