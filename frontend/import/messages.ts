// Every user-facing text of the import, defined once.
import { entryLimits } from '../vault/index.ts';
import { importLimits } from './limits.ts';

const count = (n: number) => n.toLocaleString('en-US');

/** Why a whole file is refused; `n` is the count the failure carries. */
export const importFailureMessages = {
  fileTooLarge: () => `Choose an export up to ${importLimits.bytes / 1_048_576} MiB.`,
  unknownFormat: () =>
    'This file is not an export Ruvo reads. Choose an unencrypted Bitwarden JSON export, a CSV export with a header row, or a KeePass 2 XML export.',
  notUtf8: () => 'This file is not UTF-8 text. Export it again as UTF-8, or save it as UTF-8 in a text editor, then choose it again.',
  utf16: () => 'This file is UTF-16 text. Save it as UTF-8, then choose it again.',
  notJson: () => 'This file is not valid JSON. Choose an unencrypted Bitwarden JSON export.',
  encrypted: () => 'Choose an unencrypted Bitwarden JSON export. This one is encrypted.',
  notAnExport: () => 'This JSON file is not a Bitwarden export: it has no list of items.',
  repeatedKey: () => 'This JSON file names a member twice in one object. Export it again from the source manager.',
  reservedKey: () => 'This JSON file has a member named __proto__, constructor or prototype. Export it again from the source manager.',
  tooDeep: () => 'This JSON file is nested deeper than an export ever is. Export it again from the source manager.',
  noItems: () => 'This export holds no items.',
  tooManyItems: (n = 0) => `This file holds ${count(n)} items; a vault holds at most ${count(entryLimits.entries)} entries.`,
  vaultFull: (n = 0) => `Importing these would bring the vault to ${count(n)} entries; it holds at most ${count(entryLimits.entries)}.`,
  csvQuotes: (n = 0) => `Row ${count(n)} of this CSV file has an unbalanced quotation mark.`,
  csvColumns: (n = 0) => `Row ${count(n)} of this CSV file has a different number of columns than its header.`,
  csvNoPassword: () => 'Choose the column that holds the passwords.',
  csvNoHeader: () => 'This CSV file has no header row naming its columns.',
  xmlInvalid: () => 'This file is not valid XML. Choose a KeePass 2 XML export.',
  xmlDoctype: () => 'This XML file declares a document type, which a KeePass export never does. Export it again from the source manager.',
  notKeePass: () => 'This XML file is not a KeePass 2 export.',
  vaultChanged: () => 'Vault changed while reading. Choose the file again.',
  unreadable: () => 'This file could not be read. Choose an export file saved on this computer.',
} as const;

export type ImportFailureCode = keyof typeof importFailureMessages;

/** Why one item stays in the source manager. */
export const importItemMessages = {
  notAnItem: 'Not an item type Ruvo can hold.',
  badMember: 'Contains data of an unexpected type.',
} as const;

/** What of an item does not come across; the item itself does. */
export const notCarriedMessages = {
  passkey: 'Passkey not carried over',
  attachments: 'Attachments not carried over',
  linkedField: 'Linked field not carried over',
  totpAsField: 'One-time key is not a TOTP key; kept as a hidden field',
  customFieldsCut: `Only the first ${entryLimits.customFields} custom fields carried over`,
  tagsCut: `Tags shortened to ${entryLimits.tagLength} characters, at most ${entryLimits.tags}`,
} as const;

export type NotCarried = keyof typeof notCarriedMessages;

/** The hidden field that keeps a one-time key the vault cannot use. */
export const totpFieldName = 'One-time key';

/** The line in an imported entry's notes that introduces its extra websites. */
export const additionalWebsitesHeading = 'Additional websites:';

/** The name of an item whose own name is not text; `position` counts from 1. */
export function itemTitle(position: number): string {
  return `Item ${position}`;
}

export function importedStatus(n: number): string {
  return n === 1 ? '1 item saved in this encrypted vault.' : `${count(n)} items saved in this encrypted vault.`;
}

/** The name of each format the import recognises, as the review names it. */
export const formatNames = {
  'bitwarden-json': 'Bitwarden JSON',
  'keepass-xml': 'KeePass 2 XML',
  'csv-bitwarden': 'Bitwarden CSV',
  'csv-ruvo': 'Ruvo CSV',
  'csv-keepassxc': 'KeePassXC CSV',
  'csv-lastpass': 'LastPass CSV',
  'csv-onepassword': '1Password CSV',
  'csv-safari': 'Safari CSV',
  'csv-firefox': 'Firefox CSV',
  'csv-chromium': 'Chrome, Edge, Brave or Opera CSV',
  'csv-mapped': 'CSV with the columns you chose',
} as const;

/** "Reading 3,000 of 8,000 items…" */
export function readingProgress(done: number, total: number): string {
  return `Reading ${count(done)} of ${count(total)} items…`;
}
