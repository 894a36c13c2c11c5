import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { bridgeGlobal, pageEvents, shellCommands } from '../shell-contract/index.ts';
import { openApp, type AppSession } from './harness.ts';

describe('production build', () => {
  let session: AppSession;
  const fontResponses: { url: string; status: number }[] = [];

  beforeAll(async () => {
    session = await openApp({
      bridge: true,
      beforeLoad: async (_context, page) => {
        page.on('response', (response) => {
          if (response.url().includes('/fonts/')) fontResponses.push({ url: response.url(), status: response.status() });
        });
      },
    });
    await session.page.waitForSelector('#app > *');
  });

  afterAll(async () => {
    await session?.close();
  });

  it('starts in the desktop scheme (light here), in English, with the page icon', async () => {
    const page = await session.page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      lang: document.documentElement.lang,
      colorScheme: getComputedStyle(document.documentElement).colorScheme,
      title: document.title,
      icon: document.querySelector('link[rel=icon]')?.getAttribute('href'),
    }));
    expect(page).toEqual({
      theme: 'system',
      lang: 'en',
      colorScheme: 'light dark',
      title: 'Ruvo Passwords',
      icon: '/brand/icon-32.png',
    });
    const icon = await session.page.request.get(new URL('/brand/icon-32.png', session.url).href);
    expect(icon.headers()['content-type']).toBe('image/png');
  });

  it('renders text in Inter loaded from its own files', async () => {
    const fonts = await session.page.evaluate(async () => {
      await document.fonts.ready;
      return {
        family: getComputedStyle(document.body).fontFamily,
        loaded: [...document.fonts].filter((face) => face.family.replace(/["']/g, '') === 'Inter' && face.status === 'loaded')
          .length,
      };
    });
    expect(fonts.family.startsWith('Inter')).toBe(true);
    expect(fonts.loaded).toBeGreaterThan(0);
    expect(fontResponses).toContainEqual({ url: new URL('/fonts/inter-latin.woff2', session.url).href, status: 200 });
  });

  it('draws icons as stroked outlines at the icon sizes', async () => {
    const sizes = await session.page.evaluate(() => {
      const svg = (className: string) => {
        const icon = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        icon.setAttribute('class', className);
        icon.setAttribute('viewBox', '0 0 24 24');
        const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
        path.setAttribute('d', 'M12 5v14M5 12h14');
        icon.append(path);
        document.body.append(icon);
        const style = getComputedStyle(icon);
        const result = { width: icon.getBoundingClientRect().width, fill: style.fill, stroke: style.strokeWidth };
        icon.remove();
        return result;
      };
      return [svg('i'), svg('i s14'), svg('i s22')];
    });
    expect(sizes).toEqual([
      { width: 16, fill: 'none', stroke: '1.75px' },
      { width: 14, fill: 'none', stroke: '1.75px' },
      { width: 22, fill: 'none', stroke: '1.5px' },
    ]);
    await session.screenshot('light');
  });

  it('switches every colour with the theme attribute', async () => {
    const colours = () =>
      session.page.evaluate(() => {
        const body = getComputedStyle(document.body);
        return {
          scheme: getComputedStyle(document.documentElement).colorScheme,
          background: body.backgroundColor,
          text: body.color,
        };
      });
    expect(await colours()).toEqual({ scheme: 'light dark', background: 'rgb(238, 239, 237)', text: 'rgb(35, 35, 34)' });
    await session.page.evaluate(() => (document.documentElement.dataset.theme = 'dark'));
    expect(await colours()).toEqual({ scheme: 'dark', background: 'rgb(20, 20, 20)', text: 'rgb(237, 237, 237)' });
    await session.screenshot('dark');
    await session.page.evaluate(() => (document.documentElement.dataset.theme = 'light'));
    expect(await colours()).toEqual({ scheme: 'light', background: 'rgb(238, 239, 237)', text: 'rgb(35, 35, 34)' });
  });

  it('centres a tooltip on its anchor but keeps it 8 px inside the window', async () => {
    const width = session.page.viewportSize()?.width ?? 0;
    const measure = (x: number, above: boolean) =>
      session.page.evaluate(
        ({ x, above }) => {
          const tip = document.createElement('div');
          tip.className = above ? 'tip above' : 'tip';
          tip.textContent = 'Search vault · Ctrl+K';
          tip.style.setProperty('left', `${x}px`);
          tip.style.setProperty('top', '200px');
          tip.style.setProperty('--tip-x', `${x}px`);
          document.body.append(tip);
          const rect = tip.getBoundingClientRect();
          tip.remove();
          return { left: rect.left, right: rect.right, centre: (rect.left + rect.right) / 2, top: rect.top, bottom: rect.bottom };
        },
        { x, above },
      );

    const middle = await measure(width / 2, false);
    expect(middle.centre).toBeCloseTo(width / 2, 0);
    expect(middle.top).toBeCloseTo(200, 0);
    expect((await measure(2, false)).left).toBeCloseTo(8, 0);
    const right = await measure(width - 2, true);
    expect(right.right).toBeCloseTo(width - 8, 0);
    expect(right.bottom).toBeCloseTo(200, 0);
  });

  it('answers the command bridge as the shell would', async () => {
    const replies = await session.page.evaluate(
      async ({ name, commands }) => {
        const bridge = window[name as typeof bridgeGlobal];
        if (!bridge) return null;
        const frame = await bridge.invoke(commands.window, { action: 'toggle-maximize' });
        const status = await bridge.invoke(commands.clipboard, { request: { action: 'status' } });
        const refused = await bridge.invoke(commands.clipboard, { request: { action: 'clear' } }).then(
          () => 'resolved',
          (refusal: unknown) => refusal,
        );
        return { frame, status, refused };
      },
      { name: bridgeGlobal, commands: shellCommands },
    );
    expect(replies).toEqual({
      frame: { maximized: true },
      status: { native: false, cleared: false },
      refused: { code: 'unavailable', message: 'Native clipboard clearing is not available on this platform' },
    });
    expect(session.shell?.callsOf(shellCommands.window)).toEqual([
      { command: shellCommands.window, args: { action: 'toggle-maximize' } },
    ]);

    const event = session.page.evaluate(
      (closeRequest) => new Promise<boolean>((done) => window.addEventListener(closeRequest, (e) => done(e.bubbles), { once: true })),
      pageEvents.closeRequest,
    );
    await session.dispatchShellEvent(pageEvents.closeRequest);
    expect(await event).toBe(false);
  });

  it('ran without a policy violation or a page error', () => {
    expect(session.problems()).toEqual([]);
  });
});

describe('platform preferences and window widths', () => {
  // Token values as written in the style sheet (the minifier drops a leading zero).
  it.each([
    {
      name: 'more contrast',
      options: { contrast: 'more' as const },
      root: {
        '--line': 'light-dark(#92928b,#82827a)',
        '--kelvo-frame-border': 'light-dark(#92928b,#82827a)',
        '--text-3': 'light-dark(#555550,#c8c8c2)',
        '--dur-1': '0.12s',
      },
      workspace: {},
    },
    {
      name: 'reduced motion',
      options: { reducedMotion: 'reduce' as const },
      root: { '--line': 'light-dark(#e5e5e1,#ffffff0f)', '--kelvo-frame-border': 'transparent', '--dur-1': '0s', '--kelvo-press-scale': '1' },
      workspace: {},
    },
    {
      name: 'a wide window',
      options: {},
      root: { '--icon': '16px', '--icon-sm': '14px', '--control-h': '30px', '--gutter': '24px' },
      workspace: { '--control-h': '32px', '--gutter': '24px' },
    },
    {
      name: 'a narrow window with a mouse',
      options: { viewport: { width: 700, height: 700 } },
      root: { '--icon': '18px', '--icon-sm': '16px', '--control-h': '44px', '--gutter': '16px' },
      workspace: { '--control-h': '32px', '--gutter': '24px', '--icon': '18px' },
    },
    {
      name: 'a narrow touch screen',
      options: { viewport: { width: 700, height: 700 }, hasTouch: true, isMobile: true },
      root: { '--control-h': '44px' },
      workspace: { '--control-h': '44px', '--gutter': '16px' },
    },
  ])('$name', async ({ options, root, workspace }) => {
    const session = await openApp(options);
    try {
      const read = (names: string[]) =>
        session.page.evaluate((names) => {
          const shell = document.createElement('div');
          shell.className = 'app-shell';
          document.body.append(shell);
          const values = (element: Element) =>
            Object.fromEntries(
              names.map((name) => [name, getComputedStyle(element).getPropertyValue(name).trim().replace(/^\./, '0.')]),
            );
          const result = { root: values(document.documentElement), workspace: values(shell) };
          shell.remove();
          return result;
        }, names);
      const values = await read([...new Set([...Object.keys(root), ...Object.keys(workspace)])]);
      expect(values.root).toMatchObject(root);
      expect(values.workspace).toMatchObject(workspace);
    } finally {
      await session.close();
    }
  });
});
