import text from './eff-large-wordlist.txt?raw';

/** The EFF Large Wordlist in its published order. */
export const wordList: readonly string[] = Object.freeze(text.split(/\r?\n/).filter((word) => word !== ''));

/** Words of at most six plain letters, for readable usernames. */
export const shortWordList: readonly string[] = Object.freeze(wordList.filter((word) => /^[a-z]{1,6}$/.test(word)));
