import text from './eff-large-wordlist.txt?raw';

// Split on first use: JavaScriptCore takes ~20 ms to split and freeze the list,
// which the page's start-up would otherwise pay before the first generator opens.
let words: readonly string[] | undefined;
let shortWords: readonly string[] | undefined;

/** The EFF Large Wordlist in its published order. */
export function wordList(): readonly string[] {
  words ??= Object.freeze(text.split(/\r?\n/).filter((word) => word !== ''));
  return words;
}

/** Words of at most six plain letters, for readable usernames. */
export function shortWordList(): readonly string[] {
  shortWords ??= Object.freeze(wordList().filter((word) => /^[a-z]{1,6}$/.test(word)));
  return shortWords;
}
