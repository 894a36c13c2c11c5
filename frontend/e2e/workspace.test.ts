import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { shellCommands } from '../shell-contract/index.ts';
import { openApp, type AppSession } from './harness.ts';
import { titlebarOrigin, titlebarScript } from './titlebar.ts';
import { alertText, openFirstRun, submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase } from './vault-records.ts';

const railButtons = [
  ['New entry', 'New entry'],
  ['Search vault', 'Search vault · Ctrl+K'],
  ['All items', 'All items'],
  ['Bookmarks', 'Bookmarks'],
  ['Logins', 'Logins'],
  ['Cards', 'Cards'],
  ['Identities', 'Identities'],
  ['SSH keys', 'SSH keys'],
  ['Archive', 'Archive'],
  ['Trash', 'Trash'],
  ['Tags', 'Tags'],
  ['Toggle theme', 'Switch colour theme'],
  ['Settings', 'Settings · Ctrl+,'],
  ['Lock vault', 'Lock · Ctrl+Shift+L'],
];

describe('the workspace inside the desktop shell', () => {
  let app: AppSession;

  const button = (name: string) => app.page.getByRole('button', { name, exact: true });
  const pressed = async () => {
    const buttons = await app.page.locator('.rail-tools [aria-pressed="true"]').all();
    return Promise.all(buttons.map((b) => b.getAttribute('aria-label')));
  };
  const windowActions = () => app.shell!.callsOf(shellCommands.window).map((call) => call.args.action);

  beforeAll(async () => {
    app = await openFirstRun({ bridge: true });
    await submitWelcome(app.page, passphrase, passphrase);
    await workspaceShown(app.page);
  });

  afterAll(async () => {
    await app?.close();
  });

  it('lays out the rail in its three groups and marks the workspace', async () => {
    const layout = await app.page.evaluate(() => ({
      groups: [...document.querySelectorAll('.rail-tools > .rail-group')].map((group) => [
        group.className,
        [...group.querySelectorAll('button')].map((b) => b.getAttribute('aria-label')),
      ]),
      region: document.querySelector('nav.app-rail')?.getAttribute('aria-label'),
      workspace: document.documentElement.getAttribute('data-kelvo-workspace'),
      product: document.querySelector('.app-shell')?.getAttribute('data-product'),
      main: ['id', 'tabindex', 'data-page'].map((name) => document.querySelector('main')?.getAttribute(name)),
      header: document.querySelector('.workspace-chrome .workspace-title')?.textContent?.trim(),
    }));
    expect(layout).toEqual({
      groups: [
        ['rail-group', railButtons.slice(0, 2).map(([label]) => label)],
        ['rail-group rail-categories', railButtons.slice(2, 11).map(([label]) => label)],
        ['rail-group bottom', railButtons.slice(11).map(([label]) => label)],
      ],
      region: 'Application tools',
      workspace: '',
      product: 'passwords',
      main: ['main', '-1', 'passwords'],
      header: 'Passwords',
    });
    expect(await pressed()).toEqual(['All items']);
    await app.screenshot('workspace-light');
  });

  it('shows each rail tooltip', async () => {
    for (const [label, tip] of railButtons) {
      await button(label!).hover();
      await app.page.getByRole('tooltip').filter({ hasText: tip! }).waitFor({ timeout: 2_000 });
    }
    await app.page.mouse.move(600, 400);
  });

  it('switches categories and marks the one shown', async () => {
    await button('Cards').click();
    expect(await app.page.getByRole('heading', { name: 'Cards' }).count()).toBe(1);
    expect(await pressed()).toEqual(['Cards']);
    await button('All items').click();
    expect(await pressed()).toEqual(['All items']);
  });

  it('hides and shows the rail tools in focus mode, by button and by Ctrl+Alt+Shift+F', async () => {
    await button('Enter focus mode').click();
    const hidden = await app.page.evaluate(() => ({
      layout: document.querySelector('.workspace-layout')?.classList.contains('navigation-hidden'),
      rail: document.querySelector('.app-rail')?.className,
      tools: [document.querySelector('#password-navigation')?.hasAttribute('hidden'), document.querySelector('#password-navigation')?.hasAttribute('inert')],
      toggle: ['aria-label', 'aria-expanded'].map((name) => document.querySelector('.sidebar-toggle')?.getAttribute(name)),
    }));
    // Its name says what a press does; an expanded state besides would be read as "expanded" on "Enter focus mode".
    expect(hidden).toEqual({ layout: true, rail: 'app-rail collapsed', tools: [true, true], toggle: ['Exit focus mode', null] });
    await app.screenshot('workspace-focus-mode');
    await app.page.keyboard.press('Control+Alt+Shift+F');
    expect(await button('Enter focus mode').getAttribute('aria-expanded')).toBe(null);
    expect(await app.page.locator('#password-navigation').isVisible()).toBe(true);
  });

  it('opens the pane for a new entry, hides it with the header button, and gives a phone the whole width', async () => {
    const toggle = app.page.locator('.details-toggle');
    expect([await toggle.getAttribute('aria-label'), await toggle.isDisabled()]).toEqual(['Show right sidebar', true]);

    await app.page.keyboard.press('Control+N');
    await app.page.locator('#password-entry-pane').waitFor();
    expect([await toggle.getAttribute('aria-label'), await toggle.getAttribute('aria-expanded')]).toEqual([
      'Hide right sidebar',
      'true',
    ]);

    await app.page.setViewportSize({ width: 700, height: 700 });
    await app.page.locator('.workspace-layout.phone').waitFor();
    const phone = await app.page.evaluate(() => ({
      phone: document.querySelector('.workspace-layout')?.classList.contains('phone'),
      list: getComputedStyle(document.querySelector('.primary-pane')!).display,
      pane: document.querySelector('#password-entry-pane')?.getBoundingClientRect().width,
      area: document.querySelector('.workspace-area')?.getBoundingClientRect().width,
    }));
    expect(phone).toMatchObject({ phone: true, list: 'none' });
    expect(phone.pane).toBe(phone.area);

    // A press on the header's own button is no drag.
    const commands = windowActions().length;
    await toggle.click();
    expect(await toggle.getAttribute('aria-label')).toBe('Show right sidebar');
    expect(windowActions().length).toBe(commands);
    expect(await app.page.locator('#password-entry-pane').isHidden()).toBe(true);
    expect(await app.page.locator('.primary-pane').isVisible()).toBe(true);
    await app.page.setViewportSize({ width: 1200, height: 800 });
    await app.page.locator('.workspace-layout:not(.phone)').waitFor();
  });

  it('refuses to leave a new draft and shows why beside it', async () => {
    await button('Cards').click();
    await app.page.locator('#password-entry-pane [role="alert"]').filter({ hasText: 'Save or cancel your edit first.' }).waitFor();
    expect(await app.page.locator('main [role="alert"]').count()).toBe(0);
    expect(await pressed()).toEqual(['All items']);
  });

  it('stops a lock that cannot save the draft under the cover, until "Return to edit"', async () => {
    await app.page.keyboard.press('Control+Shift+L');
    const cover = app.page.locator('.privacy-cover');
    await cover.getByRole('heading', { name: 'Lock needs your attention' }).waitFor();
    const attention = await app.page.evaluate(() => ({
      texts: [...document.querySelectorAll('.privacy-cover p')].map((p) => p.textContent),
      shell: [document.querySelector('.app-shell')?.hasAttribute('inert'), document.querySelector('.app-shell')?.getAttribute('aria-hidden')],
      role: document.querySelector('.privacy-cover')?.getAttribute('role'),
      // The cover took the focus first; the button takes it once the lock stops.
      focused: document.activeElement?.textContent,
    }));
    expect(attention).toEqual({
      texts: [
        'Check the item: a name is required, and websites must start with http:// or https://. Keep field lengths within the supported limits.',
        'Your unsaved edit is still available.',
      ],
      shell: [true, 'true'],
      role: 'alert',
      focused: 'Return to edit',
    });
    await app.screenshot('cover-attention');

    await cover.getByRole('button', { name: 'Return to edit' }).click();
    expect(await cover.count()).toBe(0);
    expect(await app.page.locator('.app-shell').getAttribute('inert')).toBeNull();
    expect(await app.page.locator('#password-entry-pane').isVisible()).toBe(true);
    expect(await alertText(app.page)).toBeNull();
  });
});

describe('two windows on one profile', () => {
  it('refuses the second save with the conflict message', async () => {
    const app = await openApp();
    try {
      await welcomeShown(app.page, texts.firstRun);
      await submitWelcome(app.page, passphrase, passphrase);
      await workspaceShown(app.page);

      const other = await app.context.newPage();
      await other.goto(app.url);
      await welcomeShown(other, texts.unlock);
      await submitWelcome(other, passphrase);
      await workspaceShown(other);

      await app.page.getByRole('button', { name: 'Toggle theme' }).click();
      await app.page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
      await other.getByRole('button', { name: 'Toggle theme' }).click();
      await other.getByText('Another window changed this vault. Lock and unlock to reload it.').waitFor();
      expect(await other.evaluate(() => document.documentElement.dataset.theme)).toBe('system');
    } finally {
      await app.close();
    }
  });
});

// The shell's title-bar script drags the window from the page's header as from its own strip.
describe('the workspace header under the shell\'s title bar', () => {
  let app: AppSession;
  // The title bar asks for the window's state on its own; only the header's presses count here.
  let before = 0;
  const windowActions = () => app.shell!.callsOf(shellCommands.window).map((call) => call.args.action).slice(before);

  beforeAll(async () => {
    app = await openApp({
      bridge: true,
      beforeLoad: async (context) => {
        await context.addInitScript(titlebarScript);
      },
    });
    await app.page.goto(titlebarOrigin(app.url));
    await welcomeShown(app.page, texts.firstRun);
    await submitWelcome(app.page, passphrase, passphrase);
    await workspaceShown(app.page);
    await app.page.locator('.kelvo-titlebar').waitFor({ state: 'attached' });
  });

  afterAll(async () => {
    await app?.close();
  });

  it('drags and maximises the window from the header', async () => {
    before = app.shell!.callsOf(shellCommands.window).length;
    const title = app.page.locator('.workspace-title');
    await title.click();
    await title.dblclick();
    expect(windowActions()).toEqual(['drag', 'drag', 'toggle-maximize']);
  });

  it('reports a window command that fails', async () => {
    before = app.shell!.callsOf(shellCommands.window).length;
    app.shell!.override(shellCommands.window, () => {
      throw new Error('no window');
    });
    await app.page.locator('.workspace-title').click();
    await app.page.getByText('Window control unavailable. Use the desktop window menu.').waitFor();
    expect(await app.page.locator('main [role="alert"]').count()).toBe(1);
    app.shell!.override(shellCommands.window, undefined);
  });
});
