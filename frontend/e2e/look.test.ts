// The look's responses to theme, platform media features and window width,
// read from computed styles in a dark vault with entries, under the shell's
// own title-bar script.
import type { CDPSession } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { icons } from '../ui/icons/icons.ts';
import { openApp, type AppSession } from './harness.ts';
import { titlebarOrigin, titlebarScript } from './titlebar.ts';
import { submitWelcome, texts, unlockStored, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, vaultEntry } from './vault-records.ts';

const entries = [
  vaultEntry({ title: 'Bank', username: 'me', password: 'hunter2hunter2', website: 'https://bank.example.com' }),
  vaultEntry({ title: 'Mail', username: 'someone@example.com', password: 'correct-pony' }),
];

type Features = Record<string, string>;

/** Sets the platform's media features; the ones not named go back to no preference. */
async function emulate(cdp: CDPSession, features: Features): Promise<void> {
  const all: Features = {
    'prefers-contrast': 'no-preference',
    'prefers-reduced-motion': 'no-preference',
    'forced-colors': 'none',
    ...features,
  };
  await cdp.send('Emulation.setEmulatedMedia', { features: Object.entries(all).map(([name, value]) => ({ name, value })) });
}

describe('the look', () => {
  let app: AppSession;
  let cdp: CDPSession;
  const page = () => app.page;
  const row = (title: string) => page().locator('.item-row').filter({ hasText: title });

  beforeAll(async () => {
    app = await openApp({
      bridge: true,
      viewport: { width: 1100, height: 760 },
      beforeLoad: async (context) => {
        await context.addInitScript(titlebarScript);
      },
    });
    await page().goto(titlebarOrigin(app.url));
    await unlockStored(page(), await sealedRecord('dark', {}, entries));
    await row('Bank').locator('.item-open').click();
    cdp = await app.context.newCDPSession(page());
  }, 60_000);

  afterAll(async () => {
    await app?.close();
  });

  it.each([
    {
      theme: 'dark',
      contrast: 'no-preference',
      canvas: 'rgb(20, 20, 20)',
      surface: 'rgb(24, 24, 24)',
      frame: 'rgba(0, 0, 0, 0)',
      selected: 'rgb(48, 48, 48)',
      muted: 'rgb(155, 155, 155)',
    },
    {
      theme: 'dark',
      contrast: 'more',
      canvas: 'rgb(20, 20, 20)',
      surface: 'rgb(24, 24, 24)',
      frame: 'rgb(130, 130, 122)',
      selected: 'rgb(48, 48, 48)',
      muted: 'rgb(200, 200, 194)',
    },
    {
      theme: 'light',
      contrast: 'no-preference',
      canvas: 'rgb(238, 239, 237)',
      surface: 'rgb(255, 255, 255)',
      frame: 'rgba(0, 0, 0, 0)',
      selected: 'rgb(231, 231, 228)',
      muted: 'rgb(104, 104, 98)',
    },
    {
      theme: 'light',
      contrast: 'more',
      canvas: 'rgb(238, 239, 237)',
      surface: 'rgb(255, 255, 255)',
      frame: 'rgb(146, 146, 139)',
      selected: 'rgb(231, 231, 228)',
      muted: 'rgb(85, 85, 80)',
    },
  ])('draws the $theme theme with $contrast contrast', async ({ theme, contrast, ...expected }) => {
    await page().evaluate((value) => (document.documentElement.dataset.theme = value), theme);
    await emulate(cdp, { 'prefers-contrast': contrast });
    const panes = await page().evaluate(() =>
      [...document.querySelectorAll('.reading-surface')].map((pane) => {
        const computed = getComputedStyle(pane);
        return `${computed.borderTopWidth} ${computed.borderTopColor} ${computed.backgroundColor}`;
      }),
    );
    const colours = await page().evaluate(() => ({
      canvas: getComputedStyle(document.body).backgroundColor,
      selected: getComputedStyle(document.querySelector('.item-row.selected')!).backgroundColor,
      muted: getComputedStyle(document.querySelector('.item-detail')!).color,
    }));
    // Both panes, each framed only when more contrast is asked for.
    expect({ panes, ...colours }).toEqual({
      panes: [`1px ${expected.frame} ${expected.surface}`, `1px ${expected.frame} ${expected.surface}`],
      canvas: expected.canvas,
      selected: expected.selected,
      muted: expected.muted,
    });
  });

  it.each([
    { reducedMotion: 'no-preference', moving: true, pressed: '0.98' },
    { reducedMotion: 'reduce', moving: false, pressed: '1' },
  ])('presses a button with $reducedMotion motion', async ({ reducedMotion, moving, pressed }) => {
    await emulate(cdp, { 'prefers-reduced-motion': reducedMotion });
    const button = page().getByRole('button', { name: 'Edit item' });
    const box = (await button.boundingBox())!;
    await page().mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page().mouse.down();
    const held = await button.evaluate(async (element) => {
      const animations = element.getAnimations();
      await Promise.all(animations.map((animation) => animation.finished));
      return { moving: animations.length > 0, pressed: getComputedStyle(element).scale };
    });
    // Released elsewhere, so the press does not click.
    await page().mouse.move(4, 740);
    await page().mouse.up();
    expect(held).toEqual({ moving, pressed });
  });

  it('draws one focus ring on the search field: its frame, not the input inside it', async () => {
    await emulate(cdp, {});
    const search = page().getByRole('searchbox', { name: 'Search vault' });
    await search.focus();
    const rings = await search.evaluate((input) => ({
      input: [getComputedStyle(input).outlineStyle, getComputedStyle(input).boxShadow],
      frame: getComputedStyle(input.closest('.search-field')!).outlineStyle,
    }));
    expect(rings).toEqual({ input: ['none', 'none'], frame: 'solid' });
    await page().locator('main').focus();
  });

  it('fills the bookmark icon of a bookmarked entry and says it is pressed', async () => {
    const pane = page().locator('#password-entry-pane');
    const bookmark = () =>
      pane.locator('.detail-actions button[aria-pressed]').evaluate((button) => [
        button.getAttribute('aria-label'),
        button.getAttribute('aria-pressed'),
        getComputedStyle(button.querySelector('svg')!).fill !== 'none',
      ]);
    expect(await bookmark()).toEqual(['Add bookmark', 'false', false]);
    await pane.getByRole('button', { name: 'Add bookmark' }).click();
    await expect.poll(bookmark).toEqual(['Remove bookmark', 'true', true]);
    await pane.getByRole('button', { name: 'Remove bookmark' }).click();
    await expect.poll(bookmark).toEqual(['Add bookmark', 'false', false]);
  });

  it('gives Logins an icon of its own and draws "Delete permanently" as a button like "Restore item"', async () => {
    const icon = (name: string) =>
      page()
        .locator('.rail-tools')
        .getByRole('button', { name, exact: true })
        .evaluate((button) => [...button.querySelectorAll('path')].map((path) => path.getAttribute('d')).join(' '));
    // The link stands for a website elsewhere, the key for all items.
    const others = [await icon('All items'), await icon('Bookmarks'), icons.link.join(' ')];
    expect(others).not.toContain(await icon('Logins'));

    const pane = page().locator('#password-entry-pane');
    await pane.getByRole('button', { name: 'Move to Trash' }).click();
    await page().locator('.rail-tools').getByRole('button', { name: 'Trash', exact: true }).click();
    await row('Bank').locator('.item-open').click();
    const look = (name: string) =>
      pane.getByRole('button', { name, exact: true }).evaluate((button) => {
        const style = getComputedStyle(button);
        return [style.borderStyle, style.borderRadius, style.height, style.textDecorationLine, button.querySelectorAll('svg').length];
      });
    expect(await look('Delete permanently')).toEqual(await look('Restore item'));
    await pane.getByRole('button', { name: 'Restore item' }).click();
    await page().locator('.rail-tools').getByRole('button', { name: 'All items', exact: true }).click();
    await row('Bank').locator('.item-open').click();
  });

  it('keeps the settings page inside 380 px and draws the import file field as a button with the file name', async () => {
    await page().setViewportSize({ width: 380, height: 700 });
    await page().keyboard.press('Control+,');
    const settings = page().locator('.settings-page');
    await settings.waitFor();
    const field = page().locator('.import-panel .file-field');
    const layout = () =>
      page().evaluate(() => {
        const scroller = document.querySelector('.settings-page')!;
        const label = document.querySelector('.import-panel .file-label')!;
        return {
          sideways: scroller.scrollWidth - scroller.clientWidth,
          labelLines: Math.round(label.getBoundingClientRect().height / parseFloat(getComputedStyle(label).lineHeight)),
          shown: [...document.querySelectorAll('.import-panel .file-field :is(.file-button, .file-name)')].map((part) => part.textContent),
        };
      });
    expect(await layout()).toEqual({ sideways: 0, labelLines: 1, shown: ['Choose file…', 'No file chosen'] });
    await field.getByLabel('Export file').setInputFiles({ name: 'passwords.json', mimeType: 'application/json', buffer: Buffer.from('{"items": []}') });
    await expect.poll(async () => (await layout()).shown).toEqual(['Choose file…', 'passwords.json']);
    await app.screenshot('settings-380-dark');
    await page().getByRole('button', { name: 'Discard import review' }).click({ timeout: 2000 }).catch(() => {});
    await page().getByRole('button', { name: 'Back to vault' }).click();
    await page().setViewportSize({ width: 1100, height: 760 });
    await row('Bank').locator('.item-open').click();
  });

  it.each([
    { width: 1100, height: 760 },
    { width: 380, height: 700 },
  ])('lays the window buttons over the workspace header at $width px', async (viewport) => {
    await emulate(cdp, {});
    await page().setViewportSize(viewport);
    const layout = await page().evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
      const bar = getComputedStyle(document.querySelector('.kelvo-titlebar')!);
      const hidden = (selector: string) => getComputedStyle(document.querySelector(selector)!).display;
      const chrome = document.querySelector('.workspace-chrome')!;
      return {
        bar: [bar.position, bar.height, bar.backgroundColor, bar.pointerEvents],
        hidden: [hidden('.kelvo-titlebar-navigation'), hidden('.kelvo-titlebar-drag')],
        controls: [box('.kelvo-window-controls').right, getComputedStyle(document.querySelector('.kelvo-window-controls')!).pointerEvents],
        clear: box('.details-toggle').right <= box('.kelvo-window-controls').left,
        overflow: [chrome, document.querySelector('.workspace-column')!].map((element) => element.scrollWidth > element.clientWidth),
      };
    });
    expect(layout).toEqual({
      bar: ['fixed', '40px', 'rgba(0, 0, 0, 0)', 'none'],
      hidden: ['none', 'none'],
      controls: [viewport.width, 'auto'],
      clear: true,
      overflow: [false, false],
    });
    await page().setViewportSize({ width: 1100, height: 760 });
  });

  it('meets a locked vault in the desktop scheme (light here) and turns dark again on unlock', async () => {
    await page().evaluate(() => (document.documentElement.dataset.theme = 'dark'));
    await page().getByRole('button', { name: 'Lock vault' }).click();
    await welcomeShown(page(), texts.unlock);
    const welcome = () => ({
      theme: document.documentElement.dataset.theme,
      background: getComputedStyle(document.querySelector('.welcome')!).backgroundColor,
      bar: getComputedStyle(document.querySelector('.kelvo-titlebar')!).height,
    });
    expect(await page().evaluate(welcome)).toEqual({ theme: 'system', background: 'rgb(255, 255, 255)', bar: '36px' });

    // The labelled button draws its ring as a shadow, which forced colours drop.
    const submit = page().getByRole('button', { name: 'Unlock vault' });
    for (const [forced, outline] of [
      ['none', 'none'],
      ['active', 'solid'],
    ] as const) {
      await emulate(cdp, { 'forced-colors': forced });
      await page().keyboard.press('Shift');
      await submit.focus();
      expect(await submit.evaluate((button) => [button.matches(':focus-visible'), getComputedStyle(button).outlineStyle])).toEqual([true, outline]);
    }
    await emulate(cdp, {});

    await submitWelcome(page(), passphrase);
    await workspaceShown(page());
    expect(await page().evaluate(() => [document.documentElement.dataset.theme, getComputedStyle(document.body).backgroundColor])).toEqual([
      'dark',
      'rgb(20, 20, 20)',
    ]);
  });

  // Last: once on, touch emulation cannot be turned back into a fine mouse.
  it.each([
    { device: 'a mouse', touch: false, shown: false, width: '28px', tooltips: 1 },
    { device: 'a touch screen', touch: true, shown: true, width: '30px', tooltips: 0 },
  ])('with $device shows copy buttons at rest: $shown', async ({ touch, shown, width, tooltips }) => {
    if (touch) await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await page().mouse.move(4, 740);
    await page().locator('main').focus();
    const actions = () =>
      row('Mail')
        .locator('.row-copy-actions')
        .evaluate((element) => ({ opacity: getComputedStyle(element).opacity, 'pointer-events': getComputedStyle(element).pointerEvents }));
    const visible = { opacity: '1', 'pointer-events': 'auto' };
    expect(await actions()).toEqual(shown ? visible : { opacity: '0', 'pointer-events': 'none' });
    expect(await row('Mail').locator('.row-copy-button').first().evaluate((button) => getComputedStyle(button).width)).toBe(width);
    // Rows stand one under the other at the height they are drawn, whatever the device makes of it.
    const gaps = () =>
      page()
        .locator('.item-row')
        .evaluateAll((rows) => rows.slice(1).map((row, i) => Math.round(row.getBoundingClientRect().top - rows[i]!.getBoundingClientRect().bottom)));
    await expect.poll(async () => (await gaps()).filter((gap) => gap !== 0)).toEqual([]);

    // A mouse brings them out on hover and on focus inside the row.
    await row('Mail').hover();
    expect(await actions()).toEqual(visible);
    await page().mouse.move(4, 740);
    await row('Mail').locator('.item-open').focus();
    expect(await actions()).toEqual(visible);
    await page().locator('main').focus();

    await page().getByRole('button', { name: 'Settings', exact: true }).hover();
    await page().waitForTimeout(800);
    expect(await page().getByRole('tooltip').count()).toBe(tooltips);
    await page().mouse.move(4, 740);
  });
});
