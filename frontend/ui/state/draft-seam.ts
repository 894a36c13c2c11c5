// The seam between the draft editor and the navigation parts. Each acts on
// the other: a move away asks the draft first, a save selects what it saved.
// Neither imports the other; the frame joins them through these two faces.
import type { VaultEntry } from '../../vault/index.ts';
import type { ViewId } from './categories.ts';

/** The open edit as the navigation parts, the backup flows and the lock see it. */
export interface DraftGuard {
  readonly editing: boolean;
  readonly draftDirty: boolean;
  /** Shows the draft with the refusal when it has unsaved changes; true when refused. */
  refuseWhileDirty(message: string): boolean;
  closeDraft(): void;
  saveDraft(): Promise<void>;
}

/** Where a draft stands, as the editor sees it: the list's category, the selection, the pane and the settings page. */
export interface DraftPlace {
  readonly currentView: ViewId;
  readonly selectedEntry: VaultEntry | null;
  /** Selects an entry without the draft's guard: the entry just saved, or none after a deletion. */
  markSelected(id: string): void;
  showPane(): void;
  closeSettings(): void;
}
