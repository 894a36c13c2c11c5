// The interface's state: the frame, its parts, and the flows between them and the vault.
export { FrameState } from './frame.svelte.ts';
export type { FrameOptions } from './frame-options.ts';
export { ActionGate, type FrameDocument } from './gate.svelte.ts';
export { VaultSession } from './session.svelte.ts';
export { StoredRecord } from './record.ts';
export { Unlocking } from './unlocking.svelte.ts';
export { Preferences } from './preferences.svelte.ts';
export { WelcomeForm } from './welcome-form.svelte.ts';
export { done, dropped, failed, failureMessage, refused, succeeded, type Failure, type Outcome } from './outcome.ts';
export { ForeignExport, type ForeignExportLinks } from './foreign-export.svelte.ts';
export { SettingsSession, settingsMessages, type SettingsOperations } from './settings-page.svelte.ts';
export { findReusedPasswords, reusedLoginCount } from './reuse.ts';
export { Backup } from './backup.ts';
export { Restore } from './restore.svelte.ts';
export { RestoreFields } from './restore-fields.svelte.ts';
export { PassphraseChange } from './passphrase-change.svelte.ts';
export { Copying } from './copying.svelte.ts';
export { DraftEditor } from './editor.svelte.ts';
export { Draft, type DraftChange } from './draft.svelte.ts';
export { DiscardPrompt } from './discard-prompt.svelte.ts';
export { EntryCommands } from './entry-commands.svelte.ts';
export { PasswordReveal } from './reveal.svelte.ts';
export { Feedback } from './feedback.svelte.ts';
export { HistoryPanelState, type HistoryLinks } from './history-panel.svelte.ts';
export { FocusRequests, type FocusRequest, type FocusTarget } from './focus.svelte.ts';
export { Lock } from './lock.svelte.ts';
export { SecretSelection, selectedSecret, type SecretSelectionLinks } from './secret-selection.ts';
export { ListQuery } from './list-query.svelte.ts';
export { EntrySelection } from './selection.svelte.ts';
export { PaneVisibility } from './pane.svelte.ts';
export { Panels } from './panels.svelte.ts';
export { Viewport, phoneWidth, type FrameWindow } from './viewport.svelte.ts';
export { entriesInView, listEntries, Listing, matchingEntries, rowInPlaceOf, sortEntries, visibleEntries } from './entries.ts';
export {
  activeResultId,
  emptyReason,
  entriesMatching,
  resultDetail,
  resultIcon,
  resultId,
  resultWindow,
  scopeEntries,
  scrollToShow,
  searchScopes,
  stepActive,
  trappedFocus,
  type EmptyReason,
  type SearchScope,
} from './quick-search.ts';
export { sortKeys, type SortKey } from './sort-keys.ts';
export { backupFileName } from './backup-file.ts';
export {
  categories,
  categoryLabel,
  isViewId,
  sameView,
  tagView,
  viewTag,
  type Category,
  type CategoryId,
  type TagView,
  type ViewId,
} from './categories.ts';
export { hasTag, searchText, tagCounts, type TagCount } from './tags.ts';
export { maskOnFocusLoss, remaskWhen, Reveals } from './reveals.svelte.ts';
export { describeBrokenRules, describeFailure, describeItemRefusal, describeNotCarried, FrameFailure } from './failure.ts';
export {
  clipboardFailureMessages,
  documentRuleMessages,
  frameFailureCodes,
  frameFailureMessages,
  generatorFailureMessages,
  importFailureMessages,
  itemRefusalMessages,
  notCarriedMessages,
  outOfRangeMessage,
  vaultFailureMessages,
  type FrameFailureCode,
} from './failure-messages.ts';
export { frameMessages } from './messages.ts';
export { feedbackPlace, redraftAs, type FeedbackPlace } from './pane-drafts.ts';
export { shortcutFor, shortcutLabel, type Shortcut } from './shortcuts.ts';
export { PasswordHealthState, type HealthLinks } from './health.svelte.ts';
export { prepareHealthCounts } from './health-counts.ts';
export { StrengthReading } from './strength.svelte.ts';
export { interfaceLocale, localeFor } from './locale.ts';
