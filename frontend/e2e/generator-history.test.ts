import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { AppSession } from './harness.ts';
import { openNewVault, submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase } from './vault-records.ts';

const historyMask = '••••••••••••';
const conflict = 'Another window changed this vault. Lock and unlock to reload it.';

describe('the generator panels and the password history', () => {
  let app: AppSession;
  let page: Page;

  const pane = () => page.locator('#password-entry-pane');
  const inPane = (role: 'button' | 'checkbox' | 'textbox', name: string) => pane().getByRole(role, { name, exact: true });
  const field = (label: string) => pane().getByLabel(label, { exact: true });
  const generator = (kind: 'password' | 'username') =>
    pane().locator('.generator-panel', { has: page.getByRole('heading', { name: `${kind[0]!.toUpperCase()}${kind.slice(1)} generator` }) });
  const openGenerator = async (kind: 'password' | 'username') => {
    await inPane('button', `Generate ${kind}`).click();
    return generator(kind);
  };
  const history = () => pane().locator('details.history');
  const inHistory = (role: 'button' | 'checkbox', name: string) => history().getByRole(role, { name, exact: true });
  const summary = () => history().locator('summary').textContent();
  const historyValues = () => history().locator('.history-value').allTextContents();
  const currentPassword = async () => {
    await inPane('button', 'Reveal password').click();
    const value = await pane().locator('.value-text.secret').textContent();
    await inPane('button', 'Reveal password').click();
    return value;
  };
  const save = async () => {
    await inPane('button', 'Save item').click();
    await pane().locator('.entry-details').waitFor();
  };
  const openHistory = async () => {
    if ((await history().getAttribute('open')) === null) await history().locator('summary').click();
  };
  const confirmAnd = async (button: string) => {
    await inHistory('checkbox', 'I understand this only changes the saved vault entry.').check();
    await inHistory('button', button).click();
  };
  const previewOf = (panel: Locator, kind: string) => panel.getByLabel(`Generated ${kind}`, { exact: true });

  beforeAll(async () => {
    app = await openNewVault();
    page = app.page;
    await page.getByRole('button', { name: 'New entry', exact: true }).click();
    await field('Name').fill('Shop');
    await field('Password').fill('first-password');
    await save();
  });

  afterAll(async () => {
    await app?.close();
  });

  it('uses a passphrase of the chosen words and separator, and the saved login keeps the old password in its history', async () => {
    await inPane('button', 'Edit item').click();
    const panel = await openGenerator('password');
    expect(await previewOf(panel, 'password').getAttribute('type')).toBe('password');
    expect(await previewOf(panel, 'password').inputValue()).toHaveLength(24);

    await panel.getByLabel('Password style').selectOption('passphrase');
    await panel.getByLabel('Passphrase words').fill('8');
    await panel.getByLabel('Passphrase separator').selectOption('_');
    await panel.getByLabel('Capitalize words').check();
    await panel.getByRole('button', { name: 'Reveal generated password' }).click();
    const preview = await previewOf(panel, 'password').inputValue();
    expect(await previewOf(panel, 'password').evaluate((node) => node.tagName)).toBe('TEXTAREA');
    expect(preview.split('_')).toHaveLength(8);
    expect(preview).toMatch(/^([A-Z][a-z-]+_){7}[A-Z][a-z-]+$/);
    await app.screenshot('generator-password-passphrase');

    // Out of bounds: the generator's message, no preview, nothing to copy or use.
    await panel.getByLabel('Passphrase words').fill('11');
    expect(await panel.getByRole('alert').textContent()).toBe('Choose 6–10 words.');
    expect(await panel.getByRole('button', { name: 'Use password' }).isDisabled()).toBe(true);
    await panel.getByLabel('Passphrase words').fill('8');
    expect(await panel.getByRole('alert').count()).toBe(0);
    const used = await previewOf(panel, 'password').inputValue();

    await field('Password').fill('visible for a moment');
    await inPane('button', 'Reveal password').click();
    await panel.getByRole('button', { name: 'Use password' }).click();
    expect(await field('Password').inputValue()).toBe(used);
    expect(await field('Password').getAttribute('type')).toBe('password');
    expect(await generator('password').count()).toBe(0);
    await save();

    expect(await currentPassword()).toBe(used);
    expect(await summary()).toBe('Password history · 1');
    await openHistory();
    await inHistory('button', 'Reveal previous password').click();
    expect(await historyValues()).toEqual(['first-password']);
    await app.screenshot('history-revealed');
    await inHistory('button', 'Hide previous password').click();
    expect(await historyValues()).toEqual([historyMask]);
  });

  it('uses a username from the username panel, keeps its options while the form lives, and copies with the notice', async () => {
    await inPane('button', 'Edit item').click();
    let panel = await openGenerator('username');
    expect(await previewOf(panel, 'username').inputValue()).toMatch(/^[a-z]{3,6}\.[a-z]{3,6}\d{4}$/);
    await panel.getByLabel('Username separator').selectOption('-');
    await panel.getByLabel('Username digits').fill('2');
    const name = await previewOf(panel, 'username').inputValue();
    expect(name).toMatch(/^[a-z]{3,6}-[a-z]{3,6}\d{2}$/);
    await app.screenshot('generator-username');
    await panel.getByRole('button', { name: 'Use username' }).click();
    expect(await field('Username or email').inputValue()).toBe(name);

    panel = await openGenerator('username');
    expect(await previewOf(panel, 'username').inputValue()).toMatch(/^[a-z]{3,6}-[a-z]{3,6}\d{2}$/);
    const copied = await previewOf(panel, 'username').inputValue();
    await panel.getByRole('button', { name: 'Copy', exact: true }).click();
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(copied);
    await panel.getByRole('button', { name: 'Copied', exact: true }).waitFor();
    expect(await panel.getByRole('status').textContent()).toBe('Copied. Your system clipboard may keep a history.');
    // The copy notice stands where the frame shows notices, above the list on a wide window.
    expect(await page.getByRole('status').filter({ hasText: /^Username copied\. Clears after 30 seconds/ }).count()).toBe(1);
    await panel.getByLabel('Capitalize words').check();
    await panel.getByRole('button', { name: 'Copy', exact: true }).waitFor();
    await inPane('button', 'Generate username').click();
    await save();
    expect(await pane().locator('.value').first().textContent()).toContain(name);
  });

  it('never submits the entry form from the panel: every control names the absent form, Enter does nothing', async () => {
    await inPane('button', 'Edit item').click();
    await field('Name').fill('Shop, not saved');
    const panel = await openGenerator('password');
    const owners = await panel.locator('input, select, textarea').evaluateAll((nodes) =>
      nodes.map((node) => [node.getAttribute('form'), (node as HTMLInputElement).form]),
    );
    expect(owners.length).toBeGreaterThan(8);
    expect(owners).toEqual(owners.map(() => ['generator-password-options', null]));
    expect(await panel.locator('button:not([type="button"])').count()).toBe(0);

    await panel.getByLabel('Password length', { exact: true }).fill('40');
    await panel.getByLabel('Password length', { exact: true }).press('Enter');
    await panel.getByLabel('Numbers (0–9)').press('Enter');
    expect(await previewOf(panel, 'password').inputValue()).toHaveLength(40);
    expect(await pane().locator('h2').first().textContent()).toBe('Edit item');
    expect(await field('Name').inputValue()).toBe('Shop, not saved');
    await page.setViewportSize({ width: 360, height: 800 });
    await app.screenshot('generator-password-narrow');
    await page.setViewportSize({ width: 1200, height: 800 });
    await inPane('button', 'Cancel').click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Discard' }).click();
  });

  it('restores an older password after review; the replaced one joins the history', async () => {
    const before = await currentPassword();
    await openHistory();
    await inHistory('button', 'Review restore').click();
    const restore = inHistory('button', 'Restore reviewed password');
    expect(await restore.isDisabled()).toBe(true);
    expect(await history().textContent()).toContain('Restore copies the selected value into this saved login');
    await app.screenshot('history-review');
    await confirmAnd('Restore reviewed password');
    await expect.poll(summary).toBe('Password history · 2');
    expect(await currentPassword()).toBe('first-password');
    await inHistory('button', 'Reveal previous password').first().click();
    expect(await historyValues()).toEqual([before, historyMask]);
    // One revealed at a time.
    await inHistory('button', 'Reveal previous password').click();
    expect(await historyValues()).toEqual([historyMask, 'first-password']);
    // Focus leaving the panel masks it.
    await pane().getByRole('button', { name: 'Edit item' }).focus();
    expect(await historyValues()).toEqual([historyMask, historyMask]);
    expect(await inHistory('checkbox', 'I understand this only changes the saved vault entry.').isChecked()).toBe(false);
  });

  it('disables restore and clearing in Trash, yet still reveals', async () => {
    await inPane('button', 'Move to Trash').click();
    await inPane('button', 'Restore item').waitFor();
    await openHistory();
    expect(await inHistory('button', 'Review restore').first().isDisabled()).toBe(true);
    await inHistory('checkbox', 'I understand this only changes the saved vault entry.').check();
    expect(await inHistory('button', 'Clear saved password history').isDisabled()).toBe(true);
    await inHistory('button', 'Reveal previous password').first().click();
    expect((await historyValues())[0]).not.toBe(historyMask);
    await app.screenshot('history-trash');
    await inPane('button', 'Restore item').click();
    // Pressed while an item above it was revealed: focus leaves the panel, the item is masked, the click still lands.
    await inPane('button', 'Move to Trash').waitFor({ timeout: 5000 });
  });

  it('clears the history after confirmation', async () => {
    await openHistory();
    await inHistory('checkbox', 'I understand this only changes the saved vault entry.').uncheck();
    expect(await inHistory('button', 'Clear saved password history').isDisabled()).toBe(true);
    await confirmAnd('Clear saved password history');
    await expect.poll(summary).toBe('Password history · 0');
    expect(await history().locator('.history-item').count()).toBe(0);
    expect(await inHistory('checkbox', 'I understand this only changes the saved vault entry.').count()).toBe(0);
  });

  it('refuses a restore after another window changed the vault, and loses nothing', async () => {
    await inPane('button', 'Edit item').click();
    await field('Password').fill('second-password');
    await save();
    await openHistory();
    await inHistory('button', 'Review restore').first().click();

    const other = await app.context.newPage();
    await other.goto(app.url);
    await welcomeShown(other, texts.unlock);
    await submitWelcome(other, passphrase);
    await workspaceShown(other);
    await other.getByRole('button', { name: 'Open Shop', exact: false }).first().click();
    await other.locator('#password-entry-pane').getByRole('button', { name: 'Add bookmark', exact: true }).click();
    await other.locator('#password-entry-pane').getByRole('button', { name: 'Remove bookmark', exact: true }).waitFor();
    await page.bringToFront();

    await confirmAnd('Restore reviewed password');
    await expect.poll(() => history().getByRole('alert').textContent()).toBe(conflict);
    expect(await summary()).toBe('Password history · 1');
    expect(await currentPassword()).toBe('second-password');
    // The review stays open with its confirmation, to retry after reloading.
    expect(await inHistory('checkbox', 'I understand this only changes the saved vault entry.').isChecked()).toBe(true);
    await app.screenshot('history-conflict');
  });
});
