import { describe, expect, test } from 'vitest';
import type { ItemRefusal, NotCarried } from '../../import/index.ts';
import { review } from '../../import/test-support.ts';
import type { BrokenRule } from '../../vault/index.ts';
import { describeBrokenRules, describeItemRefusal, describeNotCarried } from './failure.ts';

// The words a refused import item and a row of the review have always shown,
// each as it stands, so that moving them behind codes changed none.
describe('the texts of an import review’s rows', () => {
  test.each<[BrokenRule, string]>([
    [{ rule: 'document' }, 'Invalid vault document'],
    [{ rule: 'version' }, 'Unsupported vault version'],
    [{ rule: 'app' }, 'This vault belongs to another app'],
    [{ rule: 'entries' }, 'Invalid entry list'],
    [{ rule: 'too-many-entries', limit: 10_000 }, 'A vault holds at most 10,000 entries'],
    [{ rule: 'theme' }, 'Invalid colour theme'],
    [{ rule: 'security' }, 'Invalid security settings'],
    [{ rule: 'unexpected-member', object: 'entry', member: 'archived' }, 'Unexpected entry member "archived"'],
    [{ rule: 'unexpected-member', object: 'security', member: 'pin' }, 'Unexpected security setting member "pin"'],
    [{ rule: 'missing-member', object: 'preferences', member: 'security' }, 'Missing preference member "security"'],
    [{ rule: 'invalid-object', object: 'entry' }, 'Invalid entry'],
    [{ rule: 'entry' }, 'Invalid entry'],
    [{ rule: 'id' }, 'Invalid entry identifier'],
    [{ rule: 'title', limit: 200 }, 'Use a name of 1–200 characters'],
    [{ rule: 'kind' }, 'Unsupported entry type'],
    [{ rule: 'username', limit: 10_000 }, 'Keep the username within 10,000 characters'],
    [{ rule: 'password', limit: 10_000 }, 'Keep the password within 10,000 characters'],
    [{ rule: 'website' }, 'Use a full http or https address'],
    [{ rule: 'website-length', limit: 2048 }, 'Keep the website within 2,048 characters'],
    [{ rule: 'notes', limit: 50_000 }, 'Keep the notes within 50,000 characters'],
    [{ rule: 'flag' }, 'Invalid entry state'],
    [{ rule: 'timestamp' }, 'Invalid timestamp'],
    [{ rule: 'fields' }, 'Unexpected entry fields'],
    [{ rule: 'field', kind: 'card', field: 'number', limit: 64 }, 'Check Card number'],
    [{ rule: 'field', kind: 'ssh', field: 'privateKey', limit: 32_000 }, 'Check Private key'],
    [{ rule: 'login-fields' }, 'Unexpected login fields'],
    [{ rule: 'history' }, 'Invalid history entry'],
    [{ rule: 'totp' }, 'Check the authenticator key'],
    [{ rule: 'totp-kind' }, 'Only a login has an authenticator key'],
    [{ rule: 'custom-fields' }, 'Check the custom fields'],
    [{ rule: 'tags' }, 'Check the tags'],
    [{ rule: 'duplicates' }, 'Duplicate entries'],
  ])('%o', (broken, text) => {
    expect(describeBrokenRules([broken])).toBe(text);
  });

  test.each<[string, ItemRefusal, string]>([
    ['not an item', { code: 'not-an-item' }, 'Not an item type Ruvo can hold.'],
    ['a member of another type', { code: 'bad-member' }, 'Contains data of an unexpected type.'],
    [
      'the rules it broke, each once, in order',
      { code: 'validation', issues: [{ path: 'entries[0].title', rule: 'title' }, { path: 'entries[0].website', rule: 'website' }, { path: 'entries[0].title', rule: 'title' }] },
      'Use a name of 1–200 characters; Use a full http or https address',
    ],
  ])('refused: %s', (_name, refusal, text) => {
    expect(describeItemRefusal(refusal)).toBe(text);
  });

  test('an item the vault refuses reads as the rule it broke', async () => {
    const file = JSON.stringify({ encrypted: false, items: [{ type: 1, name: 'x'.repeat(201), login: { username: 'ada' } }] });
    const [row] = await review(file);
    expect(describeItemRefusal(row!.error!)).toBe('Use a name of 1–200 characters');
  });

  test.each<[NotCarried[], string]>([
    [['passkey'], 'Passkey not carried over'],
    [['attachments'], 'Attachments not carried over'],
    [['linked-field'], 'Linked field not carried over'],
    [['totp-as-field'], 'One-time key is not a TOTP key; kept as a hidden field'],
    [['custom-fields-cut'], 'Only the first 50 custom fields carried over'],
    [['tags-cut'], 'Tags shortened to 40 characters, at most 20'],
    [['passkey', 'attachments'], 'Passkey not carried over · Attachments not carried over'],
  ])('not carried: %o', (notCarried, text) => {
    expect(describeNotCarried(notCarried)).toBe(text);
  });
});
