import { describe, expect, test } from 'vitest';
import { isTagList, normaliseTags, tagsFromText } from './index.ts';

describe('tags as the editor and imports bring them', () => {
  test.each([
    ['Work, home', ['Work', 'home']],
    [' Work ,, work,WORK , Home ', ['Work', 'Home']],
    ['', []],
    [' , ,', []],
    ['two words, tab\there', ['two words', 'tab here']],
  ])('%j gives %j', (text, tags) => {
    expect(tagsFromText(text)).toEqual(tags);
    expect(isTagList(tags)).toBe(true);
  });

  test('adding to existing tags keeps their order and the first spelling', () => {
    expect(normaliseTags(['Bank', 'Work', ...tagsFromText('bank, Travel')])).toEqual(['Bank', 'Work', 'Travel']);
  });
});
