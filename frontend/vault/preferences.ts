import type { SecurityPreferences, VaultDocument } from './types.ts';

export const idleSecondsOptions = Object.freeze([0, 60, 120, 300, 600, 900, 1800, 3600] as const);
export const clipboardSecondsOptions = Object.freeze([0, 10, 30, 60, 120, 300] as const);
export const remaskSecondsOptions = Object.freeze([0, 5, 15, 30, 60] as const);

export const themes = Object.freeze(['light', 'dark'] as const);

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
