// Text forms checked by the document rules, written for speed: a full vault
// runs these some 30,000 times per validation.

const uuidPattern =
  /^(?:[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}|0{8}-0{4}-0{4}-0{4}-0{12}|f{8}-f{4}-f{4}-f{4}-f{12})$/i;

export function isUuid(value: string): boolean {
  return uuidPattern.test(value);
}

const zero = 48;

// Two ASCII digits at `at` as a number, or -1.
function twoDigits(text: string, at: number): number {
  const high = text.charCodeAt(at) - zero;
  const low = text.charCodeAt(at + 1) - zero;
  return high >= 0 && high <= 9 && low >= 0 && low <= 9 ? high * 10 + low : -1;
}

function daysInMonth(year: number, month: number): number {
  if (month === 2) return year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

/** YYYY-MM-DDTHH:MM:SS[.fraction]Z naming a real calendar date and time of day. */
export function isTimestamp(value: string): boolean {
  const length = value.length;
  if (length < 20 || value.charCodeAt(length - 1) !== 90 /* Z */) return false;
  if (
    value.charCodeAt(4) !== 45 ||
    value.charCodeAt(7) !== 45 ||
    value.charCodeAt(10) !== 84 /* T */ ||
    value.charCodeAt(13) !== 58 ||
    value.charCodeAt(16) !== 58
  ) {
    return false;
  }
  if (length > 20) {
    // A full stop and at least one digit before the Z.
    if (length === 21 || value.charCodeAt(19) !== 46) return false;
    for (let i = 20; i < length - 1; i++) {
      const digit = value.charCodeAt(i) - zero;
      if (digit < 0 || digit > 9) return false;
    }
  }
  const century = twoDigits(value, 0);
  const yearInCentury = twoDigits(value, 2);
  const month = twoDigits(value, 5);
  const day = twoDigits(value, 8);
  const hours = twoDigits(value, 11);
  const minutes = twoDigits(value, 14);
  const seconds = twoDigits(value, 17);
  if (century < 0 || yearInCentury < 0 || month < 1 || month > 12 || day < 1) return false;
  if (day > daysInMonth(century * 100 + yearInCentury, month)) return false;
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && seconds >= 0 && seconds <= 59;
}

const webScheme = /^https?:\/\//i;

// Addresses the URL parser surely reads with a host, without asking it (in
// Chromium it is the largest part of validating an entry): host labels of
// ASCII letters, digits and hyphens, none starting with xn-- (which must be
// valid Punycode), the last starting with a letter (else it may be read as an
// IPv4 number), a port of at most four digits, and printable ASCII after.
const plainWebsite =
  /^https?:\/\/(?!xn--)[a-z0-9-]+(?:\.(?!xn--)[a-z0-9-]+)*\.(?!xn--)[a-z][a-z0-9-]*(?::[0-9]{1,4})?(?:[/?#][!-~]*)?$/i;

/** Empty, or an absolute http(s) address with a host as the platform's URL parser reads it. */
export function isWebsite(value: string): boolean {
  if (value === '' || plainWebsite.test(value)) return true;
  if (!webScheme.test(value)) return false;
  try {
    return new URL(value).host !== '';
  } catch {
    return false;
  }
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
