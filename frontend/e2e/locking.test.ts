import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { pageEvents, shellCommands } from '../shell-contract/index.ts';
import type { AppSession } from './harness.ts';
import { openFirstRun, openStoredVault, submitWelcome, texts, unlockStored, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord } from './vault-records.ts';

const shown = (app: AppSession, selector: string) => app.page.locator(selector).count();

describe('idle lock', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await openStoredVault(await sealedRecord('light', { idleSeconds: 60 }), { beforeLoad: (_context, page) => page.clock.install() });
  });

  afterAll(async () => {
    await app?.close();
  });

  it('is postponed by a press at 59 s and locks between 60 and 61 s after it', async () => {
    // From here on the page's time moves only when the test moves it.
    await app.page.clock.pauseAt(await app.page.evaluate(() => Date.now() + 1));
    await app.page.clock.runFor(59_000);
    expect(await shown(app, '.privacy-cover')).toBe(0);
    await app.page.mouse.click(600, 400);

    await app.page.clock.runFor(59_500);
    expect(await shown(app, '.privacy-cover')).toBe(0);
    expect(await shown(app, '.app-shell')).toBe(1);

    await app.page.clock.runFor(1_500);
    await app.page.waitForFunction(() => document.querySelector('.privacy-cover, .welcome') !== null);
    await welcomeShown(app.page, texts.unlock);
  });
});

describe('hiding the page', () => {
  let app: AppSession;

  const hide = () =>
    app.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });

  beforeAll(async () => {
    app = await openFirstRun();
  });

  afterAll(async () => {
    await app?.close();
  });

  it('leaves the vault open when lockOnHide is off', async () => {
    await unlockStored(app.page, await sealedRecord('light', { lockOnHide: false }));
    await hide();
    await app.page.waitForTimeout(300);
    expect(await shown(app, '.privacy-cover')).toBe(0);
    expect(await shown(app, '.app-shell')).toBe(1);
  });

  it('locks when lockOnHide is on', async () => {
    await unlockStored(app.page, await sealedRecord('light', { lockOnHide: true }));
    await hide();
    await welcomeShown(app.page, texts.unlock);
  });
});

describe('close requests from the shell', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await openFirstRun({ bridge: true });
    await submitWelcome(app.page, passphrase, passphrase);
    await workspaceShown(app.page);
    await app.page.keyboard.press('Control+Shift+L');
    await welcomeShown(app.page, texts.unlock);
  });

  afterAll(async () => {
    await app?.close();
  });

  const closeCalls = () => app.shell!.callsOf(shellCommands.window).filter((call) => call.args.action === 'close');

  it('closes at once while locked', async () => {
    await app.dispatchShellEvent(pageEvents.closeRequest);
    await expect.poll(() => closeCalls().length).toBe(1);
    expect(await shown(app, '.privacy-cover')).toBe(0);
  });

  it('locks first while unlocked, waiting for the running action, and closes without reloading', async () => {
    await submitWelcome(app.page, passphrase);
    await workspaceShown(app.page);

    // What the page shows at the moment the close command arrives.
    let atClose: { cover: string | null; theme: string | undefined } | undefined;
    app.shell!.override(shellCommands.window, async (call) => {
      if (call.args.action === 'close') {
        atClose = await app.page.evaluate(() => ({
          cover: document.querySelector('.privacy-cover h2')?.textContent ?? null,
          theme: document.documentElement.dataset.theme,
        }));
      }
      return { maximized: false };
    });
    // The theme change is still being written when the request arrives.
    await app.page.evaluate((closeRequest) => {
      document.querySelector<HTMLButtonElement>('button[aria-label="Toggle theme"]')?.click();
      window.dispatchEvent(new Event(closeRequest));
    }, pageEvents.closeRequest);
    await expect.poll(() => closeCalls().length).toBe(2);
    // The call is recorded before the page has been read for it.
    await expect.poll(() => atClose).toEqual({ cover: texts.locking, theme: 'dark' });
    // The window closes with the page; nothing reloads it meanwhile.
    await app.page.waitForTimeout(300);
    expect(await shown(app, '.privacy-cover')).toBe(1);
    expect(await shown(app, '.welcome')).toBe(0);
    await app.screenshot('cover');
  });
});
