// User-facing texts of vault changes, drafts and the keeper, defined once.
import { entryLimits } from './limits.ts';

export const actionMessages = {
  entryChanged: 'This entry changed. Reopen it before editing.',
  removeRefused: 'Only an unchanged entry in Trash can be permanently deleted.',
  historyChanged: 'Entry changed. Reopen password history.',
  historyItemMissing: 'Previous password no longer exists',
  importChanged: 'Vault entries changed during review. Choose the file again.',
  importRefused: `Import 1–${entryLimits.entries.toLocaleString('en-US')} entries that are not archived.`,
  unknownAction: 'Unsupported vault action',
} as const;

export const draftMessages = {
  duplicateReview: 'Review the duplicate, then save it as a new entry.',
  editFirst: 'Save or cancel your edit first.',
  editBeforeOpening: 'Save or cancel your edit before opening another item.',
} as const;

export const keeperMessages = {
  locked: 'Vault is locked',
  passphraseMismatch: 'That is not this vault’s master passphrase.',
  noVault: 'No vault found',
  exists: 'A vault already exists',
  restoreLocked: 'Unlock the existing vault first',
} as const;
