// Keyboard movement over a menu's items, skipping the disabled ones. Each
// function returns an item index, or -1 when no item is enabled.

/** The first enabled item. */
export function firstEnabled(disabled: readonly boolean[]): number {
  return disabled.indexOf(false);
}

/** The last enabled item. */
export function lastEnabled(disabled: readonly boolean[]): number {
  return disabled.lastIndexOf(false);
}

/**
 * The next (step 1) or previous (step -1) enabled item after `from`, wrapping
 * around; from -1 (nothing focused) it starts at the first or last.
 */
export function stepEnabled(disabled: readonly boolean[], from: number, step: 1 | -1): number {
  const count = disabled.length;
  if (from < 0 || from >= count) return step === 1 ? firstEnabled(disabled) : lastEnabled(disabled);
  for (let offset = 1; offset <= count; offset++) {
    const index = (from + step * offset + count * offset) % count;
    if (!disabled[index]) return index;
  }
  return -1;
}
