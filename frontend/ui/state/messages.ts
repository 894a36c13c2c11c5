// Texts of the interface frame itself, defined once. The refusals of drafts
// come from the vault; clipboard texts from the clipboard owner; the texts of
// failures by their codes from failure-messages.ts.
import { maxRecordLength, totpLimits, type TotpProblem } from '../../vault/index.ts';

export const frameMessages = Object.freeze({
  validation:
    'Check the item: a name is required, and websites must start with http:// or https://. Keep field lengths within the supported limits.',
  customFieldValidation: 'Check the custom fields: each needs a name, and names and values must stay within the supported lengths.',
  decryptFailed: 'Could not decrypt the backup. Check its passphrase and file.',
  actionFailed: 'The action could not finish',
  mismatch: 'The passphrases do not match',
  // A wrong passphrase says no more than unlocking does.
  unlockFailed: 'Could not unlock. Check the passphrase.',
  windowControl: 'Window control unavailable. Use the desktop window menu.',
  copyRefused: 'Unlock the vault and wait for saving before copying.',
  timerNotUpdated: 'Clipboard timer could not be updated. Copy again to retry.',
  waitForAction: 'Wait for the current action to finish.',
  entryGone: 'This entry is no longer available.',
  editBeforeRestoring: 'Save or cancel your edit before restoring.',
  chooseBackup: `Choose a .kelvo backup up to ${maxRecordLength / 1_048_576} MB`,
  confirmBackupSaved: 'Confirm you saved the current backup before replacing this vault',
  exportStarted: 'Encrypted backup ready to save. Keep it with your passphrase.',
  foreignExportStarted: 'Unencrypted export ready to save. Delete the file once the other manager has imported it.',
  restored: 'Encrypted backup restored.',
  stoppedUnexpectedly: 'Ruvo Passwords stopped unexpectedly and locked the vault.',
});

/** Why the editor refused an authenticator key, by the vault's code for it. */
export function authenticatorKeyMessage(code: TotpProblem): string {
  if (code === 'notTotp') return 'Check the authenticator key: only time-based keys (otpauth://totp/) are supported.';
  if (code === 'algorithm' || code === 'digits' || code === 'period') {
    return `Check the authenticator key: this app supports SHA1, SHA256 and SHA512 codes of ${totpLimits.digitsMin}–${totpLimits.digitsMax} digits.`;
  }
  return `Check the authenticator key: enter its base32 secret of ${totpLimits.secretMin}–${totpLimits.secretMax} characters or an otpauth://totp/ address.`;
}
