// Keyboard movement inside a menu, shared by the menus beside the list and the
// entry pane: the arrows wrap around, Home and End jump, disabled items are skipped.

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
