import type { SecurityPreferences, Theme, VaultDocument } from './types.ts';

// The choices of each timed preference, in the order the settings offer
// them; 0 (never) comes last.
export const idleSecondsOptions = Object.freeze([60, 120, 300, 600, 900, 1800, 3600, 0] as const);
export const clipboardSecondsOptions = Object.freeze([10, 30, 60, 120, 300, 0] as const);
export const remaskSecondsOptions = Object.freeze([5, 15, 30, 60, 0] as const);

export type IdleSeconds = (typeof idleSecondsOptions)[number];
export type ClipboardSeconds = (typeof clipboardSecondsOptions)[number];
export type RemaskSeconds = (typeof remaskSecondsOptions)[number];

// Any document version may hold any of them: `system` came without a raise,
// as no reader older than it opens a document this program writes.
export const themes = Object.freeze(['system', 'light', 'dark'] as const satisfies readonly Theme[]);

/** A new vault follows the desktop. */
export const defaultTheme: Theme = 'system';

export const defaultSecurityPreferences: Readonly<SecurityPreferences> = Object.freeze({
  idleSeconds: 300,
  lockOnHide: true,
  lockOnBlur: false,
  clipboardSeconds: 30,
  clearClipboardOnLock: true,
  remaskSeconds: 15,
  hideUsernames: false,
});

/** The preferences in force: the document's own, or the defaults while locked and in version 1. */
export function securityOf(document: VaultDocument | null | undefined): SecurityPreferences {
  return document?.preferences.security ?? { ...defaultSecurityPreferences };
}
