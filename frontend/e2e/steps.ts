// Steps through the first screens shared by the browser tests.
import type { Page } from 'playwright-core';
import { openApp, type AppSession, type OpenOptions } from './harness.ts';
import { passphrase, storeRecord } from './vault-records.ts';

export const texts = {
  firstRun: 'Keep your keys close.',
  unlock: 'Welcome back.',
  locking: 'Locking vault…',
};

/** Fills and submits the welcome form: with a confirmation on first run, without one to unlock. */
export async function submitWelcome(page: Page, passphrase: string, confirmation?: string): Promise<void> {
  await page.getByLabel('Master passphrase').fill(passphrase);
  if (confirmation !== undefined) await page.getByLabel('Confirm passphrase').fill(confirmation);
  await page.getByRole('button', { name: confirmation === undefined ? 'Unlock vault' : 'Create private vault' }).click();
}

/** Waits until the workspace is shown. */
export async function workspaceShown(page: Page): Promise<void> {
  await page.locator('.app-shell').waitFor();
}

/** Waits for the welcome screen in the given mode. */
export async function welcomeShown(page: Page, heading: string): Promise<void> {
  await page.getByRole('heading', { name: heading }).waitFor();
}

/** The text of the welcome screen's or the list column's alert, or null. */
export async function alertText(page: Page): Promise<string | null> {
  const alert = page.locator('[role="alert"]');
  return (await alert.count()) === 0 ? null : alert.first().textContent();
}

/** Grants the page the clipboard, before it loads. */
export const withClipboard: NonNullable<OpenOptions['beforeLoad']> = (context) =>
  context.grantPermissions(['clipboard-read', 'clipboard-write']);

/** Opens the app on its first-run form. */
export async function openFirstRun(options: OpenOptions = {}): Promise<AppSession> {
  const app = await openApp(options);
  await welcomeShown(app.page, texts.firstRun);
  return app;
}

/** Opens the app with clipboard access granted and creates a vault with the tests' passphrase. */
export async function openNewVault(): Promise<AppSession> {
  const app = await openFirstRun({ beforeLoad: withClipboard });
  await submitWelcome(app.page, passphrase, passphrase);
  await workspaceShown(app.page);
  return app;
}

/** Stores the record (sealed with the tests' passphrase) as the page's vault, reloads and unlocks it. */
export async function unlockStored(page: Page, record: string): Promise<void> {
  await storeRecord(page, record);
  await page.reload();
  await welcomeShown(page, texts.unlock);
  await submitWelcome(page, passphrase);
  await workspaceShown(page);
}

/** Opens the app on a vault that holds the record, unlocked. */
export async function openStoredVault(record: string, options: OpenOptions = {}): Promise<AppSession> {
  const app = await openFirstRun(options);
  await unlockStored(app.page, record);
  return app;
}
