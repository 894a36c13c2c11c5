// The rules a new master passphrase follows, at first run and when it is changed.
import { passphraseFits } from './envelope.ts';
import { envelopeMessages, passphraseMessages } from './messages.ts';

/** The field of a passphrase form that a refusal concerns. */
export type PassphraseField = 'current' | 'next' | 'confirmation';

/** A passphrase refused, naming the field to correct. */
export class PassphraseRefusal extends Error {
  readonly field: PassphraseField;

  constructor(field: PassphraseField, message: string) {
    super(message);
    this.name = 'PassphraseRefusal';
    this.field = field;
  }
}

/** Refuses a new passphrase that differs from its confirmation or is too short or too long. */
export function checkNewPassphrase(passphrase: string, confirmation: string): void {
  if (passphrase !== confirmation) throw new PassphraseRefusal('confirmation', passphraseMessages.mismatch);
  if (!passphraseFits(passphrase)) throw new PassphraseRefusal('next', envelopeMessages.passphraseLength);
}
