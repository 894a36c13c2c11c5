// The user's text for every failure code of the layers below, defined once and
// chosen at one boundary, describeFailure. Keyed by the closed unions of codes:
// a code without its text does not compile.
import type { ClipboardErrorCode } from '../../clipboard/index.ts';
// By name, as in failure.ts: the import's index would bring its readers.
import { importLimits } from '../../import/limits.ts';
import type { ImportFailureCode, ItemRefusalCode, NotCarried } from '../../import/index.ts';
import type { GeneratorErrorCode, GeneratorRange, GeneratorUnit } from '../../generators/index.ts';
import {
  entryLimits,
  kindFields,
  maxRecordLength,
  passphraseLength,
  type BrokenRule,
  type DocumentObject,
  type DocumentRule,
  type VaultErrorCode,
} from '../../vault/index.ts';
import { frameMessages } from './messages.ts';

/** The interface's own refusals and failures. */
export const frameFailureCodes = Object.freeze([
  'action-failed',
  'unlock-failed',
  'choose-backup',
  'confirm-backup-saved',
  'window-control',
  'copy-refused',
] as const);

export type FrameFailureCode = (typeof frameFailureCodes)[number];

export const frameFailureMessages: Readonly<Record<FrameFailureCode, string>> = Object.freeze({
  'action-failed': frameMessages.actionFailed,
  'unlock-failed': frameMessages.unlockFailed,
  'choose-backup': frameMessages.chooseBackup,
  'confirm-backup-saved': frameMessages.confirmBackupSaved,
  'window-control': frameMessages.windowControl,
  'copy-refused': frameMessages.copyRefused,
});

const count = (n: number) => n.toLocaleString('en-US');
const mebibytes = (bytes: number) => bytes / 1_048_576;

/** The vault's failures; a refused document or authenticator key is described from its details instead. */
export const vaultFailureMessages: Readonly<Record<Exclude<VaultErrorCode, 'validation' | 'totp-key'>, string>> = Object.freeze({
  locked: 'Vault is locked',
  'no-vault': 'No vault found',
  'vault-exists': 'A vault already exists',
  'restore-locked': 'Unlock the existing vault first',
  'storage-unavailable': 'Cannot open local storage',
  'storage-blocked': 'Close other app windows and try again',
  'storage-unreadable': 'Cannot read local storage',
  conflict: 'Another window changed this vault. Lock and unlock to reload it.',
  'save-failed': 'Save failed. Check free space and export a backup.',
  'invalid-record': 'Invalid encrypted vault',
  'unsupported-record': 'Unsupported backup for this app',
  'unexpected-fields': 'Unexpected backup fields',
  'too-large': `Backup exceeds ${mebibytes(maxRecordLength)} MB`,
  'vault-full': 'Vault is full. Export a backup before removing items.',
  'decrypt-failed': frameMessages.decryptFailed,
  'passphrase-length': `Use a passphrase of ${passphraseLength.min}–${passphraseLength.max} characters`,
  'passphrase-mismatch': frameMessages.mismatch,
  'wrong-passphrase': frameMessages.unlockFailed,
  'not-this-passphrase': 'That is not this vault’s master passphrase.',
  'entry-changed': 'This entry changed. Reopen it before editing.',
  'remove-refused': 'Only an unchanged entry in Trash can be permanently deleted.',
  'history-changed': 'Entry changed. Reopen password history.',
  'history-item-missing': 'Previous password no longer exists',
  'import-changed': 'Vault entries changed during review. Choose the file again.',
  // Worded when read: formatting a number while this module loads would set up
  // the engine's number formatting before the welcome form's first paint.
  get 'import-refused'() {
    return `Import 1–${count(entryLimits.entries)} entries that are not archived.`;
  },
  'unknown-action': 'Unsupported vault action',
});

/** The generators' refusals; an option out of its range names the range. */
export const generatorFailureMessages: Readonly<Record<Exclude<GeneratorErrorCode, 'out-of-range'>, string>> = Object.freeze({
  symbols: 'Symbols must be printable punctuation, without spaces.',
  'no-group': 'Select at least one character group.',
  'empty-group': 'An enabled group has no available characters.',
  'username-style': 'Choose a username style.',
  'username-separator': 'Choose a supported username separator.',
  'word-separator': 'Choose a supported word separator.',
});

export function outOfRangeMessage({ min, max }: GeneratorRange, unit: GeneratorUnit): string {
  return `Choose ${min}\u2013${max} ${unit}.`;
}

/** The in-page clipboard owner's failures. */
export const clipboardFailureMessages: Readonly<Record<ClipboardErrorCode, string>> = Object.freeze({
  'unsupported-interval': 'Unsupported clipboard interval',
  'copy-failed': 'Clipboard access failed. Reveal and select the value to copy it.',
  'clear-failed': 'Clipboard could not be cleared. Check clipboard access or clear it yourself.',
});

/** Why a whole file is refused; `n` is the count the failure carries. */
export const importFailureMessages: Readonly<Record<ImportFailureCode, (n?: number) => string>> = Object.freeze({
  'file-too-large': () => `Choose an export up to ${importLimits.bytes / 1_048_576} MiB.`,
  'unknown-format': () =>
    'This file is not an export Ruvo reads. Choose an unencrypted Bitwarden JSON export, a CSV export with a header row, or a KeePass 2 XML export.',
  'not-utf8': () => 'This file is not UTF-8 text. Export it again as UTF-8, or save it as UTF-8 in a text editor, then choose it again.',
  utf16: () => 'This file is UTF-16 text. Save it as UTF-8, then choose it again.',
  'not-json': () => 'This file is not valid JSON. Choose an unencrypted Bitwarden JSON export.',
  encrypted: () => 'Choose an unencrypted Bitwarden JSON export. This one is encrypted.',
  'not-an-export': () => 'This JSON file is not a Bitwarden export: it has no list of items.',
  'repeated-key': () => 'This JSON file names a member twice in one object. Export it again from the source manager.',
  'reserved-key': () => 'This JSON file has a member named __proto__, constructor or prototype. Export it again from the source manager.',
  'too-deep': () => 'This JSON file is nested deeper than an export ever is. Export it again from the source manager.',
  'no-items': () => 'This export holds no items.',
  'too-many-items': (n = 0) => `This file holds ${count(n)} items; a vault holds at most ${count(entryLimits.entries)} entries.`,
  'vault-full': (n = 0) => `Importing these would bring the vault to ${count(n)} entries; it holds at most ${count(entryLimits.entries)}.`,
  'csv-quotes': (n = 0) => `Row ${count(n)} of this CSV file has an unbalanced quotation mark.`,
  'csv-columns': (n = 0) => `Row ${count(n)} of this CSV file has a different number of columns than its header.`,
  'csv-no-password': () => 'Choose the column that holds the passwords.',
  'csv-no-header': () => 'This CSV file has no header row naming its columns.',
  'xml-invalid': () => 'This file is not valid XML. Choose a KeePass 2 XML export.',
  'xml-doctype': () => 'This XML file declares a document type, which a KeePass export never does. Export it again from the source manager.',
  'not-keepass': () => 'This XML file is not a KeePass 2 export.',
  'vault-changed': () => 'Vault changed while reading. Choose the file again.',
  unreadable: () => 'This file could not be read. Choose an export file saved on this computer.',
});

const objectNames: Readonly<Record<DocumentObject, string>> = Object.freeze({
  document: 'document',
  preferences: 'preference',
  security: 'security setting',
  entry: 'entry',
});

const objectName = ({ object }: BrokenRule) => objectNames[object ?? 'document'];

function fieldLabel({ kind, field }: BrokenRule): string {
  return kindFields(kind ?? '').find((spec) => spec.key === field)?.label ?? String(field);
}

/** Each document rule, as a refused import item lists the rules it broke. */
export const documentRuleMessages: Readonly<Record<DocumentRule, (broken: BrokenRule) => string>> = Object.freeze({
  document: () => 'Invalid vault document',
  version: () => 'Unsupported vault version',
  app: () => 'This vault belongs to another app',
  entries: () => 'Invalid entry list',
  'too-many-entries': () => `A vault holds at most ${count(entryLimits.entries)} entries`,
  theme: () => 'Invalid colour theme',
  security: () => 'Invalid security settings',
  'unexpected-member': (broken) => `Unexpected ${objectName(broken)} member ${JSON.stringify(broken.member)}`,
  'missing-member': (broken) => `Missing ${objectName(broken)} member "${broken.member}"`,
  'invalid-object': (broken) => `Invalid ${objectName(broken)}`,
  entry: () => 'Invalid entry',
  id: () => 'Invalid entry identifier',
  title: () => `Use a name of 1–${count(entryLimits.title)} characters`,
  kind: () => 'Unsupported entry type',
  username: () => `Keep the username within ${count(entryLimits.username)} characters`,
  password: () => `Keep the password within ${count(entryLimits.password)} characters`,
  website: () => 'Use a full http or https address',
  'website-length': () => `Keep the website within ${count(entryLimits.website)} characters`,
  notes: () => `Keep the notes within ${count(entryLimits.notes)} characters`,
  flag: () => 'Invalid entry state',
  timestamp: () => 'Invalid timestamp',
  fields: () => 'Unexpected entry fields',
  field: (broken) => `Check ${fieldLabel(broken)}`,
  'login-fields': () => 'Unexpected login fields',
  history: () => 'Invalid history entry',
  totp: () => 'Check the authenticator key',
  'totp-kind': () => 'Only a login has an authenticator key',
  'custom-fields': () => 'Check the custom fields',
  tags: () => 'Check the tags',
  duplicates: () => 'Duplicate entries',
});

/** Why the reader left an item in the source manager; an item the vault's rules refuse lists them instead. */
export const itemRefusalMessages: Readonly<Record<Exclude<ItemRefusalCode, 'validation'>, string>> = Object.freeze({
  'not-an-item': 'Not an item type Ruvo can hold.',
  'bad-member': 'Contains data of an unexpected type.',
});

/** What of an imported item does not come across. */
export const notCarriedMessages: Readonly<Record<NotCarried, string>> = Object.freeze({
  passkey: 'Passkey not carried over',
  attachments: 'Attachments not carried over',
  'linked-field': 'Linked field not carried over',
  'totp-as-field': 'One-time key is not a TOTP key; kept as a hidden field',
  'custom-fields-cut': `Only the first ${entryLimits.customFields} custom fields carried over`,
  'tags-cut': `Tags shortened to ${entryLimits.tagLength} characters, at most ${entryLimits.tags}`,
});
