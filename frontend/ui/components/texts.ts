// The texts of the first screens and the workspace frame, defined once.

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
  passphraseHint: 'Use at least 14 characters. Keep this passphrase safe; there is no password reset.',
  submitFirstRun: 'Create private vault',
  submitUnlock: 'Unlock vault',
  submitting: 'Opening…',
  local: 'Encrypted on this device · Works offline · No account',
  backupHint: 'Have a backup? Create an empty vault, then choose Restore.',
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
  searchTip: 'Search vault · Ctrl/⌘ K',
  theme: 'Toggle theme',
  themeTip: 'Switch colour theme',
  settings: 'Settings',
  settingsTip: 'Settings · Ctrl/⌘ ,',
  lock: 'Lock vault',
  lockTip: 'Lock · Ctrl/⌘ Shift L',
});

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

/** The list column: heading, search field, rows and empty states. */
export const listTexts = Object.freeze({
  search: 'Search vault',
  searchPlaceholder: 'Search vault…',
  region: 'Vault items',
  newKind: (kindLabel: string) => `New ${kindLabel.toLowerCase()}`,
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
});
