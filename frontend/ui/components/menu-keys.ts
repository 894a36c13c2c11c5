// Keys and closing of a menu, shared by the menus beside the list, in the rail
// and in the entry pane: the arrows wrap around, Home and End jump, disabled
// items are skipped; Escape, leaving the control or a press outside closes it.

export type MenuMove = 'next' | 'previous' | 'first' | 'last';

const moves: Readonly<Record<string, MenuMove>> = {
  ArrowDown: 'next',
  ArrowUp: 'previous',
  Home: 'first',
  End: 'last',
};

/** The move a key asks for inside an open menu, or null for any other key. */
export function menuMove(key: string): MenuMove | null {
  return Object.hasOwn(moves, key) ? moves[key]! : null;
}

/**
 * The index of the item to focus after `move` from item `from` (-1 when no item
 * has the focus), over the items marked enabled; -1 when none is.
 */
export function menuTarget(enabled: readonly boolean[], from: number, move: MenuMove): number {
  const count = enabled.length;
  const first = enabled.indexOf(true);
  if (first === -1) return -1;
  if (move === 'first') return first;
  if (move === 'last') return enabled.lastIndexOf(true);
  const step = move === 'next' ? 1 : -1;
  // Without a focused item the first step lands on the first or the last item.
  let index = from < 0 || from >= count ? (step === 1 ? -1 : count) : from;
  for (let tried = 0; tried < count; tried++) {
    index = (index + step + count) % count;
    if (enabled[index]) return index;
  }
  return -1;
}

/**
 * A key pressed inside an open menu of `items`: Escape calls `close`, the
 * arrows, Home and End move the focus over the enabled ones. Whether the key
 * was the menu's (its default is then prevented).
 */
export function handleMenuKey(
  event: KeyboardEvent,
  items: readonly HTMLElement[],
  close: () => void,
  enabled: readonly boolean[] = items.map(() => true),
): boolean {
  if (event.key === 'Escape') {
    event.preventDefault();
    close();
    return true;
  }
  const move = menuMove(event.key);
  if (move === null) return false;
  event.preventDefault();
  const from = items.indexOf(document.activeElement as HTMLElement);
  items[menuTarget(enabled, from, move)]?.focus();
  return true;
}

/** Whether the focus, moving to `next`, leaves the menu's control (trigger and menu); nowhere counts as leaving. */
export function focusLeaves(control: Node | undefined, next: EventTarget | null): boolean {
  return !(next instanceof Node) || !control?.contains(next);
}

/** Until the returned function is called, a press outside the control calls `close`. */
export function closeOnPressOutside(control: () => Node | undefined, close: () => void): () => void {
  const press = (event: PointerEvent) => {
    if (focusLeaves(control(), event.target)) close();
  };
  window.addEventListener('pointerdown', press, true);
  return () => window.removeEventListener('pointerdown', press, true);
}
