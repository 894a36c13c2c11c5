// The workspace header stands in for the title bar's drag strip: a press
// drags the window, a double press maximises or restores it.
import type { ActionReturn } from 'svelte/action';
import { dragSkipSelector, pageEvents, type WindowAction } from '../../shell-contract/index.ts';

export type WindowDragAction = Extract<WindowAction, 'drag' | 'toggle-maximize'>;

export interface WindowDragOptions {
  /** Whether the page runs inside the desktop shell; read at every press. */
  desktop: () => boolean;
  /** Sends the window command; a rejection is reported on the window. */
  command: (action: WindowDragAction) => Promise<void>;
}

export function attachWindowDrag(node: HTMLElement, options: WindowDragOptions): ActionReturn<WindowDragOptions> {
  let current = options;
  const press = (event: MouseEvent) => {
    if (event.button !== 0 || !current.desktop()) return;
    if (event.target instanceof Element && event.target.closest(dragSkipSelector)) return;
    event.preventDefault();
    current.command(event.detail === 2 ? 'toggle-maximize' : 'drag').catch(() => {
      window.dispatchEvent(new Event(pageEvents.frameError));
    });
  };
  node.addEventListener('mousedown', press);
  return {
    update(next) {
      current = next;
    },
    destroy() {
      node.removeEventListener('mousedown', press);
    },
  };
}
