import { describe, expect, it } from 'vitest';
import { listWindow, renderedRows, rowAfterKey, rowHeight, rowMargin, scrollToRow } from './list-window.ts';

describe('listWindow', () => {
  const viewport = 10 * rowHeight;
  it.each([
    ['at the top', 10_000, 0, viewport, { start: 0, end: 10 + rowMargin }],
    ['scrolled into the middle', 10_000, 500 * rowHeight, viewport, { start: 500 - rowMargin, end: 510 + rowMargin }],
    ['half a row down', 10_000, 500 * rowHeight + rowHeight / 2, viewport, { start: 500 - rowMargin, end: 511 + rowMargin }],
    ['at the bottom', 10_000, 9990 * rowHeight, viewport, { start: 9990 - rowMargin, end: 10_000 }],
    // The offset of the longer list, before the browser clamps it to the shorter one.
    ['after the list shrank', 20, 5000 * rowHeight, viewport, { start: 10 - rowMargin, end: 20 }],
    ['a list shorter than the viewport', 3, 0, viewport, { start: 0, end: 3 }],
    ['an empty list', 0, 400, viewport, { start: 0, end: 0 }],
    ['before the viewport is measured', 10_000, 0, 0, { start: 0, end: 25 + rowMargin }],
  ])('%s', (_, count, scrollTop, height, expected) => {
    expect(listWindow(count, scrollTop, height)).toEqual(expected);
  });

  it('counts in the measured row height', () => {
    // Taller rows on a touch screen: fewer fit, and an offset reaches fewer rows down.
    expect(listWindow(10_000, 100 * 60, 10 * 60, 60)).toEqual({ start: 100 - rowMargin, end: 110 + rowMargin });
  });

  it('keeps a margin of its own, clamped at the ends', () => {
    expect(listWindow(10_000, 500 * rowHeight, viewport, rowHeight, 1)).toEqual({ start: 499, end: 511 });
    expect(listWindow(10, 0, viewport, rowHeight, 1)).toEqual({ start: 0, end: 10 });
  });
});

describe('renderedRows', () => {
  const window = { start: 10, end: 15 };
  it.each([
    ['no focus', -1, [10, 11, 12, 13, 14]],
    ['focus inside the window', 12, [10, 11, 12, 13, 14]],
    ['focus on the window edge brings the next row', 14, [10, 11, 12, 13, 14, 15]],
    ['focus above the window', 3, [2, 3, 4, 10, 11, 12, 13, 14]],
    ['focus below the window', 40, [10, 11, 12, 13, 14, 39, 40, 41]],
    ['focus on the last row', 99, [10, 11, 12, 13, 14, 98, 99]],
    ['focus on a row that is gone', 100, [10, 11, 12, 13, 14]],
  ])('%s', (_, focused, expected) => {
    expect(renderedRows(100, window, focused)).toEqual(expected);
  });

  it('keeps the first row beside a focused first row', () => {
    expect(renderedRows(100, { start: 50, end: 52 }, 0)).toEqual([0, 1, 50, 51]);
  });
});

describe('rowAfterKey', () => {
  it.each([
    ['ArrowDown', 4, 5],
    ['ArrowUp', 4, 3],
    ['ArrowUp', 0, 0],
    ['ArrowDown', 99, 99],
    // A page is the rows on screen less one, so the row left behind stays in view.
    ['PageDown', 4, 13],
    ['PageDown', 95, 99],
    ['PageUp', 20, 11],
    ['PageUp', 3, 0],
    ['Home', 50, 0],
    ['End', 50, 99],
    ['ArrowRight', 4, null],
    ['a', 4, null],
  ])('%s from row %i of 100 goes to %s', (key, from, to) => {
    expect(rowAfterKey(key as string, from as number, 100, 10)).toBe(to);
  });

  it('moves nowhere in an empty list and by one row in a viewport of one', () => {
    expect(rowAfterKey('ArrowDown', 0, 0, 10)).toBeNull();
    expect(rowAfterKey('PageDown', 0, 5, 1)).toBe(1);
  });
});

describe('scrollToRow', () => {
  it.each([
    ['in view', 5, 0, null],
    ['above', 2, 5 * rowHeight, 2 * rowHeight],
    ['below', 12, 0, 3 * rowHeight],
  ])('a row %s', (_, index, scrollTop, expected) => {
    expect(scrollToRow(index as number, scrollTop as number, 10 * rowHeight, rowHeight)).toBe(expected);
  });
});
