// Text forms checked by the document rules, written for speed: a full vault
// runs these some 30,000 times per validation.

const uuidPattern =
  /^(?:[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}|0{8}-0{4}-0{4}-0{4}-0{12}|f{8}-f{4}-f{4}-f{4}-f{12})$/i;

export function isUuid(value: string): boolean {
  return uuidPattern.test(value);
}

// A calendar date and time of day, every month its own days; 29 February is
// left to the leap year rule below. Patterns rather than character code
// checks: they run as compiled code from the first call, and a vault is
// checked once per page, before any of its script has warmed up.
const timestampPattern =
  /^\d{4}-(?:(?:0[13578]|1[02])-(?:0[1-9]|[12]\d|3[01])|(?:0[469]|11)-(?:0[1-9]|[12]\d|30)|02-(?:0[1-9]|1\d|2[0-8]))T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d(?:\.\d+)?Z$/;
const leapDayPattern = /^(\d{4})-02-29T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d(?:\.\d+)?Z$/;

/** YYYY-MM-DDTHH:MM:SS[.fraction]Z naming a real calendar date and time of day. */
export function isTimestamp(value: string): boolean {
  if (timestampPattern.test(value)) return true;
  const leapDay = leapDayPattern.exec(value);
  if (leapDay === null) return false;
  const year = Number(leapDay[1]);
  return year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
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

// A scheme is letters first and a colon not followed by a digit, so
// "example.com:8080" is a host with a port rather than the scheme "example.com".
const anyScheme = /^[a-z][a-z0-9+.-]*:(?!\d)/i;

/**
 * A website as users type it: "example.com" or "//example.com" gains https://.
 * Any other scheme is left for the document rules to refuse.
 */
export function withWebScheme(value: string): string {
  const address = value.trim();
  if (address === '' || anyScheme.test(address)) return address;
  return `https://${address.replace(/^\/\//, '')}`;
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
