// The texts of the settings page and its dialogs: security, backups, imports
// and exports, password health. Defined once; the rest of the interface's
// texts are in texts.ts.
import type { ExportFormat as ForeignFormat } from '../../import/index.ts';
import type { ClipboardSeconds, IdleSeconds, RemaskSeconds, Theme } from '../../vault/index.ts';
import { newPassphraseRule } from './texts.ts';

/** The settings page: its heading, sections, rows and choices. */
export const settingsTexts = Object.freeze({
  region: 'Settings',
  heading: 'Settings',
  intro: 'Privacy, security and backups for this vault.',
  appearance: 'Appearance',
  theme: 'Colour theme',
  themeText: 'Choose the appearance of your workspace.',
  themes: Object.freeze({ system: 'System', light: 'Light', dark: 'Dark' } satisfies Record<Theme, string>),
  security: 'Vault security',
  idle: 'Lock after inactivity',
  idleText: 'Require the master passphrase again after no keyboard or pointer activity.',
  idleChoices: Object.freeze({
    60: '1 minute',
    120: '2 minutes',
    300: '5 minutes',
    600: '10 minutes',
    900: '15 minutes',
    1800: '30 minutes',
    3600: '1 hour',
    0: 'Until app restart',
  } satisfies Record<IdleSeconds, string>),
  hidden: 'Lock when hidden or minimized',
  hiddenText: 'Lock when the window is minimized or hidden.',
  blur: 'Lock when switching away',
  blurText: 'Also lock as soon as another window receives focus.',
  passphraseRequired: 'Master passphrase required',
  passphraseText:
    'Every restart begins locked. Valid accepted drafts save before locking; incomplete drafts remain recoverable.',
  lockNow: 'Lock now',
  changePassphrase: 'Master passphrase',
  changePassphraseText: 'Change the passphrase that unlocks this vault on this device.',
  changePassphraseButton: 'Change master passphrase',
  clipboard: 'Clipboard',
  clipboardTime: 'Clear copied values after',
  clipboardTimeText:
    'Clear only the value most recently copied by Ruvo. New clipboard content from another app is left alone.',
  clipboardChoices: Object.freeze({
    10: '10 seconds',
    30: '30 seconds',
    60: '1 minute',
    120: '2 minutes',
    300: '5 minutes',
    0: 'Never',
  } satisfies Record<ClipboardSeconds, string>),
  clearOnLock: 'Clear copied values when locking',
  clearOnLockText: 'Also clear a value owned by Ruvo when locking or closing the app.',
  clearNow: 'Clear copied value now',
  clearNowText: 'Leave unrelated clipboard content untouched.',
  clearButton: 'Clear clipboard',
  clipboardNative: 'Desktop clearing continues while the vault is locked, as long as the app is running.',
  clipboardPage: 'Clearing runs while the vault is unlocked; locking or closing the app stops its timer.',
  clipboardHistory: 'System clipboard history is outside Ruvo’s control.',
  privacy: 'Screen privacy',
  remask: 'Hide revealed passwords after',
  remaskText: 'Mask entry passwords and generated password previews again automatically.',
  remaskChoices: Object.freeze({
    5: '5 seconds',
    15: '15 seconds',
    30: '30 seconds',
    60: '1 minute',
    0: 'No timer',
  } satisfies Record<RemaskSeconds, string>),
  usernames: 'Hide usernames in lists and search',
  usernamesText: 'Show websites instead. Usernames remain visible in the entry pane and can still be copied or searched.',
  privacyNote: 'These preferences are encrypted inside this vault and included in encrypted backups.',
  backups: 'Backup & restore',
  exportHeading: 'Export backup',
  exportText: (contents: string) =>
    `Save your complete vault as an encrypted .kelvo file, including ${contents} and preferences.`,
  exportLabel: 'Export encrypted backup',
  exportButton: 'Export backup',
  exporting: 'Exporting…',
  restoreHeading: 'Restore backup',
  restoreText: 'Restore an encrypted .kelvo backup. Export a backup of this vault first, then confirm replacement.',
  restoreLabel: 'Restore encrypted backup',
  restoreButton: 'Restore backup',
  backupNote: 'You’ll need the backup’s passphrase to open it.',
});

/** The password reuse review below the settings. */
export const reuseTexts = Object.freeze({
  status: (groups: number) =>
    `${groups} ${groups === 1 ? 'group uses' : 'groups use'} a repeated password. Empty passwords and Trash are excluded. This is not a breach or password-strength check.`,
  group: (index: number, count: number) => `Group ${index} · ${count} logins`,
  archived: ' · Archived',
  noWebsite: 'No website',
  advice:
    'Open each login to review it. Change passwords at their service, then update the saved entry; Ruvo cannot change them for you.',
});

/** The password health section, which holds the reuse review as one of its groups. */
export const healthTexts = Object.freeze({
  heading: 'Password health',
  intro:
    'Find weak, reused and old passwords and websites without https. This review runs only inside your unlocked vault; passwords are never displayed here or sent elsewhere, and logins in Trash are left out.',
  includeArchived: 'Include archived logins',
  weak: 'Weak passwords',
  reused: 'Reused passwords',
  old: 'Old passwords',
  plainHttp: 'Websites without https',
  estimating: (done: number, total: number) => `Estimating password strength: ${done} of ${total} checked.`,
  failed: 'Could not estimate password strength. Weak passwords cannot be listed.',
  empty: {
    weak: 'No weak passwords.',
    old: 'No password is older than a year.',
    plainHttp: 'No website without https.',
  },
  weakEstimating: 'No weak passwords found so far.',
  weakText: 'Estimated “Very weak” or “Weak”. Empty passwords are not counted.',
  oldText: 'Not changed for more than a year.',
  plainHttpText: 'The saved website starts with http://, so what you type there may travel unencrypted.',
});

/** Under a password field: the estimate's words and the estimator's warning. */
export const strengthTexts = Object.freeze({
  checking: 'Checking strength…',
});

/** The import panel below the reuse review. */
export const importTexts = Object.freeze({
  heading: 'Import from another manager',
  intro:
    'Choose an unencrypted export: Bitwarden JSON or CSV, KeePass 2 XML (KeePassXC, KeePass), or the CSV of Chrome, Edge, Firefox, Safari, LastPass or 1Password. Review first; possible duplicates start unchecked. Extra websites are retained in the entry’s encrypted notes.',
  warning:
    'The source export contains plaintext secrets outside Ruvo. Keep your source manager until you verify the imported records. This review stays in memory and is discarded when you leave Settings or lock.',
  file: 'Export file',
  accept: '.json,.csv,.xml,application/json,text/csv,text/xml,application/xml',
  format: (name: string) => `Read as ${name}.`,
  mappingHeading: 'Which column holds what?',
  mappingIntro: 'This CSV file’s header is not one Ruvo knows. Choose the column of each member; a password column is needed.',
  mappingNone: 'Not in this file',
  mappingReview: 'Review items',
  roles: {
    title: 'Title',
    username: 'Username',
    password: 'Password',
    website: 'Website',
    notes: 'Notes',
    totp: 'One-time code key',
    tags: 'Tags',
  },
  reviewRegion: 'Items in the file',
  duplicate: ' · Possible duplicate; selecting keeps both',
  detail: (kind: string, website: string) => `${kind} · ${website || 'No website'} · Password hidden`,
  refused: (title: string, error: string) => `${title}: ${error}`,
  confirm: 'I reviewed the selected items and the unsupported entries.',
  importButton: (count: number) => `Import ${count.toLocaleString('en-US')} selected ${count === 1 ? 'item' : 'items'}`,
  discard: 'Discard import review',
});

/** `FileField`'s own texts. */
export const fileFieldTexts = Object.freeze({
  choose: 'Choose file…',
  none: 'No file chosen',
});

/** The restore dialog. */
export const changePassphraseTexts = Object.freeze({
  heading: 'Change master passphrase',
  text: 'Backups you exported earlier keep the passphrase they were made with.',
  current: 'Current passphrase',
  next: 'New passphrase',
  confirmation: 'Confirm new passphrase',
  hint: newPassphraseRule,
  cancel: 'Cancel',
  submit: 'Change passphrase',
  submitting: 'Changing…',
});

export const restoreTexts = Object.freeze({
  heading: 'Restore encrypted backup',
  text: 'This replaces this vault. First export your current encrypted backup and confirm it is saved.',
  download: 'Export current backup',
  saved: 'I saved my current backup',
  file: 'Encrypted backup',
  accept: '.kelvo,application/json',
  passphrase: 'Backup passphrase',
  cancel: 'Cancel',
  submit: 'Replace vault',
  submitting: 'Restoring…',
  firstRun: Object.freeze({
    heading: 'Restore from backup',
    text: 'Choose an encrypted backup and type its passphrase. It becomes the vault on this device, opened with that passphrase.',
    submit: 'Restore vault',
  }),
});

/** "Export for another manager", in the backups section of Settings. */
export const foreignExportTexts = Object.freeze({
  heading: 'Export for another manager',
  text: 'Writes every item in a format another password manager imports: Bitwarden JSON (every kind), KeePass XML for KeePassXC and KeePass (logins, fields, tags as groups, history) or CSV (name, website, username, password, notes, one-time code key, tags).',
  warning:
    'This file is not encrypted: anyone who can read it sees every password. It is written only where you save it in the next dialog; delete it once the other manager has imported it.',
  format: 'Format',
  formats: Object.freeze({
    'bitwarden-json': 'Bitwarden JSON',
    'keepass-xml': 'KeePass XML',
    csv: 'CSV',
  } satisfies Record<ForeignFormat, string>),
  passphrase: 'Master passphrase',
  button: 'Export unencrypted file',
  exporting: 'Exporting…',
});
