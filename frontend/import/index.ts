// The public surface of the import: everything else in this folder is internal.
export { duplicateKey, importLimits, parseImportFile } from './bitwarden.ts';
export type { ImportReviewItem, ImportSummary } from './review.ts';
export { reviewSummaryText, selectedEntries, summarizeReview } from './review.ts';
export { additionalWebsitesHeading, importedStatus, importMessages, itemTitle } from './messages.ts';
