// The public surface of the import: everything else in this folder is internal.
export type { CandidateField, ImportCandidate, ImportItem } from './candidate.ts';
export type { ColumnMapping, CsvTable, MappableRole } from './csv.ts';
export { mappableRoles } from './csv.ts';
export {
  ImportFailure,
  importFailureCodes,
  notCarriedCodes,
  type ImportFailureCode,
  type ItemRefusal,
  type ItemRefusalCode,
  type NotCarried,
} from './failure.ts';
export { importLimits } from './limits.ts';
export type { ImportFormat, ImportRead, ReadOptions } from './read.ts';
export { readImportFile, readMapped } from './read.ts';
export type { ImportReviewItem, ImportSummary } from './review.ts';
export { duplicateKey, reviewItems, reviewSummaryText, selectedEntries, summarizeReview } from './review.ts';
export type { Slicer } from './slices.ts';
export { slicer } from './slices.ts';
export {
  additionalWebsitesHeading,
  formatNames,
  importedStatus,
  itemTitle,
  readingProgress,
} from './messages.ts';
export type { ExportFormat } from './export.ts';
export { exportFileName, exportFormats, exportWriters } from './export.ts';
