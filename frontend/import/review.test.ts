import { expect, test } from 'vitest';
import { newDocument } from '../vault/index.ts';
import { parseImportFile, reviewSummaryText, selectedEntries, summarizeReview } from './index.ts';

const login = (name: string, extra: Record<string, unknown> = {}) => ({
  type: 1,
  name,
  login: { username: 'ada', password: 'pw', uris: [{ uri: `https://${name.toLowerCase()}.example` }] },
  ...extra,
});

function review() {
  const text = JSON.stringify({
    items: [login('Alpha'), login('Beta', { type: 2 }), login('Gamma'), login('alpha'), login('Delta', { notes: 7 }), login('Epsilon')],
  });
  return parseImportFile(text, newDocument(), new Date());
}

test('the summary counts selected, unsupported and duplicate items', () => {
  const items = review();
  expect(summarizeReview(items)).toEqual({ selected: 3, unsupported: 2, duplicates: 1 });
  expect(reviewSummaryText(items)).toBe('3 selected · 2 unsupported · 1 possible duplicates');
  items[3]!.selected = true;
  items[0]!.selected = false;
  expect(reviewSummaryText(items)).toBe('3 selected · 2 unsupported · 1 possible duplicates');
  items[2]!.selected = false;
  expect(summarizeReview(items)).toEqual({ selected: 2, unsupported: 2, duplicates: 1 });
});

test('the selected entries come in source order, never from rejected items', () => {
  const items = review();
  items[3]!.selected = true;
  items[2]!.selected = false;
  // A rejected item cannot be selected, even when a caller sets the flag.
  items[1]!.selected = true;
  expect(selectedEntries(items).map((entry) => entry.title)).toEqual(['Alpha', 'alpha', 'Epsilon']);
  expect(summarizeReview(items).selected).toBe(3);
  expect(selectedEntries(items)[0]).toBe(items[0]!.entry);
});
