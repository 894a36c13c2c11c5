// @vitest-environment-options {"url": "http://kelvo.localhost/index.html"}
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runInNewContext, runInThisContext } from 'node:vm';

interface TitlebarController {
  setNavigation(navigation: { canBack: boolean; canForward: boolean; back: () => void; forward: () => void }): void;
  dispose(): void;
}

interface Bridge {
  invoke(command: string, args: { action: string }): Promise<unknown>;
}

type Shell = typeof globalThis & { __KELVO_BRIDGE__?: Bridge; __KELVO_TITLEBAR__?: TitlebarController };

const here = dirname(fileURLToPath(import.meta.url));
const source = readFileSync(join(here, 'titlebar.js'), 'utf8');
const texts: unknown = JSON.parse(readFileSync(join(here, 'titlebar_texts.json'), 'utf8'));
/** The script as the shell completes it: its settings as a JSON literal, the texts from their file. */
const scriptFor = (origin: { scheme: string; host: string }) =>
  source.replace('"%KELVO_TITLEBAR%"', JSON.stringify({ appName: 'Ruvo Passwords', origin, texts }));
// The shell's own origin is opaque to the test environment, which needs storage: the tests serve the script from theirs.
const script = scriptFor({ scheme: window.location.protocol.replace(/:$/, ''), host: window.location.host });
const shellScript = scriptFor({ scheme: 'kelvo', host: 'localhost' });
const failureText = 'Window control unavailable. Use the desktop window menu.';
const shell = window as Shell;

/** A bridge that records the window actions it receives and answers with `answer`. */
function fakeBridge(answer: (action: string) => unknown = () => ({ maximized: false })) {
  const actions: string[] = [];
  const commands: string[] = [];
  shell.__KELVO_BRIDGE__ = {
    invoke: async (command, args) => {
      commands.push(command);
      actions.push(args.action);
      return answer(args.action);
    },
  };
  return { actions, commands };
}

async function settle() {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

function mount() {
  runInThisContext(script);
  return shell.__KELVO_TITLEBAR__;
}

/** Mounts, lets the initial state query settle and forgets it. */
async function mounted(answer?: (action: string) => unknown) {
  const bridge = fakeBridge(answer);
  mount();
  await settle();
  bridge.actions.length = 0;
  return bridge;
}

function part(selector: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(selector);
  if (!found) throw new Error(`missing ${selector}`);
  return found;
}

function button(label: string): HTMLButtonElement {
  return part(`.kelvo-titlebar button[aria-label="${label}"]`) as HTMLButtonElement;
}

function press(target: Element, init: MouseEventInit) {
  const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

function glyphPath(element: Element) {
  return element.querySelector('svg path')?.getAttribute('d');
}

afterEach(() => {
  shell.__KELVO_TITLEBAR__?.dispose();
  document.documentElement.removeAttribute('data-kelvo-maximized');
  delete shell.__KELVO_BRIDGE__;
  document.body.replaceChildren();
  vi.useRealTimers();
});

describe('mounting', () => {
  it('puts the title bar first in the body with its parts in order', async () => {
    document.body.innerHTML = '<div id="app"></div>';
    const bridge = fakeBridge();
    mount();
    await settle();

    const header = part('header.kelvo-titlebar');
    expect(document.body.firstElementChild).toBe(header);
    expect(header.getAttribute('data-kelvo-titlebar')).toBe('');
    expect(header.getAttribute('aria-label')).toBe('Ruvo Passwords window');
    expect(document.documentElement.getAttribute('data-kelvo-desktop')).toBe('');
    expect([...header.children].map((child) => `${child.localName}.${child.className}`)).toEqual([
      'nav.kelvo-titlebar-navigation',
      'div.kelvo-titlebar-drag',
      'div.kelvo-window-controls',
      'span.kelvo-window-status',
      ...['north', 'south', 'east', 'west', 'north-east', 'north-west', 'south-east', 'south-west'].map(
        (edge) => `div.kelvo-window-resize kelvo-window-resize-${edge}`,
      ),
    ]);
    expect(part('.kelvo-titlebar-drag').textContent).toBe('Ruvo Passwords');
    expect(part('.kelvo-window-status').getAttribute('role')).toBe('status');

    const buttons = [...header.querySelectorAll('button')].map((b) => ({
      label: b.getAttribute('aria-label'),
      title: b.title,
      type: b.type,
      disabled: b.disabled,
      glyph: glyphPath(b),
    }));
    expect(buttons).toEqual([
      { label: 'Back', title: 'Back', type: 'button', disabled: true, glyph: 'M14 6l-6 6 6 6M8 12h12' },
      { label: 'Forward', title: 'Forward', type: 'button', disabled: true, glyph: 'M10 6l6 6-6 6M4 12h12' },
      { label: 'Minimize window', title: 'Minimize window', type: 'button', disabled: false, glyph: 'M5 12h14' },
      { label: 'Maximize window', title: 'Maximize window', type: 'button', disabled: false, glyph: 'M6 6h12v12H6z' },
      { label: 'Close window', title: 'Close window', type: 'button', disabled: false, glyph: 'M6 6l12 12M18 6L6 18' },
    ]);
    expect(button('Close window').classList.contains('kelvo-window-close')).toBe(true);
    const svg = button('Back').firstElementChild;
    expect(svg?.namespaceURI).toBe('http://www.w3.org/2000/svg');
    expect(svg?.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg?.getAttribute('aria-hidden')).toBe('true');

    expect(bridge.commands).toEqual(['kelvo_window']);
    expect(bridge.actions).toEqual(['state']);
  });

  it('mounts once per document and hands back the first controller', async () => {
    const bridge = fakeBridge();
    const ready = vi.fn();
    window.addEventListener('kelvo-titlebar-ready', ready);
    const first = mount();
    const second = mount();
    await settle();
    window.removeEventListener('kelvo-titlebar-ready', ready);

    expect(first).toBeDefined();
    expect(second).toBe(first);
    expect(document.querySelectorAll('[data-kelvo-titlebar]')).toHaveLength(1);
    expect(bridge.actions).toEqual(['state']);
    expect(ready).toHaveBeenCalledOnce();
  });

  it('announces itself once the controller is published', () => {
    fakeBridge();
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push(event.constructor.name, event.bubbles, shell.__KELVO_TITLEBAR__);
    window.addEventListener('kelvo-titlebar-ready', listener);
    const controller = mount();
    window.removeEventListener('kelvo-titlebar-ready', listener);
    expect(seen).toEqual(['Event', false, controller]);
  });

  it('waits for the body when injected at document start', async () => {
    const JSDOM = (globalThis as unknown as { jsdom: { constructor: new (html: string, options: object) => any } })
      .jsdom.constructor;
    const bridge = `window.__KELVO_BRIDGE__ = { invoke: (c, a) => { window.sent = a.action; return Promise.resolve({ maximized: true }); } };`;
    const dom = new JSDOM(
      `<!doctype html><html><head><script>${bridge}</script><script>${shellScript}</script></head>` +
        '<body><div id="app"></div></body></html>',
      { url: 'kelvo://localhost/index.html', runScripts: 'dangerously' },
    );
    await new Promise<void>((done) => dom.window.addEventListener('load', () => done()));
    await settle();
    const body = dom.window.document.body;
    expect([...body.children].map((child: Element) => child.className || child.id)).toEqual(['kelvo-titlebar', 'app']);
    expect(dom.window.sent).toBe('state');
    expect(dom.window.document.documentElement.getAttribute('data-kelvo-maximized')).toBe('true');
    dom.window.close();
  });
});

describe('the guard', () => {
  const cases = [
    { label: 'application scheme on localhost', href: 'kelvo://localhost/index.html', top: true, runs: true },
    // The shell serves no other origin, and refuses these the window command.
    { label: 'http on a look-alike host', href: 'http://kelvo.localhost/', top: true, runs: false },
    { label: 'https on a look-alike host', href: 'https://kelvo.localhost/index.html', top: true, runs: false },
    { label: 'a port on localhost', href: 'kelvo://localhost:8080/index.html', top: true, runs: false },
    { label: 'a child frame of the application', href: 'kelvo://localhost/index.html', top: false, runs: false },
    { label: 'application scheme on another host', href: 'kelvo://example.com/', top: true, runs: false },
    { label: 'application scheme on the http host', href: 'kelvo://kelvo.localhost/', top: true, runs: false },
    { label: 'plain localhost', href: 'http://localhost/', top: true, runs: false },
    { label: 'a look-alike host', href: 'https://kelvo.localhost.example.com/', top: true, runs: false },
    { label: 'a host ending in the application host', href: 'https://evilkelvo.localhost/', top: true, runs: false },
    { label: 'another scheme on the application host', href: 'ftp://kelvo.localhost/', top: true, runs: false },
    { label: 'a file', href: 'file:///index.html', top: true, runs: false },
    { label: 'about:blank', href: 'about:blank', top: true, runs: false },
  ];

  it.each(cases)('$label: runs $runs', ({ href, top, runs }) => {
    const url = new URL(href);
    const fakeWindow: { top?: unknown; location: { protocol: string; host: string; hostname: string } } = {
      location: { protocol: url.protocol, host: url.host, hostname: url.hostname },
    };
    fakeWindow.top = top ? fakeWindow : {};
    // Any step past the guard reads the document first.
    const document = new Proxy({}, {
      get() {
        throw new Error('reached the page');
      },
    });
    const run = () => runInNewContext(shellScript, { window: fakeWindow, document });
    if (runs) expect(run).toThrow('reached the page');
    else expect(run).not.toThrow();
  });
});

describe('window commands', () => {
  const stripCases = [
    { label: 'a single press moves the window', presses: [{ button: 0, detail: 1 }], sent: ['drag'] },
    {
      label: 'a double click moves, then maximises',
      presses: [
        { button: 0, detail: 1 },
        { button: 0, detail: 2 },
      ],
      sent: ['drag', 'toggle-maximize'],
    },
    {
      label: 'a triple click moves again on the third press',
      presses: [
        { button: 0, detail: 1 },
        { button: 0, detail: 2 },
        { button: 0, detail: 3 },
      ],
      sent: ['drag', 'toggle-maximize', 'drag'],
    },
    { label: 'the middle button does nothing', presses: [{ button: 1, detail: 1 }], sent: [] },
    { label: 'the secondary button does nothing', presses: [{ button: 2, detail: 1 }], sent: [] },
  ];

  it.each(stripCases)('strip: $label', async ({ presses, sent }) => {
    const bridge = await mounted();
    const strip = part('[data-kelvo-drag]');
    const prevented = presses.map((init) => press(strip, init).defaultPrevented);
    await settle();
    expect(bridge.actions).toEqual(sent);
    expect(prevented).toEqual(presses.map((init) => init.button === 0));
  });

  it.each([
    { inside: 'a button', markup: '<button><i>x</i></button>', sent: [] },
    { inside: 'a link', markup: '<a href="#"><i>x</i></a>', sent: [] },
    { inside: 'an input', markup: '<input>', sent: [] },
    { inside: 'a tab list', markup: '<div role="tablist"><i>x</i></div>', sent: [] },
    { inside: 'plain text markup', markup: '<span><i>x</i></span>', sent: ['drag'] },
  ])('strip: a press inside $inside sends $sent', async ({ markup, sent }) => {
    const bridge = await mounted();
    const strip = part('[data-kelvo-drag]');
    strip.insertAdjacentHTML('beforeend', markup);
    const added = strip.lastElementChild as Element;
    const event = press(added.querySelector('i') ?? added, { button: 0, detail: 1 });
    await settle();
    expect(bridge.actions).toEqual(sent);
    expect(event.defaultPrevented).toBe(sent.length > 0);
  });

  /** A page header marked as a drag area, holding plain text beside the controls that keep their own presses. */
  function pageArea() {
    const area = document.createElement('div');
    area.setAttribute('data-kelvo-drag', '');
    area.innerHTML =
      '<span class="title">Passwords</span><button>b</button><a href="#x">a</a><div role="tablist"><span class="tab">t</span></div>';
    document.body.append(area);
    return area;
  }

  it.each([
    { label: 'a press on its text drags', target: '.title', init: {}, sent: ['drag'] },
    { label: 'a second press maximises', target: '.title', init: { detail: 2 }, sent: ['toggle-maximize'] },
    { label: 'a secondary button does nothing', target: '.title', init: { button: 2 }, sent: [] },
    { label: 'a button keeps its press', target: 'button', init: {}, sent: [] },
    { label: 'a link keeps its press', target: 'a', init: {}, sent: [] },
    { label: 'a tab list keeps its press', target: '.tab', init: {}, sent: [] },
  ])('page area: $label', async ({ target, init, sent }) => {
    const bridge = await mounted();
    const event = press(pageArea().querySelector(target)!, { button: 0, detail: 1, ...init });
    await settle();
    expect(bridge.actions).toEqual(sent);
    // Suppressing the default keeps a drag from selecting text; untouched presses keep it.
    expect(event.defaultPrevented).toBe(sent.length > 0);
  });

  it('a press outside every drag area is the page\'s own', async () => {
    const bridge = await mounted();
    const outside = document.createElement('p');
    document.body.append(outside);
    expect(press(outside, { button: 0, detail: 1 }).defaultPrevented).toBe(false);
    await settle();
    expect(bridge.actions).toEqual([]);
  });

  // The page shows the failure where its user is looking; the title bar's status stays as it was.
  it('a failed drag from a page area is reported to the page', async () => {
    let working = true;
    await mounted(() => (working ? { maximized: false } : Promise.reject(new Error('no window'))));
    working = false;
    const reported = vi.fn();
    window.addEventListener('kelvo-frame-error', reported);
    press(pageArea().querySelector('.title')!, { button: 0, detail: 1 });
    await settle();
    window.removeEventListener('kelvo-frame-error', reported);
    expect(reported).toHaveBeenCalledOnce();
    expect(part('.kelvo-window-status').textContent).toBe('');
  });

  it('page areas stop dragging once the title bar is disposed', async () => {
    const bridge = await mounted();
    const area = pageArea();
    shell.__KELVO_TITLEBAR__?.dispose();
    press(area.querySelector('.title')!, { button: 0, detail: 1 });
    await settle();
    expect(bridge.actions).toEqual([]);
  });

  it('each resize handle starts its own resize', async () => {
    const bridge = await mounted();
    const handles = [...document.querySelectorAll('.kelvo-window-resize')];
    for (const handle of handles) press(handle, { button: 0 });
    press(handles[0] as Element, { button: 2 });
    await settle();
    expect(bridge.actions).toEqual(
      ['north', 'south', 'east', 'west', 'north-east', 'north-west', 'south-east', 'south-west'].map(
        (edge) => `resize-${edge}`,
      ),
    );
    expect(handles.every((handle) => handle.getAttribute('aria-hidden') === 'true')).toBe(true);
  });

  it('resize handles do nothing while the window is maximised', async () => {
    const bridge = await mounted(() => ({ maximized: true }));
    const event = press(part('.kelvo-window-resize-south-east'), { button: 0 });
    await settle();
    expect(bridge.actions).toEqual([]);
    expect(event.defaultPrevented).toBe(false);
  });

  it.each([
    { label: 'Minimize window', action: 'minimize' },
    { label: 'Maximize window', action: 'toggle-maximize' },
  ])('$label sends $action', async ({ label, action }) => {
    const bridge = await mounted();
    button(label).click();
    await settle();
    expect(bridge.actions).toEqual([action]);
  });

  it('Close window asks the page to close instead of sending a command', async () => {
    const bridge = await mounted();
    const requests: Event[] = [];
    const listener = (event: Event) => requests.push(event);
    window.addEventListener('kelvo-close-request', listener);
    button('Close window').click();
    await settle();
    window.removeEventListener('kelvo-close-request', listener);
    expect(bridge.actions).toEqual([]);
    expect(requests).toHaveLength(1);
    expect(requests.map((event) => [event.constructor.name, event.bubbles, event.cancelable])).toEqual([
      ['Event', false, false],
    ]);
    expect(part('.kelvo-window-status').textContent).toBe('');
  });

  it('sends nothing until a later microtask', async () => {
    const bridge = await mounted();
    button('Minimize window').click();
    expect(bridge.actions).toEqual([]);
    await settle();
    expect(bridge.actions).toEqual(['minimize']);
  });
});

describe('window state', () => {
  const replies = [
    {
      label: 'maximised',
      reply: { maximized: true },
      attribute: 'true',
      button: 'Restore window',
      glyph: 'M8 8h10v10H8zM6 15H4V4h11v2',
    },
    { label: 'restored', reply: { maximized: false }, attribute: 'false', button: 'Maximize window', glyph: 'M6 6h12v12H6z' },
    { label: 'a bare boolean', reply: true, attribute: null, button: 'Maximize window', glyph: 'M6 6h12v12H6z' },
    { label: 'a text member', reply: { maximized: 'true' }, attribute: null, button: 'Maximize window', glyph: 'M6 6h12v12H6z' },
    { label: 'null', reply: null, attribute: null, button: 'Maximize window', glyph: 'M6 6h12v12H6z' },
    { label: 'nothing', reply: undefined, attribute: null, button: 'Maximize window', glyph: 'M6 6h12v12H6z' },
  ];

  it.each(replies)('a reply of $label', async ({ reply, attribute, button: label, glyph }) => {
    await mounted(() => reply);
    expect(document.documentElement.getAttribute('data-kelvo-maximized')).toBe(attribute);
    const maximize = part('.kelvo-window-controls button:nth-child(2)');
    expect([maximize.getAttribute('aria-label'), maximize.title, glyphPath(maximize)]).toEqual([label, label, glyph]);
  });

  it('follows the window back and forth', async () => {
    let maximized = false;
    await mounted((action) => {
      if (action === 'toggle-maximize') maximized = !maximized;
      return { maximized };
    });
    const maximize = part('.kelvo-window-controls button:nth-child(2)');
    const seen: (string | null)[] = [];
    for (let i = 0; i < 2; i += 1) {
      maximize.click();
      await settle();
      seen.push(maximize.getAttribute('aria-label'), document.documentElement.getAttribute('data-kelvo-maximized'));
    }
    expect(seen).toEqual(['Restore window', 'true', 'Maximize window', 'false']);
  });

  it('asks for the state once, 80 ms after the last of a burst of resizes', async () => {
    vi.useFakeTimers();
    const bridge = await mounted();
    for (let i = 0; i < 5; i += 1) {
      window.dispatchEvent(new Event('resize'));
      await vi.advanceTimersByTimeAsync(30);
    }
    await vi.advanceTimersByTimeAsync(49);
    expect(bridge.actions).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.actions).toEqual(['state']);
    await vi.advanceTimersByTimeAsync(1000);
    expect(bridge.actions).toEqual(['state']);
  });
});

describe('failures', () => {
  const failures = [
    { label: 'the shell rejects', install: () => fakeBridge(() => Promise.reject(new Error('no window'))) },
    {
      label: 'the bridge throws',
      install: () => {
        shell.__KELVO_BRIDGE__ = {
          invoke: () => {
            throw new Error('broken');
          },
        };
      },
    },
    { label: 'the bridge is missing', install: () => delete shell.__KELVO_BRIDGE__ },
  ];

  it.each(failures)('$label: the status says so and the title bar stays', async ({ install }) => {
    install();
    mount();
    await settle();
    const status = part('.kelvo-window-status');
    expect(status.textContent).toBe(failureText);
    expect(document.documentElement.hasAttribute('data-kelvo-maximized')).toBe(false);

    status.textContent = '';
    button('Minimize window').click();
    await settle();
    expect(status.textContent).toBe(failureText);
    expect(document.querySelectorAll('[data-kelvo-titlebar]')).toHaveLength(1);
  });

  it('the next good reply clears the status', async () => {
    let working = false;
    fakeBridge(() => (working ? { maximized: false } : Promise.reject(new Error('no window'))));
    mount();
    await settle();
    expect(part('.kelvo-window-status').textContent).toBe(failureText);
    working = true;
    button('Minimize window').click();
    await settle();
    expect(part('.kelvo-window-status').textContent).toBe('');
  });
});

describe('the controller', () => {
  it('enables navigation and calls the callbacks it was given', async () => {
    await mounted();
    const back = vi.fn();
    const forward = vi.fn();
    shell.__KELVO_TITLEBAR__?.setNavigation({ canBack: true, canForward: false, back, forward });
    expect([button('Back').disabled, button('Forward').disabled]).toEqual([false, true]);
    button('Back').click();
    expect([back.mock.calls.length, forward.mock.calls.length]).toEqual([1, 0]);
  });

  it('dispose takes the title bar away and keeps the last known state', async () => {
    vi.useFakeTimers();
    const bridge = await mounted(() => ({ maximized: true }));
    window.dispatchEvent(new Event('resize'));
    shell.__KELVO_TITLEBAR__?.dispose();
    await vi.advanceTimersByTimeAsync(200);
    window.dispatchEvent(new Event('resize'));
    await vi.advanceTimersByTimeAsync(200);

    expect(bridge.actions).toEqual([]);
    expect(document.querySelector('[data-kelvo-titlebar]')).toBeNull();
    expect(document.documentElement.hasAttribute('data-kelvo-desktop')).toBe(false);
    expect(document.documentElement.getAttribute('data-kelvo-maximized')).toBe('true');
    expect('__KELVO_TITLEBAR__' in window).toBe(false);
  });
});
