// Every length and count limit of an entry, defined once: the rules, the
// editor and the messages all read them from here.

export const entryLimits = Object.freeze({
  entries: 10_000,
  title: 200,
  username: 10_000,
  password: 10_000,
  website: 2048,
  notes: 50_000,
  fieldValue: 32_000,
  historyItems: 20,
  historyPassword: 10_000,
  customFields: 50,
  customFieldName: 200,
  customFieldValue: 5000,
  tags: 20,
  tagLength: 40,
});

export const totpLimits = Object.freeze({
  /** Base32 characters of the secret, without spaces or padding. */
  secretMin: 16,
  secretMax: 128,
  digitsMin: 6,
  digitsMax: 8,
  periodMax: 86_400,
  /** The whole key URI, label and issuer included. */
  uri: 2048,
});

/** The encrypted record, which is also the backup file: its length in characters (8 MiB, all ASCII). */
export const maxRecordLength = 8_388_608;
/** The document's JSON inside it, in UTF-8 bytes (5 MiB). */
export const maxPlaintextBytes = 5_242_880;
/** A new master passphrase, in UTF-16 code units. */
export const passphraseLength = Object.freeze({ min: 14, max: 1024 });

export const customFieldTypes = Object.freeze(['text', 'hidden', 'boolean'] as const);
