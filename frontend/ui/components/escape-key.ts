// Escape anywhere inside an element runs its close command, unless something
// inside (a menu, the search field, an input method) has used the key already.
import { on } from 'svelte/events';

export function onEscape(node: HTMLElement, handler: () => void): { update(next: () => void): void; destroy(): void } {
  let current = handler;
  // Through Svelte's `on`, so the delegated handlers inside (a menu's) run first.
  const off = on(node, 'keydown', (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return;
    event.preventDefault();
    current();
  });
  return {
    update(next) {
      current = next;
    },
    destroy: off,
  };
}
