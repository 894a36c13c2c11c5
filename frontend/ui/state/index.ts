// The interface's state: the frame and the flows between it and the vault.
import { createContext } from 'svelte';
import { FrameState } from './frame.svelte.ts';

export {
  FrameState,
  phoneWidth,
  type FocusRequest,
  type FocusTarget,
  type FrameDocument,
  type FrameOptions,
  type FrameWindow,
} from './frame.svelte.ts';
export { entriesInView, matchingEntries, sortEntries, visibleEntries } from './entries.ts';
export { sortKeys, type SortKey } from './sort-keys.ts';
export { backupFileName, maxBackupBytes } from './backup-file.ts';
export { categories, categoryLabel, isViewId, type Category, type ViewId } from './categories.ts';
export { describeFailure } from './failure.ts';
export { frameMessages } from './messages.ts';
export { shortcutFor, type Shortcut } from './shortcuts.ts';

/** The frame for the components below the application root: set once by the root, read by the rest. */
export const [getFrame, setFrame] = createContext<FrameState>();
