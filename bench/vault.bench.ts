// Medians for the vault at rest: validating, sealing and opening a large vault,
// against the floor of serialising and encrypting the same bytes.
import { deriveVaultKey, openEnvelope, sealDocument, validateDocument } from '../frontend/vault/index.ts';
import type { VaultDocument, VaultEntry } from '../frontend/vault/index.ts';
import { median, report } from './measure.ts';

const at = '2025-03-03T09:15:27.481Z';

function word(seed: number, length: number): string {
  let text = '';
  for (let i = 0; text.length < length; i++) text += ((seed * 2654435761 + i * 40503) >>> 0).toString(36);
  return text.slice(0, length);
}

// Field sizes of a lived-in vault: short titles and usernames, generated
// passwords, a login address, a sentence or two of notes, a little history.
function login(i: number): VaultEntry {
  return {
    id: crypto.randomUUID(),
    title: `Account ${word(i, 14)}`,
    kind: 'login',
    username: `${word(i + 1, 12)}@example.com`,
    password: word(i + 2, 24),
    website: `https://www.${word(i + 3, 10)}.example.com/login`,
    notes: `Recovery codes kept offline. ${word(i + 4, 60)}`,
    favorite: i % 17 === 0,
    deleted: false,
    created: at,
    updated: at,
    archived: false,
    fields: {},
    passwordHistory: i % 3 === 0 ? [{ password: word(i + 5, 24), at }] : [],
  };
}

function vaultOf(count: number): VaultDocument {
  return {
    version: 5,
    app: 'passwords',
    entries: Array.from({ length: count }, (_, i) => login(i)),
    preferences: {
      theme: 'light',
      security: {
        idleSeconds: 300,
        lockOnHide: true,
        lockOnBlur: false,
        clipboardSeconds: 30,
        clearClipboardOnLock: true,
        remaskSeconds: 15,
        hideUsernames: false,
      },
    },
  };
}

const salt = 'AAECAwQFBgcICQoLDA0ODw==';
const key = await deriveVaultKey('correct horse battery staple', salt);

for (const count of [1000, 10_000]) {
  const document = vaultOf(count);
  const bytes = new TextEncoder().encode(JSON.stringify(document)).length;
  console.log(`${count} logins, ${(bytes / 1_048_576).toFixed(2)} MiB of JSON`);
  const large = count === 10_000;

  report(await median(`validateDocument, ${count} logins`, () => validateDocument(document), 15, 3), large ? { limitMs: 60 } : undefined);

  const floor = await median(`floor: JSON.stringify + AES-GCM encrypt, ${count} logins`, () =>
    crypto.subtle.encrypt(
      { name: 'AES-GCM', iv: crypto.getRandomValues(new Uint8Array(12)) },
      key,
      new TextEncoder().encode(JSON.stringify(document)),
    ),
  15, 3);
  report(floor);
  const seal = await median(`sealDocument, ${count} logins`, () => sealDocument(document, key, salt, 'passwords'), 15, 3);
  report(seal, large ? { ratioTo: floor, limit: 2 } : undefined);

  const envelope = await sealDocument(document, key, salt, 'passwords');
  // The record's base64 text has to become a string once; this platform step
  // alone (no encoding work) shows how much of sealing is out of our hands.
  const ascii = new Uint8Array(envelope.ciphertext.length).fill(65);
  report(await median(`  of which bytes to text (TextDecoder), ${count} logins`, () => new TextDecoder().decode(ascii), 15, 3));
  report(await median(`openEnvelope, ${count} logins`, () => openEnvelope(envelope, key), 15, 3));
}
