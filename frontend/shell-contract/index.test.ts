import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import {
  bridgeGlobal,
  dragAreaAttribute,
  dragSkipSelector,
  findCommandBridge,
  pageEvents,
  invokeWindow,
  pageNotice,
  shellCommands,
  ShellError,
  shellErrorCodes,
  stoppedUnexpectedly,
  windowActions,
} from './index.ts';
import { clipboardSecondsOptions } from '../vault/index.ts';

const shellSource = (path: string) => readFileSync(new URL(`../../shell/src/${path}`, import.meta.url), 'utf8');

// The shell keeps its own copies of the contract; a rename on either side must fail here.
describe('the shell speaks the same contract', () => {
  it.each([
    ['lib/permissions.h', `windowCommandName = "${shellCommands.window}"`],
    ['lib/permissions.h', `clipboardCommandName = "${shellCommands.clipboard}"`],
    ['host/gtk/main_window.cpp', `window.dispatchEvent(new Event('${pageEvents.focusLost}'))`],
    ['host/gtk/main_window.cpp', `window.dispatchEvent(new Event('${pageEvents.closeRequest}'))`],
    ['host/gtk/main_window.cpp', `"${pageNotice.parameter}=${pageNotice.stopped}"`],
    ['host/gtk/bridge_script.cpp', `Object.defineProperty(window, '${bridgeGlobal}'`],
    ['window/titlebar.js', `window.dispatchEvent(new Event('${pageEvents.closeRequest}'))`],
    ['window/titlebar.js', `window.${bridgeGlobal}.invoke('${shellCommands.window}', { action })`],
    ['window/titlebar.js', `.closest('${dragSkipSelector}')`],
    ['window/titlebar.js', `.closest('[${dragAreaAttribute}]')`],
    ['window/titlebar.js', `window.dispatchEvent(new Event('${pageEvents.frameError}'))`],
  ])('%s: %s', (path, text) => {
    expect(shellSource(path)).toContain(text);
  });

  it('the window command accepts exactly the page window actions', () => {
    const table = shellSource('window/window_command.cpp').match(/actionNames\{\{([\s\S]*?)\}\};/)?.[1] ?? '';
    const names = [...table.matchAll(/\{"([a-z-]+)", WindowAction::/g)].map((match) => match[1]);
    expect(names).toEqual([...windowActions]);
  });

  it('the shell refuses with exactly the page error codes', () => {
    const table = shellSource('lib/result.h').match(/errorCodeNames\{\{([\s\S]*?)\}\};/)?.[1] ?? '';
    const names = [...table.matchAll(/\{ErrorCode::\w+, "([a-z-]+)"\}/g)].map((match) => match[1]);
    expect(names).toEqual([...shellErrorCodes]);
  });

  it('the clipboard command accepts exactly the clear intervals the settings offer', () => {
    const list = shellSource('clipboard/clipboard_command.h').match(/clipboardIntervals\{([\d, ]*)\}/)?.[1] ?? '';
    const seconds = list.split(',').map(Number);
    expect(seconds.sort((a, b) => a - b)).toEqual([...clipboardSecondsOptions].sort((a, b) => a - b));
  });
});

describe('stoppedUnexpectedly', () => {
  it.each([
    ['?notice=stopped', true],
    ['?x=1&notice=stopped', true],
    ['', false],
    ['?notice=other', false],
    ['?stopped', false],
  ])('%s', (search, expected) => {
    expect(stoppedUnexpectedly(search)).toBe(expected);
  });
});

describe('findCommandBridge', () => {
  const global = globalThis as { [bridgeGlobal]?: unknown };
  afterEach(() => delete global[bridgeGlobal]);

  it('finds the shell bridge only when it can invoke', () => {
    expect(findCommandBridge()).toBeUndefined();
    global[bridgeGlobal] = {};
    expect(findCommandBridge()).toBeUndefined();
    const bridge = { invoke: async () => null };
    global[bridgeGlobal] = bridge;
    expect(findCommandBridge()).toBe(bridge);
  });
});

describe('a refusal of the shell', () => {
  it.each<[string, unknown, ShellError]>([
    ['its code and text', { code: 'caller', message: 'Only the local main window can control its frame' }, new ShellError('caller', 'Only the local main window can control its frame')],
    ['an unknown code', { code: 'quota', message: 'Too many' }, new ShellError('internal', 'Too many')],
    ['a code that is not text', { code: 7, message: 'Seven' }, new ShellError('internal', 'Seven')],
    ['a bare text', 'Window operation failed', new ShellError('internal', 'Window operation failed')],
    ['nothing', undefined, new ShellError('internal', 'undefined')],
  ])('rejects as a ShellError: %s', async (_, reason, expected) => {
    const bridge = { invoke: () => Promise.reject(reason) };
    const error = await invokeWindow(bridge, 'minimize').catch((caught: unknown) => caught);
    expect(error).toBeInstanceOf(ShellError);
    expect(error).toEqual(expected);
  });
});
