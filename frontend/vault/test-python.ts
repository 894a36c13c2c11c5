// An independent implementation of the record for the tests: Debian's
// python3-cryptography (OpenSSL).
import { execFile } from 'node:child_process';

// Debian's interpreter, which has the package; another python3 may come first on PATH.
const python = '/usr/bin/python3';

export const pythonEnvelope = `
import base64, json, os, sys
from cryptography.exceptions import InvalidTag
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

/** Runs a script that begins with `pythonEnvelope`, giving it the job as JSON on its input. */
export function runPython(script: string, job: object): Promise<string> {
  return new Promise((resolve, reject) => {
    const child = execFile(python, ['-c', script], { timeout: 60_000 }, (error, stdout, stderr) =>
      error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(stdout),
    );
    child.stdin!.end(JSON.stringify(job));
  });
}
