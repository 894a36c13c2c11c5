// How the workspace is laid out: the narrow layout a phone-sized viewport
// gets, and focus mode, which hides the rail's tools.

/** The page's window as far as the frame listens to it. */
export type FrameWindow = EventTarget & Pick<Window, 'innerWidth'>;

/** Widest viewport, in CSS pixels, that gets the narrow layout. */
export const phoneWidth = 760;

export class Viewport {
  #phone = $state(false);
  #navigationVisible = $state(true);
  readonly #window: FrameWindow | undefined;

  constructor(window: FrameWindow | undefined) {
    this.#window = window;
    this.#phone = this.#measurePhone();
  }

  /** Narrow layout: the viewport is at most 760 CSS pixels wide. */
  get phone(): boolean {
    return this.#phone;
  }
  /** False in focus mode, when the rail's tools are hidden. */
  get navigationVisible(): boolean {
    return this.#navigationVisible;
  }

  /** Recomputes the phone flag from the viewport width. */
  measure(): void {
    this.#phone = this.#measurePhone();
  }

  /** Enters or leaves focus mode. */
  toggleFocusMode(): void {
    this.#navigationVisible = !this.#navigationVisible;
  }

  #measurePhone(): boolean {
    return (this.#window?.innerWidth ?? Infinity) <= phoneWidth;
  }
}
