// The workspace's shortcuts that reach across the frame's parts. The lock
// shortcut belongs to the lock's own listener.
import type { Restore } from './restore.svelte.ts';
import type { DiscardPrompt } from './discard-prompt.svelte.ts';
import type { Draft } from './draft.svelte.ts';
import type { DraftEditor } from './editor.svelte.ts';
import type { EntryCommands } from './entry-commands.svelte.ts';
import type { Lock } from './lock.svelte.ts';
import type { Panels } from './panels.svelte.ts';
import type { PassphraseChange } from './passphrase-change.svelte.ts';
import type { VaultSession } from './session.svelte.ts';
import { shortcutFor } from './shortcuts.ts';
import type { Viewport } from './viewport.svelte.ts';

export interface ShortcutParts {
  session: Pick<VaultSession, 'view'>;
  panels: Pick<Panels, 'quickSearchOpen' | 'openQuickSearch' | 'closeQuickSearch' | 'openSettings'>;
  viewport: Pick<Viewport, 'toggleFocusMode'>;
  editor: Pick<DraftEditor, 'newEntry' | 'submitDraft'>;
  draft: Pick<Draft, 'editing'>;
  discard: Pick<DiscardPrompt, 'asked'>;
  commands: Pick<EntryCommands, 'deleteOpen'>;
  restore: Pick<Restore, 'open'>;
  lock: Pick<Lock, 'locking'>;
  passphraseChange: Pick<PassphraseChange, 'open'>;
}

export function workspaceShortcut(frame: ShortcutParts, event: KeyboardEvent): void {
  const shortcut = shortcutFor(event);
  if (shortcut === null) return;
  const { session, panels, viewport, editor, draft, discard, commands, restore, lock, passphraseChange } = frame;
  const workspace = session.view !== null && !lock.locking;
  // A modal dialog owns the keyboard until it closes, the discard prompt too.
  const modal = restore.open || commands.deleteOpen || discard.asked || passphraseChange.open;
  const navigable = workspace && !modal;
  switch (shortcut) {
    case 'new':
      if (!navigable) return;
      event.preventDefault();
      if (!panels.quickSearchOpen) editor.newEntry();
      return;
    case 'search':
      if (!navigable) return;
      event.preventDefault();
      if (panels.quickSearchOpen) panels.closeQuickSearch();
      else panels.openQuickSearch();
      return;
    case 'settings':
      if (!navigable) return;
      event.preventDefault();
      if (!panels.quickSearchOpen) void panels.openSettings();
      return;
    case 'save':
      if (!draft.editing || panels.quickSearchOpen || discard.asked || lock.locking) return;
      event.preventDefault();
      void editor.submitDraft();
      return;
    case 'focus-mode':
      if (!workspace) return;
      event.preventDefault();
      viewport.toggleFocusMode();
      return;
  }
}
