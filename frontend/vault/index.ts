// The public surface of the vault: everything else in this folder is internal.
export type { PassphraseField, VaultErrorCode, VaultErrorDetails } from './errors.ts';
export { isVaultError, VaultError, vaultErrorCodes } from './errors.ts';
export type {
  CustomField,
  CustomFieldType,
  EntryKind,
  KindIcon,
  PasswordHistoryItem,
  SecurityPreferences,
  TableKind,
  Theme,
  VaultDocument,
  VaultEntry,
  VaultPreferences,
  VaultVersion,
} from './types.ts';
export type { KindField, TableKindSpec } from './kinds.ts';
export { allEntryKinds, emptyFields, entryKinds, isTableKind, kindFields, kindIcon, kindLabel, tableKind } from './kinds.ts';
export {
  clipboardSecondsOptions,
  defaultSecurityPreferences,
  idleSecondsOptions,
  remaskSecondsOptions,
  defaultTheme,
  securityOf,
  themes,
  type ClipboardSeconds,
  type IdleSeconds,
  type RemaskSeconds,
} from './preferences.ts';
export { appName, entryLimits } from './schema.ts';
export { customFieldTypes, maxPlaintextBytes, maxRecordLength, passphraseLength, totpLimits } from './limits.ts';
// Version 6: authenticator keys, custom fields and tags.
export type { TotpAlgorithm, TotpKey, TotpProblem } from './totp.ts';
export {
  groupedCode,
  isTotpUri,
  normaliseTotp,
  parseTotp,
  totpAlgorithms,
  totpCode,
  totpCounter,
  totpDefaults,
  TotpKeyError,
  totpSecondsLeft,
  totpUri,
} from './totp.ts';
export { isCustomField, isCustomFieldList, isTag, isTagList, normaliseTags, tagKey, tagsFromText } from './extras.ts';
export { compactBase32, decodeBase32, encodeBase32 } from './base32.ts';
export { withWebScheme } from './formats.ts';
export { cardBrand, cardDigits, cardSummary, copiedFieldValue, sshFingerprint } from './kind-values.ts';
export type { ValidationIssue } from './document.ts';
export { newDocument, validateDocument, validateSecurityPreferences, VaultValidationError } from './document.ts';
export type { BrokenRule, DocumentObject, DocumentRule } from './rules.ts';
export { documentRuleCodes } from './rules.ts';
export type { Envelope, VaultKey } from './envelope.ts';
export {
  deriveVaultKey,
  envelopeAssociatedData,
  kdfIterations,
  kdfName,
  newVaultKey,
  openEnvelope,
  parseEnvelope,
  passphraseFits,
  recordText,
  resealEnvelope,
  sealDocument,
  sealRecord,
} from './envelope.ts';
export { checkNewPassphrase } from './passphrase.ts';
export type { LocalStore, RecoveryCopies, RecoveryKey, StoredRecords } from './store.ts';
export {
  databaseMissing,
  databaseName,
  openLocalStore,
  readCurrent,
  readRecords,
  recoveryKeys,
  replaceCurrent,
  replaceRecords,
  storeLayout,
} from './store.ts';
// Changes, drafts and the commands that send them.
export type {
  EntriesImportAction,
  EntryPutAction,
  EntryRemoveAction,
  HistoryClearAction,
  HistoryRestoreAction,
  SecuritySetAction,
  ThemeSetAction,
  VaultAction,
} from './actions.ts';
export { applyAction, entriesSnapshot, entrySnapshot, maxImportEntries } from './actions.ts';
export type { EntryDraft } from './drafts.ts';
export { duplicateDraft, editDraft, hasUnsavedChanges, newEntryDraft, now } from './drafts.ts';
export {
  deletePermanentlyAction,
  historyClearAction,
  historyRestoreAction,
  importEntriesAction,
  moveToTrashAction,
  restoreFromTrashAction,
  replaceMembersAction,
  saveDraftAction,
  securityChangeAction,
  switchThemeAction,
  toggleArchiveAction,
  toggleBookmarkAction,
} from './commands.ts';
export { draftMessages } from './action-messages.ts';
export { VaultKeeper } from './keeper.ts';
export { afterNextPaint, nextTask } from './paint.ts';
