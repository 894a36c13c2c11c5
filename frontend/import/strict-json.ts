// JSON.parse takes the last of two equal keys and gives `__proto__` no second
// thought; an export that does either was not written by its manager. This
// pass checks the structure first, in slices, so a long file never holds the
// window, and JSON.parse then builds the values.
import { fail } from './failure.ts';

export const maxJsonDepth = 64;

const reserved = new Set(['__proto__', 'constructor', 'prototype']);

// Characters of the file checked between two yields.
const sliceChars = 200_000;

interface Container {
  keys: Set<string> | null;
  /** In an object: the next string is a key. */
  expectKey: boolean;
}

/** Refuses repeated or reserved keys and nesting deeper than `maxJsonDepth`; syntax is left to JSON.parse. */
export async function checkJsonStructure(text: string, pause: () => Promise<void>): Promise<void> {
  const stack: Container[] = [];
  let top: Container | undefined;
  let i = 0;
  let sliceEnd = sliceChars;
  const length = text.length;
  while (i < length) {
    if (i >= sliceEnd) {
      await pause();
      sliceEnd = i + sliceChars;
    }
    const c = text.charCodeAt(i);
    if (c === 0x22 /* " */) {
      const start = i + 1;
      let escaped = false;
      i++;
      while (i < length) {
        const d = text.charCodeAt(i);
        if (d === 0x5c) {
          escaped = true;
          i += 2;
          continue;
        }
        if (d === 0x22) break;
        i++;
      }
      if (top?.keys && top.expectKey) {
        const raw = text.slice(start, i);
        let key = raw;
        if (escaped) {
          try {
            key = JSON.parse(`"${raw}"`) as string;
          } catch {
            return; // The syntax error is JSON.parse's to report.
          }
        }
        if (reserved.has(key)) fail('reserved-key');
        if (top.keys.has(key)) fail('repeated-key');
        top.keys.add(key);
        top.expectKey = false;
      }
    } else if (c === 0x7b /* { */ || c === 0x5b /* [ */) {
      if (stack.length >= maxJsonDepth) fail('too-deep');
      top = { keys: c === 0x7b ? new Set() : null, expectKey: c === 0x7b };
      stack.push(top);
    } else if (c === 0x7d /* } */ || c === 0x5d /* ] */) {
      stack.pop();
      top = stack[stack.length - 1];
    } else if (c === 0x2c /* , */ && top?.keys) {
      top.expectKey = true;
    }
    i++;
  }
}
