// The texts of a draft's refusals, shown as they stand.

export const draftMessages = {
  duplicateReview: 'Review the duplicate, then save it as a new entry.',
  editFirst: 'Save or cancel your edit first.',
  editBeforeOpening: 'Save or cancel your edit before opening another item.',
} as const;
