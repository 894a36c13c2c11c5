// Which rows of a long list are in the document: those on screen plus a
// margin, and the focused row with its neighbours, so that Tab and the arrow
// keys never fall out of the list while the focus sits in a row scrolled away.

/** A row's height in CSS pixels until one is measured; rows are all alike. */
export const rowHeight = 48;
/** Rows kept above and below the visible ones. */
export const rowMargin = 8;
/**
 * The entry list's margin: a search redraws every row in the document, and
 * a row drawn ahead costs each keystroke more than it saves a scroll.
 */
export const entryRowMargin = 1;
/** The viewport assumed before the list has been measured. */
const unmeasuredViewport = 1200;

export interface ListWindow {
  /** First row in the window. */
  readonly start: number;
  /** One past the last row in the window. */
  readonly end: number;
}

/** The rows on screen and the margin, for a scroll offset, a viewport height and a row height in pixels. */
export function listWindow(count: number, scrollTop: number, viewport: number, row = rowHeight, margin = rowMargin): ListWindow {
  const height = viewport > 0 ? viewport : unmeasuredViewport;
  // A list that just became shorter is drawn before the browser clamps its offset.
  const top = Math.max(0, Math.min(scrollTop, count * row - height));
  const start = Math.max(0, Math.floor(top / row) - margin);
  const end = Math.min(count, Math.ceil((top + height) / row) + margin);
  return { start, end: Math.max(start, end) };
}

/** The indices to render, ascending: the window, and the focused row (-1: none) with its neighbours. */
export function renderedRows(count: number, window: ListWindow, focused: number): number[] {
  const rows: number[] = [];
  const pinned = focused >= 0 && focused < count ? [focused - 1, focused, focused + 1].filter((i) => i >= 0 && i < count) : [];
  for (const i of pinned) if (i < window.start) rows.push(i);
  for (let i = window.start; i < window.end; i++) rows.push(i);
  for (const i of pinned) if (i >= window.end) rows.push(i);
  return rows;
}

/**
 * The row a key moves to from row `from` of `count`, with `page` rows on
 * screen; null for a key that does not move between rows. Stops at the ends.
 */
export function rowAfterKey(key: string, from: number, count: number, page: number): number | null {
  if (count === 0) return null;
  const step = Math.max(1, page - 1);
  const to = (() => {
    switch (key) {
      case 'ArrowDown':
        return from + 1;
      case 'ArrowUp':
        return from - 1;
      case 'PageDown':
        return from + step;
      case 'PageUp':
        return from - step;
      case 'Home':
        return 0;
      case 'End':
        return count - 1;
      default:
        return null;
    }
  })();
  return to === null ? null : Math.min(count - 1, Math.max(0, to));
}

/** The scroll offset that brings row `index` into a viewport, or null when it is in view already. */
export function scrollToRow(index: number, scrollTop: number, viewport: number, row: number): number | null {
  const top = index * row;
  if (top < scrollTop) return top;
  if (top + row > scrollTop + viewport) return top + row - viewport;
  return null;
}
