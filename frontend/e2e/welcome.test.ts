import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from './harness.ts';
import { alertText, openFirstRun, submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, storedRecords, storeRecord, vaultEntry } from './vault-records.ts';

describe('first run, lock and unlock', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await openFirstRun();
  });

  afterAll(async () => {
    await app?.close();
  });

  it('offers the first-run form with its constraints', async () => {
    // The heading shows before the store is open; the form follows it.
    await app.page.getByLabel('Confirm passphrase').waitFor();
    const form = await app.page.evaluate(() => {
      const [first, second] = document.querySelectorAll('input');
      return {
        passphrase: [first?.autocomplete, first?.required, first?.minLength, first?.maxLength],
        confirmation: [second?.autocomplete, second?.required, second?.maxLength],
        texts: [...document.querySelectorAll('.welcome-content p:not(.strength-text)')].map((p) => p.textContent),
        top: document.querySelector('.welcome-topbar')?.textContent,
      };
    });
    expect(form).toEqual({
      passphrase: ['new-password', true, 14, 1024],
      confirmation: ['new-password', true, 1024],
      texts: [
        'YOUR OWN LITTLE SPACE',
        'Your logins and passwords.Encrypted, on this device.',
        'Use at least 14 characters. Keep this passphrase safe; there is no password reset.',
        'Encrypted on this device · Works offline · No account',
        'Have a backup? Restore from backup',
      ],
      top: 'RuvoPasswords',
    });
    await app.screenshot('welcome-first-run');
  });

  it('leaves a 13-character passphrase to the form validation', async () => {
    await submitWelcome(app.page, 'a'.repeat(13), 'a'.repeat(13));
    const state = await app.page.evaluate(() => ({
      tooShort: document.querySelector('input')?.validity.tooShort,
      alert: document.querySelector('[role="alert"]')?.textContent ?? null,
    }));
    expect(state).toEqual({ tooShort: true, alert: null });
  });

  it('refuses two different passphrases and empties both fields', async () => {
    await submitWelcome(app.page, passphrase, `${passphrase}!`);
    await app.page.getByText('The passphrases do not match').waitFor();
    expect(await app.page.getByLabel('Master passphrase').inputValue()).toBe('');
    expect(await app.page.getByLabel('Confirm passphrase').inputValue()).toBe('');
    await app.screenshot('welcome-error');
    // Nothing was stored: a fresh page still offers the first run.
    await app.page.reload();
    await welcomeShown(app.page, texts.firstRun);
  });

  it('shows "Opening…" with everything disabled while the key is derived, then the workspace', async () => {
    await app.page.getByLabel('Master passphrase').fill(passphrase);
    await app.page.getByLabel('Confirm passphrase').fill(passphrase);
    const during = await app.page.evaluate(
      () =>
        new Promise((resolve) => {
          document.querySelector('form')?.requestSubmit();
          setTimeout(() => {
            const controls = [...document.querySelectorAll<HTMLInputElement | HTMLButtonElement>('form input, form button')];
            resolve({ button: document.querySelector('form button')?.textContent?.trim(), disabled: controls.map((c) => c.disabled) });
          });
        }),
    );
    expect(during).toEqual({ button: 'Opening…', disabled: [true, true, true] });
    await workspaceShown(app.page);
    expect(await app.page.getByRole('heading', { name: 'All items' }).count()).toBe(1);
  });

  it('locks with Ctrl+Shift+L and meets the unlock form on the reloaded page', async () => {
    // Left in another category and in focus mode; neither survives the lock.
    await app.page.getByRole('button', { name: 'Cards' }).click();
    await app.page.getByRole('button', { name: 'Enter focus mode' }).click();
    await app.page.keyboard.press('Control+Shift+L');
    await welcomeShown(app.page, texts.unlock);
    const form = await app.page.evaluate(() => ({
      inputs: [...document.querySelectorAll('input')].map((input) => [input.autocomplete, input.minLength]),
      hints: document.querySelectorAll('.hint').length,
      workspace: document.documentElement.hasAttribute('data-kelvo-workspace'),
    }));
    expect(form).toEqual({ inputs: [['current-password', 1]], hints: 0, workspace: false });
    await app.screenshot('welcome-unlock');
  });

  it('refuses a wrong passphrase, then unlocks with the right one', async () => {
    await submitWelcome(app.page, 'not the passphrase at all');
    await app.page.getByText('Could not unlock. Check the passphrase.').waitFor();
    expect(await app.page.getByLabel('Master passphrase').inputValue()).toBe('');
    await welcomeShown(app.page, texts.unlock);

    await submitWelcome(app.page, passphrase);
    await workspaceShown(app.page);
    expect(await alertText(app.page)).toBeNull();
    expect(await app.page.getByRole('heading', { name: 'All items' }).count()).toBe(1);
    expect(await app.page.locator('#password-navigation').isVisible()).toBe(true);
  });

  it('drops a second vault action asked for while one runs', async () => {
    // The theme change holds the gate; Ctrl+, asks for the settings in the same task.
    await app.page.evaluate(() => {
      document.querySelector<HTMLButtonElement>('button[aria-label="Toggle theme"]')?.click();
      window.dispatchEvent(new KeyboardEvent('keydown', { key: ',', ctrlKey: true, bubbles: true, cancelable: true }));
    });
    await app.page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
    await app.page.locator('button[aria-label="Toggle theme"]:not([disabled])').waitFor();
    expect(await app.page.locator('.settings-page').count()).toBe(0);
    expect(await alertText(app.page)).toBeNull();
    // Not queued either: the settings open only when asked again.
    await app.page.keyboard.press('Control+,');
    await app.page.locator('.settings-page').waitFor();
  });
});

describe('restoring a backup on first run', () => {
  it('creates nothing until the backup opens, then the backup is the vault', async () => {
    const app = await openApp();
    const page = app.page;
    const stored = async () => Object.keys(await storedRecords(page)).length;
    try {
      await welcomeShown(page, texts.firstRun);
      const backup = await sealedRecord('light', {}, [vaultEntry({ title: 'From the backup', username: 'ann' })]);
      await page.getByRole('button', { name: 'Restore from backup' }).click();
      const dialog = page.getByRole('dialog', { name: 'Restore from backup' });
      // Nothing to back up first: no export and no confirmation to tick.
      expect(await dialog.getByRole('checkbox').count()).toBe(0);
      await dialog.getByLabel('Encrypted backup').setInputFiles({ name: 'backup.kelvo', mimeType: 'application/json', buffer: Buffer.from(backup) });
      await dialog.getByLabel('Backup passphrase').fill('not the backup passphrase');
      await dialog.getByRole('button', { name: 'Restore vault' }).click();
      await expect.poll(() => dialog.getByRole('alert').textContent()).toBe('Could not decrypt the backup. Check its passphrase and file.');
      await app.screenshot('welcome-restore-error');
      expect(await stored()).toBe(0);

      await dialog.getByLabel('Backup passphrase').fill(passphrase);
      await dialog.getByRole('button', { name: 'Restore vault' }).click();
      await workspaceShown(page);
      expect(await dialog.count()).toBe(0);
      expect(await page.getByRole('button', { name: 'Open From the backup' }).count()).toBe(1);
      expect(await page.getByRole('status').textContent()).toBe('Encrypted backup restored.');

      // It is the vault now: a fresh page unlocks it with the backup's passphrase.
      await page.reload();
      await welcomeShown(page, texts.unlock);
      await submitWelcome(page, passphrase);
      await workspaceShown(page);
      expect(await page.getByRole('button', { name: 'Open From the backup' }).count()).toBe(1);
    } finally {
      await app.close();
    }
  });
});

describe('start-up', () => {
  it('keeps "Opening local storage…" with the error when the store cannot be opened', async () => {
    const app = await openApp({
      beforeLoad: async (context) => {
        await context.addInitScript(() => {
          IDBFactory.prototype.open = () => {
            throw new DOMException('refused', 'UnknownError');
          };
        });
      },
    });
    try {
      await app.page.getByText('Cannot open local storage').waitFor();
      expect(await app.page.getByText('Opening local storage…').count()).toBe(1);
      expect(await app.page.locator('form, input').count()).toBe(0);
    } finally {
      await app.close();
    }
  });

  it('unlocks a dark vault from a page in the light desktop scheme and then applies its theme', async () => {
    const app = await openApp();
    try {
      await welcomeShown(app.page, texts.firstRun);
      await storeRecord(app.page, await sealedRecord('dark'));
      await app.page.reload();
      await welcomeShown(app.page, texts.unlock);
      const before = await app.page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        background: getComputedStyle(document.querySelector('.welcome')!).backgroundColor,
      }));
      expect(before).toEqual({ theme: 'system', background: 'rgb(255, 255, 255)' });

      await submitWelcome(app.page, passphrase);
      await workspaceShown(app.page);
      expect(await app.page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
      await app.screenshot('workspace-dark');
    } finally {
      await app.close();
    }
  });
});

describe('following the desktop colour scheme', () => {
  const scheme = (page: AppSession['page']) =>
    page.evaluate(() => {
      const toggle = document.querySelector('button[aria-label="Toggle theme"]');
      return {
        theme: document.documentElement.dataset.theme,
        canvas: getComputedStyle(document.body).backgroundColor,
        // What the engine draws native controls (selects, scroll bars) with.
        controls: getComputedStyle(document.documentElement).colorScheme,
        toggle: toggle?.getAttribute('aria-pressed') ?? null,
      };
    });
  const dark = 'rgb(20, 20, 20)';
  const light = 'rgb(238, 239, 237)';

  it('shows the first run, the workspace of a new vault and the unlock screen in the desktop scheme', async () => {
    const app = await openApp({ colorScheme: 'dark' });
    try {
      await welcomeShown(app.page, texts.firstRun);
      expect(await scheme(app.page)).toEqual({ theme: 'system', canvas: dark, controls: 'light dark', toggle: null });

      await submitWelcome(app.page, passphrase, passphrase);
      await workspaceShown(app.page);
      expect(await scheme(app.page)).toEqual({ theme: 'system', canvas: dark, controls: 'light dark', toggle: 'true' });
      await app.page.keyboard.press('Control+,');
      expect(await app.page.locator('#settings-theme').inputValue()).toBe('system');
      expect(await app.page.locator('#settings-theme option').allTextContents()).toEqual(['System', 'Light', 'Dark']);

      // The desktop turns light while the vault is open.
      await app.page.emulateMedia({ colorScheme: 'light' });
      await expect.poll(() => scheme(app.page)).toEqual({ theme: 'system', canvas: light, controls: 'light dark', toggle: 'false' });
      await app.page.emulateMedia({ colorScheme: 'dark' });

      // The rail's toggle leaves the scheme on screen, whichever the desktop prefers.
      await app.page.getByRole('button', { name: 'Toggle theme' }).click();
      await expect.poll(() => scheme(app.page)).toEqual({ theme: 'light', canvas: light, controls: 'light', toggle: 'false' });
      await app.page.locator('#settings-theme').selectOption('system');
      await expect.poll(() => scheme(app.page)).toEqual({ theme: 'system', canvas: dark, controls: 'light dark', toggle: 'true' });

      await app.page.keyboard.press('Control+Shift+L');
      await welcomeShown(app.page, texts.unlock);
      expect(await scheme(app.page)).toEqual({ theme: 'system', canvas: dark, controls: 'light dark', toggle: null });
      await app.screenshot('welcome-unlock-system-dark');
    } finally {
      await app.close();
    }
  });
});

describe('a second window on the same profile', () => {
  it('fetches no brand image by its address, so nothing can turn it into a refused connection', async () => {
    const app = await openApp();
    const brand: string[] = [];
    app.context.on('request', (request) => {
      const path = new URL(request.url()).pathname;
      if (path.startsWith('/brand/') && path !== '/brand/icon-32.png') brand.push(path);
    });
    try {
      await app.page.reload();
      await welcomeShown(app.page, texts.firstRun);
      const stamp = await app.page.locator('.welcome .stamp').evaluate((image: HTMLImageElement) => [image.complete, image.naturalWidth]);
      expect(stamp).toEqual([true, 256]);
      // Opened and closed while it loads, then once it has loaded.
      for (const wait of [0, 50, 150, 1000]) {
        const other = await app.context.newPage();
        const loading = other.goto(app.url).catch(() => {});
        await new Promise((resolve) => setTimeout(resolve, wait));
        await other.close();
        await loading;
      }
      expect(brand).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

describe('after the page stopped unexpectedly', () => {
  it.each([
    ['light', { width: 1100, height: 760 }],
    ['dark', { width: 380, height: 700 }],
  ] as const)('tells so on the locked welcome screen, once (%s)', async (colorScheme, viewport) => {
    const app = await openApp({ path: 'index.html?notice=stopped', colorScheme, viewport });
    try {
      await welcomeShown(app.page, texts.firstRun);
      await app.page.getByRole('alert').getByText('Ruvo Passwords stopped unexpectedly and locked the vault.').waitFor();
      expect(new URL(app.page.url()).search).toBe('');
      await app.screenshot(`welcome-stopped-${colorScheme}-${viewport.width}`);
      // The address no longer carries the notice, so a reload does not tell it again.
      await app.page.reload();
      await welcomeShown(app.page, texts.firstRun);
      await app.page.getByLabel('Master passphrase').waitFor();
      expect(await alertText(app.page)).toBeNull();
    } finally {
      await app.close();
    }
  });
});
