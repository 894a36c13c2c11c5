// A windowed list's scroll state: the offset and height of its scrolling
// element, followed as the user scrolls and the element resizes, and the rows
// they put in the document (see list-window.ts).
import { listWindow, renderedRows, rowMargin } from './list-window.ts';

export class ScrolledList {
  #scrollTop = $state(0);
  #viewport = $state(0);
  readonly #margin: number;

  /** `margin`: rows kept in the document above and below the visible ones. */
  constructor(margin = rowMargin) {
    this.#margin = margin;
  }

  /** An action for the scrolling element: follows its offset and its height (which changes with the window and what sits above it). */
  readonly follow = (element: HTMLElement): { destroy(): void } => {
    const scrolled = () => (this.#scrollTop = element.scrollTop);
    const measure = () => (this.#viewport = element.clientHeight);
    element.addEventListener('scroll', scrolled, { passive: true });
    measure();
    // Without the observer (a test DOM) the height taken here serves.
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return {
      destroy() {
        element.removeEventListener('scroll', scrolled);
        observer?.disconnect();
      },
    };
  };

  /** The rows of `count` to render, ascending, for rows of `rowHeight` pixels and the focused row (-1: none). */
  rows(count: number, rowHeight: number, focused: number): number[] {
    return renderedRows(count, listWindow(count, this.#scrollTop, this.#viewport, rowHeight, this.#margin), focused);
  }
}
