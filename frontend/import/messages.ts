// The texts the review shows of the items it read, defined once; why a whole
// file or one item is refused, and what of an item does not come across, is the
// interface's to word, by the code.
import type { ImportFormat } from './read.ts';

const count = (n: number) => n.toLocaleString('en-US');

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
} as const satisfies Record<ImportFormat, string>;

/** "Reading 3,000 of 8,000 items…" */
export function readingProgress(done: number, total: number): string {
  return `Reading ${count(done)} of ${count(total)} items…`;
}
