import { describe, expect, it } from 'vitest';
import { placeTooltip, showDelay } from './placement.ts';

describe('showDelay', () => {
  it.each([
    { case: 'no tooltip closed yet', now: 10_000, lastClosedAt: undefined, delay: 500 },
    { case: 'closed just now', now: 10_000, lastClosedAt: 10_000, delay: 0 },
    { case: 'closed 299 ms ago', now: 10_299, lastClosedAt: 10_000, delay: 0 },
    { case: 'closed exactly 300 ms ago', now: 10_300, lastClosedAt: 10_000, delay: 500 },
    { case: 'closed long ago', now: 60_000, lastClosedAt: 10_000, delay: 500 },
  ])('$case: $delay ms', ({ now, lastClosedAt, delay }) => {
    expect(showDelay(now, lastClosedAt)).toBe(delay);
  });
});

describe('placeTooltip', () => {
  const box = (left: number, top: number, width: number, height: number) => ({ left, top, width, bottom: top + height });

  it.each([
    { case: 'room below', box: box(100, 100, 28, 28), viewport: 800, placed: { x: 114, y: 134, above: false } },
    { case: 'bottom + 32 just inside', box: box(0, 700, 40, 67), viewport: 800, placed: { x: 20, y: 773, above: false } },
    { case: 'bottom + 32 reaches the edge', box: box(0, 700, 40, 68), viewport: 800, placed: { x: 20, y: 694, above: true } },
    { case: 'control at the bottom', box: box(980, 760, 32, 32), viewport: 800, placed: { x: 996, y: 754, above: true } },
    { case: 'control below the viewport', box: box(10, 900, 20, 20), viewport: 800, placed: { x: 20, y: 894, above: true } },
  ])('$case', ({ box, viewport, placed }) => {
    expect(placeTooltip(box, viewport)).toEqual(placed);
  });
});
