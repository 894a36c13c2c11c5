// Collators shared by every list that orders by title or id: one per option
// set, since each is costly to make. Made on first use: the first collator
// loads the engine's collation data (~10 ms in JavaScriptCore), which the
// page's start-up need not wait for.
import { interfaceLocale } from './locale.ts';

let titles: Intl.Collator | undefined;
let ids: Intl.Collator | undefined;

/** Titles: numbers by their value, case and accents aside. */
export function titleCollator(): Intl.Collator {
  titles ??= new Intl.Collator(interfaceLocale(), { numeric: true, sensitivity: 'base' });
  return titles;
}

/** Ids, as the interface's locale orders them by default. */
export function idCollator(): Intl.Collator {
  ids ??= new Intl.Collator(interfaceLocale());
  return ids;
}

/** Makes both ahead of their first use. */
export function prepareCollators(): void {
  titleCollator();
  idCollator();
}
