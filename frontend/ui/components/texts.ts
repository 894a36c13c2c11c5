// The texts of the first screens and the workspace frame, defined once.
import { passphraseLength, themeLabels, themes } from '../../vault/index.ts';

/**
 * A label inside a sentence: its first letter in lower case ("Card number" →
 * "card number"), unless its first word is not plain capitalised ("SSH key",
 * "PIN", "GitHub token" stay as written).
 */
export function inSentence(label: string): string {
  const word = /^\p{Lu}\p{Ll}*(?=[^\p{L}]|$)/u.exec(label);
  return word === null ? label : label.charAt(0).toLowerCase() + label.slice(1);
}

/** The rule for a new master passphrase, stated by the first run and by the change alike. */
const newPassphraseRule = `Use at least ${passphraseLength.min} characters. Keep this passphrase safe; there is no password reset.`;

export const welcomeTexts = Object.freeze({
  product: 'Ruvo',
  productBold: 'Passwords',
  eyebrow: 'YOUR OWN LITTLE SPACE',
  headingFirstRun: 'Keep your keys close.',
  headingUnlock: 'Welcome back.',
  introLines: Object.freeze(['Your logins and passwords.', 'Encrypted, on this device.']),
  opening: 'Opening local storage…',
  passphrase: 'Master passphrase',
  confirmation: 'Confirm passphrase',
  passphraseHint: newPassphraseRule,
  submitFirstRun: 'Create private vault',
  submitUnlock: 'Unlock vault',
  submitting: 'Opening…',
  local: 'Encrypted on this device · Works offline · No account',
  backupHint: 'Have a backup?',
  restore: 'Restore from backup',
});

export const coverTexts = Object.freeze({
  locking: 'Locking vault…',
  attention: 'Lock needs your attention',
  editKept: 'Your unsaved edit is still available.',
  returnToEdit: 'Return to edit',
});

export const railTexts = Object.freeze({
  region: 'Application tools',
  enterFocus: 'Enter focus mode',
  exitFocus: 'Exit focus mode',
  newEntry: 'New entry',
  search: 'Search vault',
  searchTip: (keys: string) => `Search vault · ${keys}`,
  theme: 'Toggle theme',
  themeTip: 'Switch colour theme',
  settings: 'Settings',
  settingsTip: (keys: string) => `Settings · ${keys}`,
  lock: 'Lock vault',
  lockTip: (keys: string) => `Lock · ${keys}`,
});

/** The product's name as the document title carries it, the window's title when nothing is said. */
export const productTitle = 'Ruvo Passwords';

/** The document title, which the shell shows as the window's: a brief status ahead of the product's name. */
export const windowTitle = (status: string) => (status === '' ? productTitle : `${status} · ${productTitle}`);

export const layoutTexts = Object.freeze({
  header: 'Passwords',
  hidePane: 'Hide right sidebar',
  showPane: 'Show right sidebar',
  list: 'Vault list',
  pane: 'Entry pane',
});

/** What the frame passes the workspace and the settings page. */
export const frameTexts = Object.freeze({
  page: 'passwords',
  backLabel: 'Back to vault',
  exportPhrase: 'all saved entries',
});

/** Concealed values in the entry pane and the field editor, whatever their length. */
export const maskText = '••••••••••••••••';

export const paneTexts = Object.freeze({
  details: 'Item details',
  /** The details' name, what a screen reader says as the focus lands on them after an open or a save. */
  detailsOf: (title: string, kind: string, saved: boolean) => `${title}, ${inSentence(kind)}${saved ? ', saved' : ''}`,
  editor: 'Edit item',
  closeItem: 'Close item',
  archived: ' · Archived',
  updated: ' · Updated ',
  username: 'Username',
  password: 'Password',
  website: 'Website',
  notes: 'Notes',
  emptyValue: '—',
  noPassword: 'No password',
  copyUsername: 'Copy username',
  copyPassword: 'Copy password',
  copyWebsite: 'Copy website',
  revealPassword: 'Reveal password',
  hidePassword: 'Hide password',
  editItem: 'Edit item',
  duplicateItem: 'Duplicate item',
  addBookmark: 'Add bookmark',
  removeBookmark: 'Remove bookmark',
  archiveItem: 'Archive item',
  unarchiveItem: 'Unarchive item',
  moveToTrash: 'Move to Trash',
  restoreItem: 'Restore item',
  deletePermanently: 'Delete permanently',
  entryOptions: 'Entry options',
  newItem: 'New item',
  newKind: (kindLabel: string) => `New ${inSentence(kindLabel)}`,
  cancelEditing: 'Cancel editing',
  kind: 'Kind',
  name: 'Name',
  usernameOrEmail: 'Username or email',
  websitePlaceholder: 'https://',
  cancel: 'Cancel',
  save: 'Save item',
  saving: 'Saving…',
});

export const fieldTexts = Object.freeze({
  reveal: (label: string) => `Reveal ${inSentence(label)}`,
  hide: (label: string) => `Hide ${inSentence(label)}`,
  copy: (label: string) => `Copy ${inSentence(label)}`,
  revealToEdit: 'Reveal to enter or edit',
});

export const discardTexts = Object.freeze({
  heading: 'Discard changes?',
  text: 'Your changes to this item are not saved.',
  discard: 'Discard',
  keep: 'Keep editing',
});

export const deleteTexts = Object.freeze({
  heading: 'Delete permanently?',
  text: 'This removes this item from the current vault. Existing backups may still contain it.',
  cancel: 'Cancel',
  confirm: 'Delete permanently',
});

export const quickSearchTexts = Object.freeze({
  name: 'Search passwords',
  placeholder: 'Search names, usernames or websites…',
  close: 'Close search',
  scopes: 'Search scope',
  results: 'Matching entries',
  count: (count: number) => `${count} ${count === 1 ? 'result' : 'results'}`,
  empty: Object.freeze({
    query: Object.freeze(['No matching entries', 'Try another name, username or website.']),
    trash: Object.freeze(['Trash is empty', 'Your saved entries will appear here.']),
    favorites: Object.freeze(['No bookmarks yet', 'Your saved entries will appear here.']),
    none: Object.freeze(['No entries yet', 'Your saved entries will appear here.']),
  }),
  helpNavigate: '↑ ↓ Navigate · Enter Open',
  helpClose: 'Esc Close',
});

/** The list column: heading, search field, rows and empty states. */
export const listTexts = Object.freeze({
  search: 'Search vault',
  searchPlaceholder: 'Search vault…',
  region: 'Vault items',
  newKind: (kindLabel: string) => `New ${inSentence(kindLabel)}`,
  open: (title: string) => `Open ${title}`,
  copyUsername: 'Copy username',
  copyUsernameFor: (title: string) => `Copy username for ${title}`,
  copyPassword: 'Copy password',
  copyPasswordFor: (title: string) => `Copy password for ${title}`,
  usernameLabel: 'Username',
  passwordLabel: 'Password',
  addItem: 'Add an item',
  noMatchHeading: 'No matching items',
  noMatchText: 'Try another name or username.',
  trashHeading: 'Trash is empty',
  trashText: 'Deleted items stay here until you remove them.',
  archiveHeading: 'Archive is empty',
  archiveText: 'Archived entries stay saved here until you need them.',
  readyHeading: 'Your vault is ready',
  readyText: 'Add an entry to get started.',
  readyKindText: (article: string) => `Add ${article} to get started.`,
  kindArticles: Object.freeze({ card: 'a card', identity: 'an identity', ssh: 'an SSH key' }),
});

/** `SidebarSearch`'s own texts. */
export const searchFieldTexts = Object.freeze({
  placeholder: 'Search…',
  clear: (label: string) => `Clear ${label.toLowerCase()}`,
});

/** `SortMenu`'s own texts. */
export const sortTexts = Object.freeze({
  name: 'Sort entries',
  /** The sort button's name says the order in force. */
  current: (order: string) => `Sort entries: ${order}`,
});

/** The generator panels of the login editor. */
// Each separator has one name, in both generators' choices.
const separatorLabels: Readonly<Record<string, string>> = Object.freeze({
  '-': 'Hyphen ( - )',
  ' ': 'Space',
  _: 'Underscore ( _ )',
  '.': 'Period ( . )',
  '': 'None',
});

const separatorOptions = (values: readonly string[]) =>
  Object.freeze(values.map((value) => Object.freeze({ value, label: separatorLabels[value]! })));

export const generatorTexts = Object.freeze({
  toggle: (kind: string) => `Generate ${kind}`,
  title: Object.freeze({ password: 'Password generator', username: 'Username generator' }),
  onDevice: 'On this device',
  style: 'Style',
  passwordStyle: 'Password style',
  randomPassword: 'Random password',
  passphrase: 'Passphrase',
  length: 'Length',
  passwordLength: 'Password length',
  passwordLengthSlider: 'Password length slider',
  uppercase: 'Uppercase (A–Z)',
  lowercase: 'Lowercase (a–z)',
  numbers: 'Numbers (0–9)',
  symbols: 'Symbols',
  avoidAmbiguous: 'Avoid lookalikes (I, l, 1, O, 0, o, |)',
  characterRules: 'Character rules',
  allowedSymbols: 'Allowed symbols',
  excludeCharacters: 'Exclude characters',
  words: 'Words',
  passphraseWords: 'Passphrase words',
  separator: 'Separator',
  passphraseSeparator: 'Passphrase separator',
  passphraseSeparators: separatorOptions(['-', ' ', '_', '.']),
  capitalize: 'Capitalize words',
  addNumber: 'Add a number',
  wordListHint: 'Random words from EFF’s 7,776-word list.',
  usernameStyle: 'Username style',
  readable: 'Readable words',
  randomCharacters: 'Random characters',
  usernameSeparator: 'Username separator',
  usernameSeparators: separatorOptions(['.', '_', '-', '']),
  trailingDigits: 'Trailing digits',
  usernameDigits: 'Username digits',
  usernameLength: 'Username length',
  usernameHint: 'No personal details used. Availability depends on the service.',
  preview: 'Preview',
  generated: (kind: string) => `Generated ${kind}`,
  revealGenerated: 'Reveal generated password',
  hideGenerated: 'Hide generated password',
  regenerate: 'Regenerate',
  copy: 'Copy',
  copied: 'Copied',
  use: (kind: string) => `Use ${kind}`,
  copiedHint: 'Copied. Your system clipboard may keep a history.',
});

/** Concealed previous passwords in the history panel, whatever their length. */
export const historyMaskText = '••••••••••••';

/** The password history panel of a login. */
export const historyTexts = Object.freeze({
  summary: (count: number) => `Password history · ${count}`,
  about:
    'Up to 20 previous nonempty passwords are retained encrypted when a saved login password changes. Older backups and the recovery copy kept when the vault was upgraded can retain removed passwords.',
  replaced: (when: string) => `Replaced ${when}`,
  reveal: 'Reveal previous password',
  hide: 'Hide previous password',
  review: 'Review restore',
  restoreNote:
    'Restore copies the selected value into this saved login and retains the current password in history. It does not change anything at the service.',
  clearNote: 'Clearing history removes previous values from this current entry; it cannot remove them from old backups or recovery copies.',
  confirm: 'I understand this only changes the saved vault entry.',
  restore: 'Restore reviewed password',
  cancel: 'Cancel history restore',
  clear: 'Clear saved password history',
});

/** The settings page: its heading, sections, rows and choices. */
export const settingsTexts = Object.freeze({
  region: 'Settings',
  heading: 'Settings',
  intro: 'Privacy, security and backups for this vault.',
  appearance: 'Appearance',
  theme: 'Colour theme',
  themeText: 'Choose the appearance of your workspace.',
  themes: Object.freeze(themes.map((value) => Object.freeze({ value, label: themeLabels[value] }))),
  security: 'Vault security',
  idle: 'Lock after inactivity',
  idleText: 'Require the master passphrase again after no keyboard or pointer activity.',
  idleChoices: Object.freeze([
    [60, '1 minute'],
    [120, '2 minutes'],
    [300, '5 minutes'],
    [600, '10 minutes'],
    [900, '15 minutes'],
    [1800, '30 minutes'],
    [3600, '1 hour'],
    [0, 'Until app restart'],
  ] as const),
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
  clipboardChoices: Object.freeze([
    [10, '10 seconds'],
    [30, '30 seconds'],
    [60, '1 minute'],
    [120, '2 minutes'],
    [300, '5 minutes'],
    [0, 'Never'],
  ] as const),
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
  remaskChoices: Object.freeze([
    [5, '5 seconds'],
    [15, '15 seconds'],
    [30, '30 seconds'],
    [60, '1 minute'],
    [0, 'No timer'],
  ] as const),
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
  formats: { 'bitwarden-json': 'Bitwarden JSON', 'keepass-xml': 'KeePass XML', csv: 'CSV' },
  passphrase: 'Master passphrase',
  button: 'Export unencrypted file',
  exporting: 'Exporting…',
});

/** Authenticator keys, custom fields and tags in the entry pane, and the tag list. */
export const extraTexts = Object.freeze({
  authenticatorKey: 'Authenticator key',
  keyPlaceholder: 'Base32 key or otpauth:// address',
  revealKey: 'Reveal authenticator key',
  hideKey: 'Hide authenticator key',
  oneTimeCode: 'One-time code',
  copyCode: 'Copy one-time code',
  secondsLeft: (seconds: number) => `${seconds} s`,
  secondsLeftSpoken: (seconds: number) => `${seconds} ${seconds === 1 ? 'second' : 'seconds'} left`,
  unreadableKey: 'The authenticator key cannot be read. Edit the item to enter it again.',
  customFields: 'Custom fields',
  addField: 'Add field',
  fieldName: 'Field name',
  fieldValue: 'Field value',
  fieldType: 'Field type',
  fieldTypes: { text: 'Text', hidden: 'Hidden', boolean: 'Checkbox' },
  fieldNumber: (position: number) => `Field ${position}`,
  remove: 'Remove',
  removeField: (position: number) => `Remove field ${position}`,
  moveUp: (position: number) => `Move field ${position} up`,
  moveDown: (position: number) => `Move field ${position} down`,
  fieldsFull: (max: number) => `An item holds at most ${max} custom fields.`,
  checked: 'Yes',
  unchecked: 'No',
  tags: 'Tags',
  tagsHint: 'Separate tags with commas',
  removeTag: (tag: string) => `Remove tag ${tag}`,
  tagsTooMany: (max: number, length: number) => `Use at most ${max} tags of up to ${length} characters each.`,
  tagList: 'Tags',
  tagCount: (tag: string, count: number) => `${tag}, ${count} ${count === 1 ? 'item' : 'items'}`,
  noTags: 'No tags yet. Add tags when you edit an item.',
});
