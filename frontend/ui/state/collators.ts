// Collators shared by every list that orders by title: one per option set,
// since each is costly to make.

/** Titles: numbers by their value, case and accents aside. */
export const titleCollator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
