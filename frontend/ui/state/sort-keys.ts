// The list's orders, in menu order.

export type SortKey = 'title' | 'reverse' | 'updated' | 'created' | 'oldest';

export const sortKeys: readonly { readonly key: SortKey; readonly label: string }[] = Object.freeze(
  [
    { key: 'title', label: 'Name, A–Z' },
    { key: 'reverse', label: 'Name, Z–A' },
    { key: 'updated', label: 'Last modified' },
    { key: 'created', label: 'Newest created' },
    { key: 'oldest', label: 'Oldest created' },
  ].map((item) => Object.freeze(item as { key: SortKey; label: string })),
);
