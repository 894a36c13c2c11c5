import { afterEach, describe, expect, it, vi } from 'vitest';
import { closeOnPressOutside, focusLeaves, handleMenuKey, menuMove, menuTarget, type MenuMove } from './menu-keys.ts';
import { element } from './test-dom.ts';

describe('menuMove', () => {
  it.each([
    ['ArrowDown', 'next'],
    ['ArrowUp', 'previous'],
    ['Home', 'first'],
    ['End', 'last'],
    ['Tab', null],
    ['Enter', null],
    ['toString', null],
  ])('%s → %s', (key, move) => {
    expect(menuMove(key)).toBe(move);
  });
});

describe('menuTarget', () => {
  const all = [true, true, true, true, true];
  // The second and the last item disabled, as an entry menu without a website would have.
  const gaps = [true, false, true, true, false];
  it.each<[string, boolean[], number, MenuMove, number]>([
    ['next', all, 1, 'next', 2],
    ['next wraps to the first', all, 4, 'next', 0],
    ['previous', all, 3, 'previous', 2],
    ['previous wraps to the last', all, 0, 'previous', 4],
    ['first', all, 3, 'first', 0],
    ['last', all, 1, 'last', 4],
    ['next from nothing focused', all, -1, 'next', 0],
    ['previous from nothing focused', all, -1, 'previous', 4],
    ['next skips a disabled item', gaps, 0, 'next', 2],
    ['next wraps past a disabled last item', gaps, 3, 'next', 0],
    ['previous wraps past a disabled last item', gaps, 0, 'previous', 3],
    ['last skips a disabled last item', gaps, 0, 'last', 3],
    ['first skips a disabled first item', [false, true, true], 2, 'first', 1],
    ['a single enabled item stays', [false, true, false], 1, 'next', 1],
    ['none enabled', [false, false], 0, 'next', -1],
    ['an empty menu', [], -1, 'last', -1],
  ])('%s', (_, enabled, from, move, expected) => {
    expect(menuTarget(enabled, from, move)).toBe(expected);
  });
});

/** A trigger beside a menu of three items, the second focused, and a button outside the control. */
function control() {
  const items = ['a', 'b', 'c'].map((name) => element('button', { role: 'menuitemradio' }, name));
  const trigger = element('button', {}, 'open');
  const root = element('div', {}, trigger, element('div', { role: 'menu' }, ...items));
  const outside = element('button', {}, 'elsewhere');
  document.body.append(root, outside);
  items[1]!.focus();
  return { root, trigger, items, outside };
}

const keydown = (key: string) => new KeyboardEvent('keydown', { key, cancelable: true });

afterEach(() => document.body.replaceChildren());

describe('handleMenuKey', () => {
  it.each([
    ['ArrowDown moves to the next item', 'ArrowDown', undefined, 'c', true],
    ['ArrowUp moves to the previous item', 'ArrowUp', undefined, 'a', true],
    ['End moves to the last enabled item', 'End', [true, true, false], 'b', true],
    ['ArrowDown skips a disabled item and wraps', 'ArrowDown', [true, true, false], 'a', true],
    ['another key is left to the item', 'Enter', undefined, 'b', false],
  ])('%s', (_, key, enabled, focused, handled) => {
    const { items } = control();
    const close = vi.fn();
    const event = keydown(key);
    expect(handleMenuKey(event, items, close, enabled)).toBe(handled);
    expect([document.activeElement?.textContent, event.defaultPrevented, close.mock.calls.length]).toEqual([focused, handled, 0]);
  });

  it('Escape closes the menu', () => {
    const { items } = control();
    const close = vi.fn();
    const event = keydown('Escape');
    expect(handleMenuKey(event, items, close)).toBe(true);
    expect([event.defaultPrevented, close.mock.calls.length]).toEqual([true, 1]);
  });
});

describe('leaving the control', () => {
  it('focus on the trigger or an item stays; anywhere else or nowhere leaves', () => {
    const { root, trigger, items, outside } = control();
    expect([trigger, items[2]!, outside, null].map((next) => focusLeaves(root, next))).toEqual([false, false, true, true]);
  });

  it('a press outside closes until the watch is stopped; a press inside never does', () => {
    const { root, items, outside } = control();
    const close = vi.fn();
    const stop = closeOnPressOutside(() => root, close);
    items[0]!.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    expect(close).not.toHaveBeenCalled();
    outside.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    expect(close).toHaveBeenCalledTimes(1);
    stop();
    outside.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    expect(close).toHaveBeenCalledTimes(1);
  });
});
