import { describe, expect, test } from 'vitest';
import { defaultSecurityPreferences, emptyFields, newEntryDraft, validateDocument, type EntryKind } from '../../vault/index.ts';
import { feedbackPlace, redraftAs } from './pane-drafts.ts';

describe('where the feedback lines stand', () => {
  test.each([
    [{ editing: false, phone: false, paneOpen: true }, { errorInPane: false, statusInPane: false }],
    [{ editing: true, phone: false, paneOpen: true }, { errorInPane: true, statusInPane: false }],
    [{ editing: false, phone: true, paneOpen: true }, { errorInPane: true, statusInPane: true }],
    [{ editing: false, phone: true, paneOpen: false }, { errorInPane: false, statusInPane: false }],
    [{ editing: true, phone: true, paneOpen: false }, { errorInPane: true, statusInPane: false }],
  ])('%o → %o', (flags, place) => {
    expect(feedbackPlace(flags)).toEqual(place);
  });
});

describe('a new draft started again as another kind', () => {
  const typed = () => {
    const { entry } = newEntryDraft('card');
    Object.assign(entry, { title: 'Bank', notes: 'branch 4', favorite: true });
    entry.fields!.number = '4111';
    return entry;
  };

  test.each<[EntryKind, Record<string, string> | undefined]>([
    ['note', undefined],
    ['login', undefined],
    ['identity', emptyFields('identity')],
    ['ssh', emptyFields('ssh')],
  ])('as %s it keeps name, notes and bookmark, drops the rest and stays valid', (kind, fields) => {
    const entry = redraftAs(typed(), kind);
    expect(entry).toMatchObject({ kind, title: 'Bank', notes: 'branch 4', favorite: true, username: '', password: '' });
    expect(entry.fields).toEqual(fields);
    const stored = { ...entry, archived: false, fields: entry.fields ?? {} };
    expect(() =>
      validateDocument({ version: 4, app: 'passwords', entries: [stored], preferences: { theme: 'light', security: defaultSecurityPreferences } }),
    ).not.toThrow();
  });
});
