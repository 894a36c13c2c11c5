// The rules a new master passphrase follows, at first run and when it is changed.
import { passphraseFits } from './envelope.ts';
import { VaultError } from './errors.ts';

/** Refuses a new passphrase that differs from its confirmation or is too short or too long. */
export function checkNewPassphrase(passphrase: string, confirmation: string): void {
  if (passphrase !== confirmation) throw new VaultError('passphrase-mismatch', { field: 'confirmation' });
  if (!passphraseFits(passphrase)) throw new VaultError('passphrase-length', { field: 'next' });
}
