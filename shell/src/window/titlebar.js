(function () {
  'use strict';
  if (window.top !== window) return;
  // The shell writes in the application's name, the origin it serves and the texts.
  const shell = "%KELVO_TITLEBAR%";
  const here = window.location;
  // The host holds any port, so a port of its own is another origin.
  if (here.protocol !== shell.origin.scheme + ':' || here.host !== shell.origin.host) return;

  /* Ruvo desktop chrome. Native-only initialization; no framework, remote code or app data. */
  function mountKelvoTitlebar(options) {
    if (document.querySelector('[data-kelvo-titlebar]')) return window.__KELVO_TITLEBAR__;

    const appName = String(options.appName);
    const invoke = options.invoke;
    const root = document.documentElement;
    const texts = options.texts;
    const svgNamespace = 'http://www.w3.org/2000/svg';
    const glyphs = {
      back: 'M14 6l-6 6 6 6M8 12h12',
      forward: 'M10 6l6 6-6 6M4 12h12',
      minimize: 'M5 12h14',
      maximize: 'M6 6h12v12H6z',
      restore: 'M8 8h10v10H8zM6 15H4V4h11v2',
      close: 'M6 6l12 12M18 6L6 18',
    };
    const edges = ['north', 'south', 'east', 'west', 'north-east', 'north-west', 'south-east', 'south-west'];

    function element(tag, className, attributes) {
      const node = document.createElement(tag);
      node.className = className;
      for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
      return node;
    }

    function setLabel(button, label) {
      button.setAttribute('aria-label', label);
      button.setAttribute('title', label);
    }

    function setGlyph(button, name) {
      const svg = document.createElementNS(svgNamespace, 'svg');
      svg.setAttribute('viewBox', '0 0 24 24');
      svg.setAttribute('aria-hidden', 'true');
      const path = document.createElementNS(svgNamespace, 'path');
      path.setAttribute('d', glyphs[name]);
      svg.appendChild(path);
      button.replaceChildren(svg);
    }

    function windowButton(className, label, glyph, onClick) {
      const button = element('button', className, { type: 'button' });
      setLabel(button, label);
      setGlyph(button, glyph);
      button.addEventListener('click', onClick);
      return button;
    }

    const noop = () => {};
    let maximized = false;
    let resizeTimer = null;
    let disposed = false;
    let navigation = { back: noop, forward: noop };

    const header = element('header', 'kelvo-titlebar', {
      'data-kelvo-titlebar': '',
      'aria-label': texts.header.replace('{name}', appName),
    });
    const nav = element('nav', 'kelvo-titlebar-navigation', { 'aria-label': texts.navigation });
    const drag = element('div', 'kelvo-titlebar-drag', { 'data-kelvo-drag': '' });
    const controls = element('div', 'kelvo-window-controls', {});
    const status = element('span', 'kelvo-window-status', { role: 'status' });

    const backButton = windowButton('kelvo-window-button', texts.back, 'back', () => navigation.back());
    const forwardButton = windowButton('kelvo-window-button', texts.forward, 'forward', () => navigation.forward());
    backButton.disabled = true;
    forwardButton.disabled = true;
    nav.append(backButton, forwardButton);

    drag.textContent = appName;

    const maximizeButton = windowButton('kelvo-window-button', texts.maximize, 'maximize', () =>
      call('toggle-maximize'),
    );
    controls.append(
      windowButton('kelvo-window-button', texts.minimize, 'minimize', () => call('minimize')),
      maximizeButton,
      windowButton('kelvo-window-button kelvo-window-close', texts.close, 'close', () => call('close')),
    );

    function reflect(reply) {
      if (disposed || reply === null || typeof reply !== 'object' || typeof reply.maximized !== 'boolean') return;
      maximized = reply.maximized;
      root.setAttribute('data-kelvo-maximized', maximized ? 'true' : 'false');
      setLabel(maximizeButton, maximized ? texts.restore : texts.maximize);
      setGlyph(maximizeButton, maximized ? 'restore' : 'maximize');
      status.textContent = '';
    }

    function showFailure() {
      status.textContent = texts.failure;
    }

    function call(action, failed = showFailure) {
      Promise.resolve()
        .then(() => invoke(action))
        .then(reflect, failed);
    }

    // The one place a window is dragged from: this strip, and any area the
    // page marks the same way (its workspace header). A failure in the page's
    // area is the page's to show, where its user is looking.
    function onDragPress(event) {
      if (event.button !== 0) return;
      const target = event.target;
      const area = target instanceof Element ? target.closest('[data-kelvo-drag]') : null;
      if (!area || target.closest('button, a, input, [role="tablist"]')) return;
      event.preventDefault();
      const failed = header.contains(area) ? showFailure : () => window.dispatchEvent(new Event('kelvo-frame-error'));
      // The second press of a double click maximises; a third press starts a move again.
      call(event.detail === 2 ? 'toggle-maximize' : 'drag', failed);
    }
    document.addEventListener('mousedown', onDragPress);

    header.append(nav, drag, controls, status);
    for (const edge of edges) {
      const handle = element('div', 'kelvo-window-resize kelvo-window-resize-' + edge, { 'aria-hidden': 'true' });
      handle.addEventListener('mousedown', (event) => {
        if (event.button !== 0 || maximized) return;
        event.preventDefault();
        call('resize-' + edge);
      });
      header.append(handle);
    }

    const sheet = adoptStyles();
    root.setAttribute('data-kelvo-desktop', '');
    document.body.prepend(header);

    // Maximising by keyboard, by the window system or by snapping arrives only as resizes.
    function onResize() {
      clearTimeout(resizeTimer);
      resizeTimer = setTimeout(() => {
        resizeTimer = null;
        call('state');
      }, 80);
    }
    window.addEventListener('resize', onResize);

    const controller = {
      setNavigation(next) {
        navigation = {
          back: typeof next.back === 'function' ? next.back : noop,
          forward: typeof next.forward === 'function' ? next.forward : noop,
        };
        backButton.disabled = next.canBack !== true;
        forwardButton.disabled = next.canForward !== true;
      },
      dispose() {
        if (disposed) return;
        disposed = true;
        clearTimeout(resizeTimer);
        window.removeEventListener('resize', onResize);
        document.removeEventListener('mousedown', onDragPress);
        header.remove();
        if (sheet) document.adoptedStyleSheets = document.adoptedStyleSheets.filter((other) => other !== sheet);
        root.removeAttribute('data-kelvo-desktop');
        if (window.__KELVO_TITLEBAR__ === controller) delete window.__KELVO_TITLEBAR__;
      },
    };
    window.__KELVO_TITLEBAR__ = controller;

    call('state');
    window.dispatchEvent(new Event('kelvo-titlebar-ready'));
    return controller;
  }

  // The page's policy refuses <style> elements and style attributes; a constructed
  // sheet is not subject to it. Class rules here outrank the page's :where() resets.
  function adoptStyles() {
    if (!('adoptedStyleSheets' in document) || typeof CSSStyleSheet !== 'function') return null;
    try {
      const sheet = new CSSStyleSheet();
      sheet.replaceSync(titlebarStyles);
      document.adoptedStyleSheets = document.adoptedStyleSheets.concat(sheet);
      return sheet;
    } catch {
      return null;
    }
  }

  const titlebarStyles = [
    '.kelvo-titlebar {',
    '  position: relative; z-index: var(--kelvo-titlebar-z, 90);',
    '  display: flex; align-items: center; box-sizing: border-box;',
    '  height: var(--kelvo-titlebar-height, 36px); margin: 0; padding: 0;',
    '  background: var(--kelvo-canvas, #eeefed); color: var(--kelvo-secondary, #555550);',
    '  font: var(--kelvo-caption, 400 12px/18px "Inter", system-ui, sans-serif);',
    '  user-select: none; -webkit-user-select: none;',
    '}',
    '.kelvo-titlebar-navigation, .kelvo-window-controls { display: flex; flex: none; height: 100%; }',
    '.kelvo-titlebar-navigation { padding-left: 8px; }',
    '.kelvo-titlebar-drag {',
    '  flex: 1 1 auto; min-width: 0; align-self: stretch; line-height: var(--kelvo-titlebar-height, 36px);',
    '  text-align: center; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;',
    '  color: var(--kelvo-foreground, #232322);',
    '}',
    '.kelvo-window-button {',
    '  display: inline-flex; align-items: center; justify-content: center; flex: none;',
    '  width: var(--kelvo-titlebar-button-width, 40px); height: 100%; margin: 0; padding: 0;',
    '  border: 0; border-radius: 0; box-shadow: none; background: transparent;',
    '  color: var(--kelvo-secondary, #555550); cursor: default; font: inherit;',
    '}',
    '.kelvo-titlebar-navigation .kelvo-window-button { width: var(--kelvo-titlebar-navigation-width, 32px); }',
    '.kelvo-window-button:disabled { opacity: 0.35; }',
    '.kelvo-window-button:focus-visible { outline: 2px solid var(--kelvo-ring, #555550); outline-offset: -2px; }',
    '@media (hover: hover) {',
    '  .kelvo-window-button:enabled:hover { background: var(--kelvo-hover, #efefed); color: var(--kelvo-foreground, #232322); }',
    '  .kelvo-window-close:enabled:hover { background: var(--kelvo-danger-fill, #c82a30); color: var(--kelvo-white, #fff); }',
    '}',
    '.kelvo-window-button svg {',
    '  width: 16px; height: 16px; fill: none; stroke: currentColor; stroke-width: 1.5;',
    '  stroke-linecap: round; stroke-linejoin: round; pointer-events: none;',
    '}',
    '.kelvo-window-status {',
    '  position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0; border: 0;',
    '  overflow: hidden; clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap;',
    '}',
    '.kelvo-window-resize { position: fixed; z-index: var(--kelvo-titlebar-z, 90); }',
    '.kelvo-window-resize-north, .kelvo-window-resize-south {',
    '  left: var(--kelvo-titlebar-corner-hit, 10px); right: var(--kelvo-titlebar-corner-hit, 10px);',
    '  height: var(--kelvo-titlebar-resize-hit, 5px); cursor: ns-resize;',
    '}',
    '.kelvo-window-resize-north { top: 0; }',
    '.kelvo-window-resize-south { bottom: 0; }',
    '.kelvo-window-resize-east, .kelvo-window-resize-west {',
    '  top: var(--kelvo-titlebar-corner-hit, 10px); bottom: var(--kelvo-titlebar-corner-hit, 10px);',
    '  width: var(--kelvo-titlebar-resize-hit, 5px); cursor: ew-resize;',
    '}',
    '.kelvo-window-resize-east { right: 0; }',
    '.kelvo-window-resize-west { left: 0; }',
    '.kelvo-window-resize-north-east, .kelvo-window-resize-north-west,',
    '.kelvo-window-resize-south-east, .kelvo-window-resize-south-west {',
    '  width: var(--kelvo-titlebar-corner-hit, 10px); height: var(--kelvo-titlebar-corner-hit, 10px);',
    '}',
    '.kelvo-window-resize-north-east { top: 0; right: 0; cursor: nesw-resize; }',
    '.kelvo-window-resize-south-west { bottom: 0; left: 0; cursor: nesw-resize; }',
    '.kelvo-window-resize-north-west { top: 0; left: 0; cursor: nwse-resize; }',
    '.kelvo-window-resize-south-east { bottom: 0; right: 0; cursor: nwse-resize; }',
    ':root[data-kelvo-maximized="true"] .kelvo-window-resize { display: none; }',
    ':root[data-kelvo-desktop][data-kelvo-workspace] .kelvo-titlebar {',
    '  position: fixed; top: 0; left: 0; right: 0;',
    '  height: var(--kelvo-workspace-tab-height, 40px); background: transparent; pointer-events: none;',
    '}',
    ':root[data-kelvo-desktop][data-kelvo-workspace] .kelvo-titlebar-navigation,',
    ':root[data-kelvo-desktop][data-kelvo-workspace] .kelvo-titlebar-drag { display: none; }',
    ':root[data-kelvo-desktop][data-kelvo-workspace] .kelvo-window-controls { margin-left: auto; }',
    ':root[data-kelvo-desktop][data-kelvo-workspace] .kelvo-window-controls,',
    ':root[data-kelvo-desktop][data-kelvo-workspace] .kelvo-window-resize { pointer-events: auto; }',
    '@media (forced-colors: active) {',
    '  .kelvo-window-button:focus-visible { outline-color: Highlight; }',
    '}',
  ].join('\n');

  function boot() {
    mountKelvoTitlebar({
      appName: shell.appName,
      texts: shell.texts,
      // Closing goes through the page so that it can lock the vault first.
      invoke: (action) =>
        action === 'close'
          ? window.dispatchEvent(new Event('kelvo-close-request'))
          : window.__KELVO_BRIDGE__.invoke('kelvo_window', { action }),
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot, { once: true });
  else boot();
})();
