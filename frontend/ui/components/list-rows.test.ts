import { describe, expect, it } from 'vitest';
import type { VaultEntry } from '../../vault/index.ts';
import type { ViewId } from '../state/index.ts';
import { addButtonKind, emptyList, secondLine } from './list-rows.ts';

describe('secondLine', () => {
  const login = { kind: 'login', username: 'alice', website: 'https://mail.example' } as const;
  it.each<[string, Pick<VaultEntry, 'kind' | 'username' | 'website' | 'fields'>, boolean, string]>([
    ['a login shows its username', login, false, 'alice'],
    ['hidden usernames show the website', login, true, 'https://mail.example'],
    ['without a username, the website', { ...login, username: '' }, false, 'https://mail.example'],
    ['without either, the kind', { ...login, username: '', website: '' }, false, 'Login'],
    ['hidden, without a website', { ...login, website: '' }, true, 'Login'],
    ['a card without a number', { kind: 'card', username: 'x', website: '' }, false, 'Card'],
    ['a card with one', { kind: 'card', username: '', website: '', fields: { number: '5555 5555 5555 4444' } }, false, 'Mastercard •••• 4444'],
    ['an identity', { kind: 'identity', username: '', website: '' }, false, 'Identity'],
    ['an SSH key', { kind: 'ssh', username: '', website: '' }, false, 'SSH key'],
    ['a note', { kind: 'note', username: 'x', website: 'https://x.example' }, false, 'Secure note'],
  ])('%s', (_, entry, hide, expected) => {
    expect(secondLine(entry, hide)).toBe(expected);
  });
});

describe('addButtonKind', () => {
  it.each<[ViewId, string | null]>([
    ['card', 'card'],
    ['identity', 'identity'],
    ['ssh', 'ssh'],
    ['login', null],
    ['all', null],
    ['trash', null],
  ])('%s', (view, kind) => {
    expect(addButtonKind(view)).toBe(kind);
  });
});

describe('emptyList', () => {
  it.each<[ViewId, string, string, string, string, boolean]>([
    ['trash', 'x', 'search', 'No matching items', 'Try another name or username.', false],
    ['all', 'x', 'search', 'No matching items', 'Try another name or username.', true],
    // Spaces are a search text too.
    ['archive', ' ', 'search', 'No matching items', 'Try another name or username.', false],
    ['trash', '', 'trash', 'Trash is empty', 'Deleted items stay here until you remove them.', false],
    ['archive', '', 'key-round', 'Archive is empty', 'Archived entries stay saved here until you need them.', false],
    ['card', '', 'key-round', 'Your vault is ready', 'Add a card to get started.', true],
    ['identity', '', 'key-round', 'Your vault is ready', 'Add an identity to get started.', true],
    ['ssh', '', 'key-round', 'Your vault is ready', 'Add an SSH key to get started.', true],
    ['login', '', 'key-round', 'Your vault is ready', 'Add an entry to get started.', true],
    ['favorites', '', 'key-round', 'Your vault is ready', 'Add an entry to get started.', true],
    ['all', '', 'key-round', 'Your vault is ready', 'Add an entry to get started.', true],
  ])('%s with %j', (view, search, icon, heading, text, add) => {
    expect(emptyList(view, search)).toEqual({ icon, heading, text, add });
  });
});
