// The strength estimate under the password fields and the password health
// review, in the production build under the page's policy.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { AppSession } from './harness.ts';
import { openFirstRun, openStoredVault, submitWelcome, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, vaultEntry } from './vault-records.ts';

const randomPassword = 'Tm7#vQ2!xL9@pR4$wZ6^kN8&bY';

/** The field's accessible description, as the browser computes it for assistive technology. */
async function description(page: Page, selector: string): Promise<string> {
  const client = await page.context().newCDPSession(page);
  try {
    const { nodes } = (await client.send('Accessibility.getPartialAXTree', {
      nodeId: (await client.send('DOM.querySelector', { nodeId: (await client.send('DOM.getDocument')).root.nodeId, selector })).nodeId,
      fetchRelatives: false,
    })) as { nodes: { description?: { value: string } }[] };
    return nodes[0]?.description?.value ?? '';
  } finally {
    await client.detach();
  }
}

describe('the strength estimate', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await openFirstRun();
  });

  afterAll(async () => {
    await app?.close();
  });

  it('reads the master passphrase as it is typed, in the field’s description, leaving the focus in the field', async () => {
    const page = app.page;
    const field = page.getByLabel('Master passphrase');
    await field.pressSequentially('password123');
    await expect.poll(() => page.locator('#passphrase-strength').textContent()).toBe('Very weak · This is a commonly used password.');
    expect(await description(page, 'input[autocomplete="new-password"]')).toBe('Very weak · This is a commonly used password.');
    expect(await page.locator('.strength-steps .filled').count()).toBe(1);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-describedby'))).toBe('passphrase-strength');
    await app.screenshot('strength-weak');

    await field.fill(randomPassword);
    await expect.poll(() => page.locator('#passphrase-strength').textContent()).toBe('Very strong');
    expect(await page.locator('.strength-steps .filled').count()).toBe(5);
    await field.fill('');
    await expect.poll(() => page.locator('.strength-meter').isHidden()).toBe(true);
  });

  it('reads the editor’s password and the generator’s preview', async () => {
    const page = app.page;
    await submitWelcome(page, passphrase, passphrase);
    await workspaceShown(page);
    await page.getByRole('button', { name: 'New entry', exact: true }).click();
    const password = page.locator('#draft-password');
    await password.fill('qwerty');
    await expect.poll(() => page.locator('#draft-password-strength b').textContent()).toBe('Very weak');
    expect(await password.getAttribute('aria-describedby')).toBe('draft-password-strength');

    await page.getByRole('button', { name: 'Generate password', exact: true }).click();
    // A fresh generated password of the default options.
    await expect.poll(() => page.locator('#generator-password-strength b').textContent()).toBe('Very strong');
    expect(await page.getByLabel('Generated password', { exact: true }).getAttribute('aria-describedby')).toBe('generator-password-strength');
    await page.locator('#generator-password-strength').scrollIntoViewIfNeeded();
    await app.screenshot('generator-strength');
  });
});

describe('the password health review', () => {
  let app: AppSession;
  const recently = new Date(Date.now() - 30 * 86_400_000).toISOString();
  const entries = [
    vaultEntry({ title: 'Weak bank', password: 'password123', website: 'https://bank.example', updated: recently }),
    vaultEntry({ title: 'Printer', password: randomPassword + 'p', website: 'http://printer.local', updated: recently }),
    vaultEntry({ title: 'Strong mail', password: randomPassword, website: 'https://mail.example', updated: recently }),
    vaultEntry({ title: 'Old forum', password: 'Zq8!rT4@mW1#xK7$vB3%', website: 'https://forum.example', updated: '2020-01-01T00:00:00.000Z' }),
    vaultEntry({ title: 'Archived weak', password: 'letmein', archived: true, updated: recently }),
    vaultEntry({ title: 'Trashed weak', password: 'letmein', deleted: true, website: 'http://gone.example' }),
  ];

  beforeAll(async () => {
    app = await openStoredVault(await sealedRecord('light', {}, entries), { viewport: { width: 1200, height: 900 } });
  });

  afterAll(async () => {
    await app?.close();
  });

  const group = (name: string) => app.page.locator(`.health-group[data-group="${name}"]`);
  const rows = (name: string) => group(name).locator('.reuse-entry').allInnerTexts();
  const counts = () => app.page.locator('.health-group summary').allInnerTexts();

  it('counts and lists each group, Trash left out, archived logins when asked, and opens a row’s login', async () => {
    const page = app.page;
    await page.keyboard.press('Control+Comma');
    await page.getByRole('heading', { name: 'Password health' }).waitFor();
    await expect.poll(counts).toEqual(['Weak passwords\n1', 'Reused passwords\n0', 'Old passwords\n1', 'Websites without https\n1']);
    for (const name of ['weak', 'reused', 'old', 'plain-http']) await group(name).locator('summary').click();
    // A group's rows show once its toggle event has run.
    await expect.poll(() => rows('weak')).toEqual(['Weak bank\nhttps://bank.example']);
    await expect.poll(() => rows('plain-http')).toEqual(['Printer\nhttp://printer.local']);
    await expect.poll(() => rows('old')).toEqual(['Old forum\nhttps://forum.example']);
    await expect.poll(() => group('reused').getByRole('status').textContent()).toMatch(/^0 groups use a repeated password\./);

    await page.getByLabel('Include archived logins').check();
    await expect.poll(() => rows('weak')).toEqual(['Archived weak · Archived\nNo website', 'Weak bank\nhttps://bank.example']);
    await app.screenshot('password-health');

    await group('plain-http').getByRole('button', { name: /Printer/ }).click();
    await page.getByRole('heading', { name: 'Printer' }).waitFor();
    expect(await page.locator('.settings-page').count()).toBe(0);
  });
});
