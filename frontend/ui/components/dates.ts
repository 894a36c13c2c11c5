// Dates as the interface writes them: one style everywhere, in the user's locale.
import { interfaceLocale } from '../state/index.ts';

let formats: { date: Intl.DateTimeFormat; dateTime: Intl.DateTimeFormat } | undefined;

function formatsOf(): NonNullable<typeof formats> {
  const locale = interfaceLocale();
  formats ??= {
    date: new Intl.DateTimeFormat(locale, { dateStyle: 'medium' }),
    dateTime: new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }),
  };
  return formats;
}

function valid(timestamp: string): Date | null {
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** The day of a timestamp in the local time zone ("Jan 2, 2027" in English); empty when unreadable. */
export function dateText(timestamp: string): string {
  const date = valid(timestamp);
  return date === null ? '' : formatsOf().date.format(date);
}

/** The day and time of a timestamp, the day written as `dateText` writes it. */
export function dateTimeText(timestamp: string): string {
  const date = valid(timestamp);
  return date === null ? '' : formatsOf().dateTime.format(date);
}
