// What the frame reaches outside itself, and the page's own answer to each
// where a test gives none.
import type { ClipboardPort, Clock } from '../../clipboard/index.ts';
import type { CommandBridge } from '../../shell-contract/index.ts';
import type { LocalStore } from '../../vault/index.ts';
import { MediaQuery } from 'svelte/reactivity';
import type { BackupLinks } from './backup.ts';
import { backupMediaType, downloadLinkLifetime } from './backup-file.ts';
import type { FrameDocument } from './gate.svelte.ts';
import type { FrameWindow } from './viewport.svelte.ts';

/** Everything the frame reaches outside itself; tests replace any of it. */
export interface FrameOptions {
  indexedDB?: IDBFactory;
  /** The store, opened ahead by the page; else opened at start from `indexedDB`. */
  store?: Promise<LocalStore>;
  /** True once the page has found that the store's database does not exist yet (first run). */
  missing?: Promise<boolean>;
  clipboardPort?: ClipboardPort;
  /** The desktop shell's command bridge, looked up when needed; absent in an ordinary browser. */
  bridge?: () => CommandBridge | undefined;
  clock?: Clock;
  reload?: () => void;
  /** The page address's query, which tells of an unexpected end of the page before this one. */
  search?: string;
  window?: FrameWindow;
  document?: FrameDocument;
  /** The Storage standard's persist request. */
  persist?: () => Promise<unknown>;
  /** The desktop prefers a dark scheme. */
  systemDark?: () => boolean;
  /** Offers a text as a file download. */
  download?: (text: string, fileName: string) => void;
}

/** The page's `prefers-color-scheme`, followed as it changes; light where the page cannot ask. */
export function systemDarkQuery(): () => boolean {
  if (typeof globalThis.matchMedia !== 'function') return () => false;
  const query = new MediaQuery('(prefers-color-scheme: dark)');
  return () => query.current;
}

// Read once: the address goes back to the plain page, so the notice is not
// told again by a later load of the same address.
export function takePageQuery(): string {
  const search = globalThis.location?.search ?? '';
  if (search) globalThis.history?.replaceState(null, '', globalThis.location.pathname);
  return search;
}

export function defaultPersist(): Promise<unknown> {
  return globalThis.navigator?.storage?.persist?.() ?? Promise.resolve(false);
}

export function linkDownload(clock: Clock): Pick<BackupLinks, 'download' | 'prepareDownload'> {
  // Making the file of a 10,000-entry record costs more than a click may take,
  // so the page makes it ahead, when the export comes into view.
  let prepared: { text: string; blob: Blob } | null = null;
  const fileOf = (text: string): Blob => {
    if (prepared?.text !== text) prepared = { text, blob: new Blob([text], { type: backupMediaType }) };
    return prepared.blob;
  };
  return {
    prepareDownload: (text) => void fileOf(text),
    download: (text, fileName) => {
      const url = URL.createObjectURL(fileOf(text));
      const link = document.createElement('a');
      link.href = url;
      link.download = fileName;
      link.click();
      clock.set(() => URL.revokeObjectURL(url), downloadLinkLifetime);
    },
  };
}
