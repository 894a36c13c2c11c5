import { render, screen } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import TooltipLayer from './TooltipLayer.svelte';
import { attachTooltip } from './tooltip.svelte.ts';

let clock = Date.UTC(2030, 0, 1);
const handles: { destroy?: () => void }[] = [];

function control(text: string, rect = { left: 100, top: 100, width: 28, height: 28 }) {
  const button = document.createElement('button');
  document.body.append(button);
  button.getBoundingClientRect = () => DOMRect.fromRect({ x: rect.left, y: rect.top, width: rect.width, height: rect.height });
  const handle = attachTooltip(button, text);
  handles.push(handle);
  return { button, handle };
}

function fire(target: HTMLElement, type: 'pointerenter' | 'pointerleave' | 'pointerdown' | 'focus' | 'blur') {
  target.dispatchEvent(new Event(type));
  flushSync();
}

function advance(ms: number) {
  vi.advanceTimersByTime(ms);
  flushSync();
}

/** Lets the queued close run, then renders. */
async function settle() {
  await Promise.resolve();
  flushSync();
}

const tip = () => screen.queryByRole('tooltip');

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  // Each test starts far from the last close of the one before.
  clock += 60_000;
  vi.setSystemTime(clock);
  render(TooltipLayer);
});

afterEach(async () => {
  for (const handle of handles.splice(0)) handle.destroy?.();
  await settle();
  document.body.replaceChildren();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('TooltipLayer with attachTooltip', () => {
  it('opens after half a second under the control and closes after the leaving event', async () => {
    const { button } = control('New entry');
    fire(button, 'pointerenter');
    advance(499);
    expect(tip()).toBeNull();
    advance(1);
    const shown = tip();
    expect(shown?.textContent?.trim()).toBe('New entry');
    expect(shown?.classList.contains('above')).toBe(false);
    expect([shown?.style.left, shown?.style.top]).toEqual(['114px', '134px']);

    fire(button, 'pointerleave');
    await settle();
    expect(tip()).toBeNull();
  });

  it('opens above a control near the bottom of the window', () => {
    const { button } = control('Lock', { left: 10, top: window.innerHeight - 40, width: 32, height: 32 });
    fire(button, 'focus');
    advance(500);
    expect(tip()?.classList.contains('above')).toBe(true);
  });

  it('shows the next tooltip at once within 300 ms of a close, and waits again after', async () => {
    const first = control('Logins');
    const second = control('Cards');
    const third = control('Trash');
    fire(first.button, 'pointerenter');
    advance(500);
    fire(first.button, 'pointerleave');
    fire(second.button, 'pointerenter');
    await settle();
    advance(0);
    expect(tip()?.textContent?.trim()).toBe('Cards');

    fire(second.button, 'pointerleave');
    await settle();
    advance(300);
    fire(third.button, 'pointerenter');
    advance(499);
    expect(tip()).toBeNull();
    advance(1);
    expect(tip()?.textContent?.trim()).toBe('Trash');
  });

  it.each(['pointerleave', 'blur', 'pointerdown'] as const)('%s cancels a pending show', (type) => {
    const { button } = control('Settings');
    fire(button, 'focus');
    advance(300);
    fire(button, type);
    advance(1000);
    expect(tip()).toBeNull();
  });

  it('follows text updates: a new text replaces the shown one, an empty one hides it', async () => {
    const { button, handle } = control('Enter focus mode');
    fire(button, 'pointerenter');
    advance(500);
    handle.update?.('Exit focus mode');
    flushSync();
    expect(tip()?.textContent?.trim()).toBe('Exit focus mode');
    handle.update?.('');
    await settle();
    expect(tip()).toBeNull();
    fire(button, 'pointerenter');
    advance(1000);
    expect(tip()).toBeNull();
  });

  it('hides on detach and stops listening', async () => {
    const { button, handle } = control('Archive');
    fire(button, 'pointerenter');
    advance(500);
    handle.destroy?.();
    await settle();
    expect(tip()).toBeNull();
    fire(button, 'pointerenter');
    advance(1000);
    expect(tip()).toBeNull();
  });

  it.each([
    { case: 'a device that cannot hover', query: () => ({ matches: true }), opens: false },
    { case: 'a device that hovers', query: () => ({ matches: false }), opens: true },
    {
      case: 'a platform that cannot evaluate the query',
      query: () => {
        throw new Error('unsupported');
      },
      opens: true,
    },
  ])('on $case opens: $opens', ({ query, opens }) => {
    vi.stubGlobal('matchMedia', query);
    const { button } = control('Search vault');
    fire(button, 'pointerenter');
    advance(500);
    expect(tip() !== null).toBe(opens);
  });
});
