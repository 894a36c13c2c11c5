import { createHash } from 'node:crypto';
import { describe, expect, test } from 'vitest';
import { newEntryDraft } from '../../vault/index.ts';
import { Draft } from './draft.svelte.ts';

// An ed25519 public key line: its blob names its type, then 32 key bytes.
function publicKey(fill: number): { line: string; fingerprint: string } {
  const type = Buffer.from('ssh-ed25519');
  const length = (n: number) => Buffer.from([0, 0, 0, n]);
  const blob = Buffer.concat([length(type.length), type, length(32), Buffer.alloc(32, fill)]);
  const digest = createHash('sha256').update(blob).digest('base64').replace(/=+$/, '');
  return { line: `ssh-ed25519 ${blob.toString('base64')} me@host`, fingerprint: `SHA256:${digest}` };
}

// The digest is worked out asynchronously; it is done well within this.
const digested = () => new Promise((resolve) => setTimeout(resolve, 50));

// A new SSH key draft whose fingerprint reads "kept" until something writes it.
function sshDraft(): { draft: Draft; fields: Record<string, string> } {
  const entry = newEntryDraft('ssh').entry;
  const fields = { ...entry.fields, fingerprint: 'kept' };
  const draft = new Draft();
  draft.start({ ...entry, fields }, null);
  return { draft, fields: draft.entry!.fields! };
}

describe('an SSH key draft brings its fingerprint along with an edited public key', () => {
  const first = publicKey(1);
  const second = publicKey(2);

  test.each([
    ['a key typed', (d: Draft) => d.changeField('publicKey', first.line), first.fingerprint],
    ['the last of two keys typed before the first was worked out', (d: Draft) => {
      d.changeField('publicKey', first.line);
      d.changeField('publicKey', second.line);
    }, second.fingerprint],
    ['a key edited into no key before it was worked out', (d: Draft) => {
      d.changeField('publicKey', first.line);
      d.changeField('publicKey', first.line.slice(0, 20));
    }, 'kept'],
    ['text that is no key', (d: Draft) => d.changeField('publicKey', 'not a key'), 'kept'],
    ['another field', (d: Draft) => d.changeField('privateKey', first.line), 'kept'],
  ])('%s', async (_, edit, fingerprint) => {
    const { draft, fields } = sshDraft();
    edit(draft);
    await digested();
    expect(fields.fingerprint).toBe(fingerprint);
  });

  test('a draft closed while its key is worked out is left alone', async () => {
    const { draft, fields } = sshDraft();
    draft.changeField('publicKey', first.line);
    draft.close();
    await digested();
    expect([draft.entry, fields.fingerprint]).toEqual([null, 'kept']);
  });
});
