// The record is also the user's backup file, so it must open with an
// independent implementation: Debian's python3-cryptography (OpenSSL).
import { describe, expect, test } from 'vitest';
import { deriveVaultKey, newVaultKey, openEnvelope, parseEnvelope, sealDocument, validateDocument } from './index.ts';
import { documentOf, entryOf } from './test-fixtures.ts';
import { pythonEnvelope as common, runPython } from './test-python.ts';

const open = `${common}
record = json.loads(job['record'])
key = key_for(job['passphrase'], record['salt'])
plaintext = AESGCM(key).decrypt(b64decode(record['iv']), b64decode(record['ciphertext']), associated(record['app'], record['salt']))
sys.stdout.write(plaintext.decode('utf-8'))
`;

// Writes the salt without padding, which readers must accept as stored.
const seal = `${common}
salt = base64.b64encode(os.urandom(16)).decode().rstrip('=')
iv = os.urandom(12)
ciphertext = AESGCM(key_for(job['passphrase'], salt)).encrypt(iv, job['document'].encode('utf-8'), associated('passwords', salt))
record = {'version': 1, 'app': 'passwords', 'kdf': 'PBKDF2-SHA256', 'iterations': 600000, 'salt': salt,
          'iv': base64.b64encode(iv).decode(), 'ciphertext': base64.b64encode(ciphertext).decode()}
sys.stdout.write(json.dumps(record, separators=(',', ':')))
`;

// Not normalised and not trimmed: a combining accent, an emoji, a trailing space.
const passphrase = 'Grüße, cafe\u0301 🔑 vault ';

describe('records read by an independent implementation', () => {
  const document = documentOf(5, [entryOf(5, 'login', { notes: 'Zürich 東京 🌍' }), entryOf(5, 'ssh')]);

  test('Python opens a record this program sealed', async () => {
    const { key, salt } = await newVaultKey(passphrase);
    const record = JSON.stringify(await sealDocument(document, key, salt, 'passwords'));
    const plaintext = await runPython(open, { record, passphrase });
    expect(plaintext).toBe(JSON.stringify(validateDocument(document)));
  });

  test('this program opens a record Python sealed', async () => {
    const record = await runPython(seal, { document: JSON.stringify(document), passphrase });
    const envelope = parseEnvelope(record, 'passwords');
    expect(envelope.salt).toHaveLength(22);
    const key = await deriveVaultKey(passphrase, envelope.salt);
    expect(await openEnvelope(envelope, key)).toEqual(validateDocument(document));
  });
});
