// An export is read as UTF-8 and nothing else: a byte that is not UTF-8 would
// otherwise become U+FFFD inside a password and be stored that way.
import { fail } from './failure.ts';

/** The file's text without its byte order mark; refuses UTF-16 and anything that is not UTF-8. */
export function decodeImportBytes(bytes: Uint8Array): string {
  const [first, second] = bytes;
  if ((first === 0xff && second === 0xfe) || (first === 0xfe && second === 0xff)) fail('utf16');
  // UTF-16 without a mark: text that is mostly ASCII has a NUL beside every letter.
  if (bytes.length >= 2 && (bytes[0] === 0 || bytes[1] === 0)) fail('utf16');
  try {
    // The decoder drops a leading UTF-8 byte order mark.
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return fail('not-utf8');
  }
}
