// Changing the master passphrase from the settings page, in the production
// build under its policy.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { AppSession } from './harness.ts';
import { openStoredVault, submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, vaultEntry } from './vault-records.ts';

vi.setConfig({ testTimeout: 60_000 });

const next = 'a passphrase nobody has seen';

/** What the focused element is, by its label or text. */
function focused(page: Page): Promise<string | null> {
  return page.evaluate(() => {
    const active = document.activeElement as HTMLElement | null;
    if (active instanceof HTMLInputElement) return active.labels?.[0]?.textContent ?? active.id;
    return active?.textContent?.trim() ?? null;
  });
}

describe('the master passphrase dialog', () => {
  let app: AppSession;
  const page = () => app.page;
  const dialog = () => page().getByRole('dialog', { name: 'Change master passphrase' });
  const field = (label: string) => dialog().getByLabel(label, { exact: true });

  async function fill(current: string, nextPassphrase: string, confirmation: string): Promise<void> {
    await field('Current passphrase').fill(current);
    await field('New passphrase').fill(nextPassphrase);
    await field('Confirm new passphrase').fill(confirmation);
  }

  beforeAll(async () => {
    app = await openStoredVault(await sealedRecord('light', {}, [vaultEntry({ title: 'Harbor Savings', password: 'kept-1' })]));
    await app.page.keyboard.press('Control+Comma');
    await app.page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor();
  });

  afterAll(async () => {
    await app?.close();
  });

  it('opens from Vault security on its first field, stating the rule and what happens to backups', async () => {
    await page().locator('#settings-security').getByRole('button', { name: 'Change master passphrase' }).click();
    await dialog().waitFor();
    expect(await focused(page())).toBe('Current passphrase');
    expect(await dialog().textContent()).toContain('Backups you exported earlier keep the passphrase they were made with.');
    expect(await page().locator('#change-passphrase-hint').textContent()).toBe(
      'Use at least 14 characters. Keep this passphrase safe; there is no password reset.',
    );
    expect(await field('New passphrase').getAttribute('aria-describedby')).toBe('change-passphrase-strength change-passphrase-hint');
  });

  it('estimates the new passphrase as it is typed, as the first run does', async () => {
    await field('New passphrase').fill('password123');
    await expect.poll(() => page().locator('#change-passphrase-strength').textContent()).toBe('Very weak · This is a commonly used password.');
    await field('New passphrase').fill('');
    await expect.poll(() => page().locator('#change-passphrase-strength').isHidden()).toBe(true);
  });

  it.each([
    ['a wrong current passphrase', 'not my passphrase at all', next, next, 'Current passphrase', 'Could not unlock. Check the passphrase.'],
    ['two new passphrases that differ', passphrase, next, `${next}.`, 'Confirm new passphrase', 'The passphrases do not match'],
    ['a new passphrase of 13 characters', passphrase, 'x'.repeat(13), 'x'.repeat(13), 'New passphrase', 'Use a passphrase of 14–1024 characters'],
  ])('shows %s in the dialog, with the focus on that field', async (_, current, nextPassphrase, confirmation, label, message) => {
    await fill(current, nextPassphrase, confirmation);
    await dialog().getByRole('button', { name: 'Change passphrase' }).click();
    await expect.poll(() => dialog().getByRole('alert').textContent()).toBe(message);
    expect(await focused(page())).toBe(label);
    expect(await field(label).getAttribute('aria-invalid')).toBe('true');
    expect(await field(label).getAttribute('aria-describedby')).toContain('change-passphrase-error');
    const typed = await Promise.all(['Current passphrase', 'New passphrase', 'Confirm new passphrase'].map((name) => field(name).inputValue()));
    expect(typed).toEqual(['', '', '']);
  });

  it('Escape closes it, taking its message along, and gives the focus back', async () => {
    await page().keyboard.press('Escape');
    await dialog().waitFor({ state: 'detached' });
    expect(await focused(page())).toBe('Change master passphrase');
    expect(await page().locator('.settings-page [role="alert"]').count()).toBe(0);
  });

  it('changes it: "Changing…" while it runs, then the page says so and the vault stays open', async () => {
    await page().getByRole('button', { name: 'Change master passphrase' }).click();
    await fill(passphrase, next, next);
    await dialog().getByRole('button', { name: 'Change passphrase' }).click();
    const running = dialog().getByRole('button', { name: 'Changing…' });
    await running.waitFor();
    expect(await running.isDisabled()).toBe(true);
    await dialog().waitFor({ state: 'detached' });
    await expect.poll(() => page().locator('.settings-page [role="status"]').textContent()).toBe('Master passphrase changed.');
    expect(await focused(page())).toBe('Change master passphrase');
    expect(await page().getByRole('heading', { name: 'Settings', level: 1 }).count()).toBe(1);
  });

  it('after a lock, only the new passphrase opens the vault', async () => {
    await page().getByRole('button', { name: 'Lock now' }).click();
    await welcomeShown(page(), texts.unlock);
    await submitWelcome(page(), passphrase);
    await expect.poll(() => page().locator('.welcome [role="alert"]').textContent()).toBe('Could not unlock. Check the passphrase.');
    await submitWelcome(page(), next);
    await workspaceShown(page());
    await page().getByRole('button', { name: 'Open Harbor Savings' }).waitFor();
  });
});
