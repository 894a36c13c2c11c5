/** Delay before a tooltip opens when none closed recently. */
export const tooltipDelayMs = 500;
/** A tooltip that closed less than this long ago lets the next one open at once. */
export const tooltipWarmMs = 300;
/** Room the tooltip needs below its control; with less it goes above. */
const roomBelow = 32;
/** Gap between the control and the tooltip. */
const gap = 6;

export interface TooltipPlacement {
  x: number;
  y: number;
  above: boolean;
}

type Box = Pick<DOMRectReadOnly, 'left' | 'width' | 'top' | 'bottom'>;

export function showDelay(now: number, lastClosedAt: number | undefined): number {
  return lastClosedAt !== undefined && now - lastClosedAt < tooltipWarmMs ? 0 : tooltipDelayMs;
}

/** Anchor point under (or over) the control's centre. Horizontal clamping is left to CSS, which knows the tip's width. */
export function placeTooltip(box: Box, viewportHeight: number): TooltipPlacement {
  const above = !(box.bottom + roomBelow < viewportHeight);
  return {
    x: box.left + box.width / 2,
    y: above ? box.top - gap : box.bottom + gap,
    above,
  };
}
