// The record is also the user's backup file, so it must open with an
// independent implementation: Debian's python3-cryptography (OpenSSL).
import { execFile } from 'node:child_process';
import { describe, expect, test } from 'vitest';
import { deriveVaultKey, newVaultKey, openEnvelope, parseEnvelope, sealDocument, validateDocument } from './index.ts';
import { documentOf, entryOf } from './test-fixtures.ts';

// Debian's interpreter, which has the package; another python3 may come first on PATH.
const python = '/usr/bin/python3';

const common = `
import base64, json, os, sys
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

def b64decode(text):
    return base64.b64decode(text + '=' * (-len(text) % 4), validate=True)

def key_for(passphrase, salt):
    return PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=b64decode(salt), iterations=600000).derive(passphrase.encode('utf-8'))

def associated(app, salt):
    return f'kelvo:v1:{app}:PBKDF2-SHA256:600000:{salt}'.encode('utf-8')

job = json.load(sys.stdin)
`;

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

function runPython(script: string, job: object): Promise<string> {
  return new Promise((resolve, reject) => {
    const child = execFile(python, ['-c', script], { timeout: 30_000 }, (error, stdout, stderr) =>
      error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(stdout),
    );
    child.stdin!.end(JSON.stringify(job));
  });
}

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
