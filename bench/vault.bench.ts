// Medians for the vault at rest: validating, sealing and opening a large vault,
// against the floor of serialising and encrypting the same bytes.
import { deriveVaultKey, openEnvelope, parseEnvelope, sealDocument, sealRecord, validateDocument } from '../frontend/vault/index.ts';
import { median, report } from './measure.ts';
import { benchVault } from './vault-documents.ts';

const salt = 'AAECAwQFBgcICQoLDA0ODw==';
const key = await deriveVaultKey('correct horse battery staple', salt);

for (const count of [1000, 10_000]) {
  // Sealed as the keeper holds it: the validator's output, checked once.
  const raw = benchVault(count);
  const document = validateDocument(raw);
  const bytes = new TextEncoder().encode(JSON.stringify(document)).length;
  console.log(`${count} logins, ${(bytes / 1_048_576).toFixed(2)} MiB of JSON`);
  const large = count === 10_000;

  report(await median(`validateDocument (every entry), ${count} logins`, () => validateDocument(raw), 15, 3), large ? { limitMs: 60 } : undefined);

  const floor = await median(`floor: JSON.stringify + AES-GCM encrypt, ${count} logins`, () => {
    // Encoded as the vault encodes it (the text is all ASCII here).
    const json = JSON.stringify(document);
    const plain = new Uint8Array(json.length);
    new TextEncoder().encodeInto(json, plain);
    return crypto.subtle.encrypt({ name: 'AES-GCM', iv: crypto.getRandomValues(new Uint8Array(12)) }, key, plain);
  }, 15, 3);
  report(floor);
  const seal = await median(`sealDocument, ${count} logins`, () => sealDocument(document, key, salt, 'passwords'), 15, 3);
  report(seal, large ? { ratioTo: floor, limit: 2 } : undefined);
  report(await median(`sealRecord (the record text), ${count} logins`, () => sealRecord(document, key, salt, 'passwords'), 15, 3));

  const envelope = await sealDocument(document, key, salt, 'passwords');
  // The record's base64 text has to become a string once; this platform step
  // alone (no encoding work) shows how much of sealing is out of our hands
  // where the platform has no base64 of its own.
  const ascii = new Uint8Array(envelope.ciphertext.length).fill(65);
  report(await median(`  of which bytes to text (TextDecoder), ${count} logins`, () => new TextDecoder().decode(ascii), 15, 3));
  const text = JSON.stringify(envelope);
  report(await median(`parseEnvelope, ${count} logins`, () => parseEnvelope(text, 'passwords'), 15, 3));
  report(await median(`openEnvelope, ${count} logins`, () => openEnvelope(envelope, key), 15, 3));
}
