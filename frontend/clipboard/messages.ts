import { clipboardSecondsOptions } from '../vault/index.ts';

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
