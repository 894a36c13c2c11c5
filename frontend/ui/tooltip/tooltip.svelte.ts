import type { ActionReturn } from 'svelte/action';
import { placeTooltip, showDelay } from './placement.ts';

/** The one tooltip of the page, drawn by TooltipLayer. */
class TooltipState {
  text = $state('');
  x = $state(0);
  y = $state(0);
  above = $state(false);
  open = $state(false);
}

export const tooltip = new TooltipState();

/** The control whose tooltip is open or about to open. */
let owner: HTMLElement | undefined;
let pending: ReturnType<typeof setTimeout> | undefined;
let lastClosedAt: number | undefined;

// Touch-first devices get no tooltips; a platform that cannot answer the query is assumed to hover.
function canHover(): boolean {
  try {
    return !window.matchMedia('(hover: none), (pointer: coarse)').matches;
  } catch {
    return true;
  }
}

function cancelPending(): void {
  if (pending !== undefined) clearTimeout(pending);
  pending = undefined;
}

function requestShow(control: HTMLElement, text: () => string): void {
  if (!text() || !canHover()) return;
  cancelPending();
  owner = control;
  pending = setTimeout(() => {
    pending = undefined;
    const placement = placeTooltip(control.getBoundingClientRect(), window.innerHeight);
    tooltip.text = text();
    tooltip.x = placement.x;
    tooltip.y = placement.y;
    tooltip.above = placement.above;
    tooltip.open = true;
  }, showDelay(Date.now(), lastClosedAt));
}

function requestHide(): void {
  cancelPending();
  if (!tooltip.open) return;
  lastClosedAt = Date.now();
  // Closing after the current event lets a pointerenter on the next control in
  // the same dispatch see the warm window.
  queueMicrotask(() => {
    tooltip.open = false;
  });
}

function hideOwnedBy(control: HTMLElement): void {
  if (owner !== control) return;
  owner = undefined;
  requestHide();
}

/** Gives a control a tooltip; an empty text means none. */
export function attachTooltip(control: HTMLElement, initial: string): ActionReturn<string> {
  let text = initial ?? '';
  const current = () => text;
  const show = () => requestShow(control, current);
  const hide = () => requestHide();
  const events = ['pointerleave', 'blur', 'pointerdown'] as const;

  control.addEventListener('pointerenter', show);
  control.addEventListener('focus', show);
  for (const name of events) control.addEventListener(name, hide);

  return {
    update(next: string) {
      text = next ?? '';
      if (!text) hideOwnedBy(control);
      else if (owner === control && tooltip.open) tooltip.text = text;
    },
    destroy() {
      control.removeEventListener('pointerenter', show);
      control.removeEventListener('focus', show);
      for (const name of events) control.removeEventListener(name, hide);
      hideOwnedBy(control);
    },
  };
}
