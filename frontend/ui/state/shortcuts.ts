// The global keyboard shortcuts. Ctrl and ⌘ count alike; letters in either case.

export type Shortcut = 'new' | 'search' | 'settings' | 'lock' | 'save' | 'focus-mode';

type Keys = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>;

/** The shortcut a key press asks for, or null. */
export function shortcutFor(event: Keys): Shortcut | null {
  if (!event.ctrlKey && !event.metaKey) return null;
  const key = event.key.toLowerCase();
  if (event.altKey) return event.shiftKey && key === 'f' ? 'focus-mode' : null;
  if (key === 'n') return event.shiftKey ? null : 'new';
  if (key === 'k') return 'search';
  if (key === ',') return 'settings';
  if (key === 'l') return event.shiftKey ? 'lock' : null;
  if (key === 's') return 'save';
  return null;
}
