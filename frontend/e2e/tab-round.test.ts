// Tab goes round the page (or the open dialog) and never leaves it: past the
// last stop the desktop shell would focus its own, nameless web view widget.
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import type { AppSession } from './harness.ts';
import { openFirstRun, openNewVault } from './steps.ts';

/** Tabs from the focused element until it comes back; false as soon as the focus leaves the scope. */
async function goesRound(page: Page, key: 'Tab' | 'Shift+Tab', scope: string): Promise<boolean> {
  await page.evaluate(() => document.activeElement?.setAttribute('data-round-start', ''));
  for (let i = 0; i < 120; i++) {
    await page.keyboard.press(key);
    const where = await page.evaluate((inside) => {
      const active = document.activeElement;
      if (active === null || active === document.body || !active.closest(inside)) return 'left';
      return active.hasAttribute('data-round-start') ? 'back' : 'inside';
    }, scope);
    if (where !== 'inside') return where === 'back';
  }
  return false;
}

describe('Tab round the page', () => {
  let app: AppSession | undefined;
  afterEach(async () => {
    await app?.close();
    app = undefined;
  });

  it.each([
    ['the first-run form', 'Tab'],
    ['the first-run form', 'Shift+Tab'],
  ] as const)('%s, by %s', async (_screen, key) => {
    app = await openFirstRun();
    await app.page.keyboard.press('Tab');
    expect(await goesRound(app.page, key, 'body')).toBe(true);
  });

  it.each(['Tab', 'Shift+Tab'] as const)('the workspace, by %s', async (key) => {
    app = await openNewVault();
    await app.page.locator('#main input[type="search"]').focus();
    expect(await goesRound(app.page, key, 'body')).toBe(true);
  });

  it('stays inside an open dialog', async () => {
    app = await openFirstRun();
    await app.page.getByRole('button', { name: 'Restore from backup' }).click();
    await expect.poll(() => app!.page.evaluate(() => document.activeElement?.closest('dialog[open]') != null)).toBe(true);
    expect(await goesRound(app.page, 'Tab', 'dialog[open]')).toBe(true);
  });
});
