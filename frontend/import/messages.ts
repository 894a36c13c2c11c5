// Every user-facing text of the import, defined once.

export const importMessages = {
  fileTooLarge: 'Choose a JSON export up to 2 MiB.',
  notJson: 'This file is not valid JSON. Choose a Bitwarden JSON export.',
  notAnExport: 'Choose an unencrypted Bitwarden JSON export containing 1–500 items.',
  vaultChangedWhileReading: 'Vault changed while reading. Choose the file again.',
  notLogin: 'Only login entries are supported.',
  unsupportedContent:
    'Contains OTP, custom fields, attachments, password history or passkeys. Keep this item in the source manager.',
  unsupportedNotes: 'Contains unsupported notes data.',
  unsupportedWebsite: 'Contains an unsupported website address.',
} as const;

/** The line in an imported entry's notes that introduces its extra websites. */
export const additionalWebsitesHeading = 'Additional websites:';

/** The name of an item whose own name is not text; `position` counts from 1. */
export function itemTitle(position: number): string {
  return `Item ${position}`;
}

export function importedStatus(count: number): string {
  return `${count} logins saved in this encrypted vault.`;
}
