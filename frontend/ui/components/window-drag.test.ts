import { afterEach, describe, expect, it, vi } from 'vitest';
import { pageEvents } from '../../shell-contract/index.ts';
import { element } from './test-dom.ts';
import { attachWindowDrag, type WindowDragAction } from './window-drag.ts';

/** A header holding plain text beside the controls that keep their own presses. */
function header() {
  const node = element(
    'div',
    {},
    element('span', { class: 'title' }, 'Passwords'),
    element('button', {}, 'b'),
    element('a', { href: '#x' }, 'a'),
    element('input', { type: 'text' }),
    element('div', { role: 'tablist' }, element('span', { class: 'tab' }, 't')),
  );
  document.body.append(node);
  return node;
}

function press(target: Element, init: MouseEventInit = {}) {
  const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0, detail: 1, ...init });
  target.dispatchEvent(event);
  return event;
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('attachWindowDrag', () => {
  it.each([
    { name: 'a press on the header text drags', target: '.title', init: {}, desktop: true, sent: ['drag'] },
    { name: 'a second press maximises', target: '.title', init: { detail: 2 }, desktop: true, sent: ['toggle-maximize'] },
    { name: 'a secondary button does nothing', target: '.title', init: { button: 2 }, desktop: true, sent: [] },
    { name: 'a button keeps its press', target: 'button', init: {}, desktop: true, sent: [] },
    { name: 'a link keeps its press', target: 'a', init: {}, desktop: true, sent: [] },
    { name: 'a text field keeps its press', target: 'input', init: {}, desktop: true, sent: [] },
    { name: 'a tab list keeps its press', target: '.tab', init: {}, desktop: true, sent: [] },
    { name: 'an ordinary browser has no window to drag', target: '.title', init: {}, desktop: false, sent: [] },
  ])('$name', ({ target, init, desktop, sent }) => {
    const node = header();
    const command = vi.fn((_action: WindowDragAction) => Promise.resolve());
    attachWindowDrag(node, { desktop: () => desktop, command });
    const event = press(node.querySelector(target)!, init);
    expect(command.mock.calls.map(([action]) => action)).toEqual(sent);
    // Suppressing the default keeps a drag from selecting text; untouched presses keep it.
    expect(event.defaultPrevented).toBe(sent.length > 0);
  });

  it('reports a failed command on the window', async () => {
    const node = header();
    const reported = vi.fn();
    window.addEventListener(pageEvents.frameError, reported);
    attachWindowDrag(node, { desktop: () => true, command: () => Promise.reject(new Error('refused')) });
    press(node.querySelector('.title')!);
    await vi.waitFor(() => expect(reported).toHaveBeenCalledTimes(1));
    window.removeEventListener(pageEvents.frameError, reported);
  });

  it('stops listening when detached', () => {
    const node = header();
    const command = vi.fn(() => Promise.resolve());
    attachWindowDrag(node, { desktop: () => true, command }).destroy?.();
    press(node.querySelector('.title')!);
    expect(command).not.toHaveBeenCalled();
  });
});
