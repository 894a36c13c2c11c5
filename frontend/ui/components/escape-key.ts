// Escape anywhere inside an element runs its close command, unless something
// inside (a menu, the search field, an input method) has used the key already.
export function onEscape(node: HTMLElement, handler: () => void): { update(next: () => void): void; destroy(): void } {
  let current = handler;
  const keydown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return;
    event.preventDefault();
    current();
  };
  node.addEventListener('keydown', keydown);
  return {
    update(next) {
      current = next;
    },
    destroy() {
      node.removeEventListener('keydown', keydown);
    },
  };
}
