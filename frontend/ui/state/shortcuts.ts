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

// The keys each shortcut names in a tooltip; "Mod" is Ctrl, or ⌘ on Apple's systems.
const shortcutKeys: Readonly<Record<Shortcut, readonly string[]>> = Object.freeze({
  new: ['Mod', 'N'],
  search: ['Mod', 'K'],
  settings: ['Mod', ','],
  lock: ['Mod', 'Shift', 'L'],
  save: ['Mod', 'S'],
  'focus-mode': ['Mod', 'Alt', 'Shift', 'F'],
});

/** The shortcut as the platform writes it: "Ctrl+Shift+L" on Linux and Windows, "⌘⇧L" on Apple's. */
export function shortcutLabel(shortcut: Shortcut, platform: string): string {
  const apple = /^(Mac|iPhone|iPad|iPod)/.test(platform);
  const names: Record<string, string> = apple ? { Mod: '⌘', Shift: '⇧', Alt: '⌥' } : { Mod: 'Ctrl' };
  return shortcutKeys[shortcut].map((key) => names[key] ?? key).join(apple ? '' : '+');
}
