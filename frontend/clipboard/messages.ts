import { clipboardSecondsOptions } from '../vault/index.ts';

export const clipboardMessages = Object.freeze({
  clearFailed: 'Clipboard could not be cleared. Check clipboard access or clear it yourself.',
  timerNotUpdated: 'Clipboard timer could not be updated. Copy again to retry.',
  copyRefused: 'Unlock the vault and wait for saving before copying.',
  copyFailed: 'Clipboard access failed. Reveal and select the value to copy it.',
  unsupportedInterval: 'Unsupported clipboard interval',
});

/** How long the copy notice stays in the status line, in milliseconds. */
export const copyNoticeDuration = 8000;

export function isClipboardInterval(seconds: number): boolean {
  return (clipboardSecondsOptions as readonly number[]).includes(seconds);
}

/** The status text after a copy: what was copied, when it clears, and the history caveat. */
export function copyNotice(seconds: number, label?: string): string {
  const copied = label ? `${label} copied` : 'Copied';
  const clearing = seconds === 0 ? 'Automatic clearing is off.' : `Clears after ${seconds} seconds if still owned by Ruvo.`;
  return `${copied}. ${clearing} Your system clipboard may keep a history.`;
}
