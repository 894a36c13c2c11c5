// The texts of the first screens and the workspace frame, defined once.
import type { Separator, UsernameStyle } from '../../generators/index.ts';
import { entryLimits, passphraseLength, type CustomFieldType } from '../../vault/index.ts';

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
export const newPassphraseRule = `Use at least ${passphraseLength.min} characters. Keep this passphrase safe; there is no password reset.`;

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
  // Each separator has one name, in both generators' choices.
  separators: Object.freeze({
    '-': 'Hyphen ( - )',
    ' ': 'Space',
    _: 'Underscore ( _ )',
    '.': 'Period ( . )',
    '': 'None',
  } satisfies Record<Separator, string>),
  passphraseSeparator: 'Passphrase separator',
  capitalize: 'Capitalize words',
  addNumber: 'Add a number',
  wordListHint: 'Random words from EFF’s 7,776-word list.',
  usernameStyle: 'Username style',
  usernameStyles: Object.freeze({
    readable: 'Readable words',
    random: 'Random characters',
  } satisfies Record<UsernameStyle, string>),
  usernameSeparator: 'Username separator',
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
  about: `Up to ${entryLimits.historyItems} previous nonempty passwords are retained encrypted when a saved login password changes. Older backups and the recovery copy kept when the vault was upgraded can retain removed passwords.`,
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
  fieldTypes: Object.freeze({ text: 'Text', hidden: 'Hidden', boolean: 'Checkbox' } satisfies Record<CustomFieldType, string>),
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
