/**
 * Whether `text` takes more than `limit` bytes as UTF-8, counted without
 * encoding it. A lone surrogate counts as the three bytes of the replacement
 * character it is encoded as.
 */
export function exceedsUtf8Bytes(text: string, limit: number): boolean {
  const length = text.length;
  // Every code unit takes one to three bytes.
  if (length > limit) return true;
  if (length * 3 <= limit) return false;
  let bytes = 0;
  for (let i = 0; i < length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < length && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      bytes += 4;
      i++;
    } else bytes += 3;
    if (bytes > limit) return true;
  }
  return false;
}
