import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, test } from 'vitest';
import { cardSummary, copiedFieldValue, sshFingerprint } from './index.ts';

describe('cards', () => {
  test.each([
    ['4242 4242 4242 4242', 'Visa •••• 4242'],
    ['5555-5555-5555-4444', 'Mastercard •••• 4444'],
    ['2223003122003222', 'Mastercard •••• 3222'],
    ['3782 822463 10005', 'American Express •••• 0005'],
    ['6011 1111 1111 1117', 'Discover •••• 1117'],
    ['3566 0020 2036 0505', 'JCB •••• 0505'],
    ['9999 0000 1111 2345', '•••• 2345'],
    // Too short to be a card number: its last four would give most of it away.
    ['4111 1111', null],
    ['', null],
  ])('%j is summed up as %j', (number, summary) => {
    expect(cardSummary(number)).toBe(summary);
  });

  test.each([
    ['card', 'number', '4242 4242-4242 4242', '4242424242424242'],
    ['card', 'number', 'n/a', 'n/a'],
    ['card', 'code', '12 3', '12 3'],
    ['identity', 'phone', '+1 555 0100', '+1 555 0100'],
  ])('copying %s %s %j gives %j', (kind, key, value, copied) => {
    expect(copiedFieldValue(kind, key, value)).toBe(copied);
  });
});

describe('SSH fingerprints, against ssh-keygen', () => {
  const folder = mkdtempSync(join(tmpdir(), 'kelvo-ssh-'));
  afterAll(() => rmSync(folder, { recursive: true, force: true }));

  let made = 0;
  function generated(type: string, bits?: number): { publicKey: string; fingerprint: string } {
    const file = join(folder, `key-${(made += 1)}`);
    const size = bits === undefined ? [] : ['-b', String(bits)];
    execFileSync('ssh-keygen', ['-q', '-t', type, ...size, '-N', '', '-C', 'build@example', '-f', file]);
    // "256 SHA256:… build@example (ED25519)"
    const listed = execFileSync('ssh-keygen', ['-l', '-E', 'sha256', '-f', `${file}.pub`], { encoding: 'utf8' });
    return { publicKey: readFileSync(`${file}.pub`, 'utf8'), fingerprint: listed.split(' ')[1]! };
  }

  test.each<[string, number | undefined]>([['ed25519', undefined], ['rsa', 2048], ['ecdsa', 256], ['ecdsa', 384], ['ecdsa', 521]])(
    'a %s key (%s bits)',
    async (type, bits) => {
      const { publicKey, fingerprint } = generated(type, bits);
      expect(fingerprint).toMatch(/^SHA256:[A-Za-z0-9+/]{43}$/);
      expect(await sshFingerprint(publicKey)).toBe(fingerprint);
      // As pasted from authorized_keys: options before it, no comment, surrounding lines.
      const [keyType, blob] = publicKey.split(' ');
      expect(await sshFingerprint(`\nfrom="10.0.0.1",no-pty ${keyType} ${blob}\n`)).toBe(fingerprint);
    },
  );

  test('a key whose blob names another type, a broken blob or no key at all gives none', async () => {
    const { publicKey } = generated('ed25519');
    const blob = publicKey.split(' ')[1]!;
    for (const text of [`ssh-rsa ${blob}`, `ssh-ed25519 ${blob.slice(0, 20)}!`, 'ssh-ed25519', 'hello world', ''])
      expect(await sshFingerprint(text)).toBeNull();
  });
});
