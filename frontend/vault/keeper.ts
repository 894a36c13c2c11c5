// The one holder of the unlocked vault: the document, the key, the salt and the
// exact record text the next write must find in the store.
import { applyAction, type VaultAction } from './actions.ts';
import { newDocument, validateDocument } from './document.ts';
import {
  checkRecord,
  decodeCheckedRecord,
  deriveVaultKey,
  newVaultKey,
  openRecord,
  parseEnvelope,
  resealEnvelope,
  sealRecord,
  type CheckedRecord,
  type Envelope,
} from './envelope.ts';
import { isVaultError, VaultError } from './errors.ts';
import { afterNextPaint, nextTask } from './paint.ts';
import { checkNewPassphrase } from './passphrase.ts';
import { appName } from './schema.ts';
import { hasCurrent, readCurrent, readRecords, recoveryKeys, replaceCurrent, replaceRecords, type LocalStore, type RecoveryCopies } from './store.ts';
import type { VaultDocument } from './types.ts';

// Held as one frozen record and replaced in one assignment, after the last step
// that can fail, so no operation leaves a mixture of old and new members.
interface Unlocked {
  readonly vault: VaultDocument;
  readonly key: CryptoKey;
  readonly salt: string;
  readonly envelope: string;
}

/** Which write-once copies of the previous record a change of document version keeps. */
function recoveryCopies(before: number, after: number, previous: string): RecoveryCopies {
  const copies: RecoveryCopies = {};
  if (before === 1 && after === 2) copies['before-security-settings'] = previous;
  if (before !== 3 && after === 3) copies['before-archive'] = previous;
  if (before !== 4 && after === 4) copies['before-entry-types'] = previous;
  if (before !== 5 && after === 5) copies['before-password-history'] = previous;
  if (before !== 6 && after === 6) copies['before-fields-and-tags'] = previous;
  return copies;
}

interface SaltedKey {
  readonly key: CryptoKey;
  readonly salt: string;
}

/**
 * The copies that `passphrase` opens, sealed again under `next` with their
 * plaintext unchanged. A copy of another salt (from before a restore) needs a
 * key of its own; one that the passphrase does not open is left out, and so
 * stays as it is.
 */
async function resealCopies(copies: RecoveryCopies, passphrase: string, known: SaltedKey, next: SaltedKey): Promise<RecoveryCopies> {
  const keys = new Map<string, Promise<CryptoKey>>([[known.salt, Promise.resolve(known.key)]]);
  const keyFor = (salt: string): Promise<CryptoKey> => {
    let key = keys.get(salt);
    if (key === undefined) keys.set(salt, (key = deriveVaultKey(passphrase, salt)));
    return key;
  };
  const resealed: RecoveryCopies = {};
  await Promise.all(
    recoveryKeys.map(async (name) => {
      const text = copies[name];
      if (text === undefined) return;
      let envelope: Envelope;
      try {
        envelope = parseEnvelope(text, appName);
      } catch {
        return; // Nothing opens it.
      }
      try {
        resealed[name] = await resealEnvelope(envelope, await keyFor(envelope.salt), next.key, next.salt);
      } catch (error) {
        // Only "this key does not open it" leaves a copy behind; anything else stops the change.
        if (!isVaultError(error, 'decrypt-failed')) throw error;
      }
    }),
  );
  return resealed;
}

export class VaultKeeper {
  readonly #db: LocalStore;
  #state: Unlocked | null = null;
  // The record text read ahead after hasRecord, still encrypted: unlock starts the slow
  // key derivation from it while it reads the store again.
  #seen: string | null = null;
  // Its first checks, passed while the user types: unlock then derives at once.
  #checked: CheckedRecord | null = null;
  #unlocking = false;

  constructor(db: LocalStore) {
    this.#db = db;
  }

  get unlocked(): boolean {
    return this.#state !== null;
  }

  /** The base64 salt of the current record; empty while locked. */
  get salt(): string {
    return this.#state?.salt ?? '';
  }

  /** The record text last read from or written to the store (also the backup file); null while locked. */
  get envelope(): string | null {
    return this.#state?.envelope ?? null;
  }

  /**
   * The vault itself, for the interface to show; null while locked. Shared, not
   * copied: the validator froze it deeply, so no reader can change it, and a
   * copy of a full vault costs a quarter of a second.
   */
  get vault(): VaultDocument | null {
    return this.#state?.vault ?? null;
  }

  /**
   * A deep copy of the vault, which unlike the vault may be changed; null while
   * locked. structuredClone keeps member order, which snapshots rely on.
   */
  copyVault(): VaultDocument | null {
    return this.#state === null ? null : structuredClone(this.#state.vault);
  }

  /**
   * Checks a passphrase typed again against the stored record, for a step that
   * hands secrets out (an unencrypted export); fails on any other passphrase.
   */
  async confirmPassphrase(passphrase: string): Promise<void> {
    const envelope = this.#state?.envelope;
    if (envelope === undefined) throw new VaultError('locked');
    try {
      await openRecord(envelope, appName, passphrase);
    } catch {
      throw new VaultError('not-this-passphrase');
    }
  }

  /** Tells whether a record is stored; the record itself is read once the welcome screen has been painted. */
  async hasRecord(): Promise<boolean> {
    const stored = await hasCurrent(this.#db);
    this.#seen = null;
    this.#checked = null;
    if (stored) afterNextPaint(() => void this.#readAhead());
    return stored;
  }

  // The record's text and its first checks, long before a passphrase is typed,
  // then its members decoded after another frame; an unlock that comes first
  // reads and decodes on its own.
  async #readAhead(): Promise<void> {
    if (this.#unlocking || this.#state !== null) return;
    let seen: string | null;
    try {
      seen = await readCurrent(this.#db);
    } catch {
      // Reported when the record is opened.
      return;
    }
    if (this.#unlocking || this.#state !== null) return;
    this.#seen = seen;
    this.#checked = null;
    try {
      if (seen !== null) this.#checked = checkRecord(seen, appName);
    } catch {
      // A record that fails them fails again, and is reported, at unlock.
    }
    const checked = this.#checked;
    if (checked !== null) {
      afterNextPaint(() => {
        if (this.#checked === checked && !this.#unlocking) decodeCheckedRecord(checked);
      });
    }
  }

  async unlock(passphrase: string): Promise<void> {
    this.#unlocking = true;
    try {
      await this.#unlock(passphrase);
    } finally {
      this.#unlocking = false;
    }
  }

  async #unlock(passphrase: string): Promise<void> {
    const seen = this.#seen;
    // Asked first: the store reads a large record on its own thread meanwhile.
    const reading = readCurrent(this.#db);
    const early = seen === null ? null : openRecord(this.#checked ?? seen, appName, passphrase);
    // Handled here in case the store holds another text by now; awaited below otherwise.
    early?.catch(() => undefined);
    const text = await reading;
    if (text === null) throw new VaultError('no-vault');
    // The same text gives the same outcome, so the early work stands for it;
    // a record another window wrote meanwhile is opened afresh.
    const { vault, key, salt } = await (early !== null && text === seen ? early : openRecord(text, appName, passphrase));
    this.#seen = null;
    this.#checked = null;
    this.#state = Object.freeze({ vault, key, salt, envelope: text });
  }

  async create(passphrase: string): Promise<void> {
    if ((await readCurrent(this.#db)) !== null) throw new VaultError('vault-exists');
    const { key, salt } = await newVaultKey(passphrase);
    const vault = validateDocument(newDocument());
    const text = await sealRecord(vault, key, salt, appName);
    await replaceCurrent(this.#db, null, text);
    this.#state = Object.freeze({ vault, key, salt, envelope: text });
  }

  async dispatch(action: VaultAction): Promise<void> {
    const state = this.#unlockedState();
    const next = applyAction(state.vault, action);
    // Checked in one task and sealed in the next: on a long import neither then
    // holds the page as long as both would.
    await nextTask();
    await this.#write(state, next);
  }

  async commit(document: VaultDocument): Promise<void> {
    const state = this.#unlockedState();
    await this.#write(state, validateDocument(document));
  }

  /** Replaces the vault by a backup record, adopting its key, salt and document. */
  async restore(text: string, passphrase: string): Promise<void> {
    const state = this.#state;
    if (state === null) throw new VaultError('restore-locked');
    const { vault, key, salt } = await openRecord(text, appName, passphrase);
    await replaceCurrent(this.#db, state.envelope, text, { 'before-restore': state.envelope });
    this.#adopt(state, { vault, key, salt, envelope: text });
  }

  /**
   * Seals the vault, and every recovery copy the current passphrase opens,
   * under a key from a new passphrase and a fresh salt, in one write: nothing
   * on this device opens with the old passphrase afterwards.
   */
  async changePassphrase(current: string, next: string, confirmation: string): Promise<void> {
    const state = this.#unlockedState();
    checkNewPassphrase(next, confirmation);
    // Both derivations at once; the new one is wasted only on a wrong passphrase.
    const checking = openRecord(state.envelope, appName, current);
    const deriving = newVaultKey(next);
    deriving.catch(() => undefined);
    const opened = await checking.catch(() => {
      throw new VaultError('wrong-passphrase', { field: 'current' });
    });
    const { key, salt } = await deriving;
    const stored = await readRecords(this.#db);
    const copies = await resealCopies(stored.copies, current, opened, { key, salt });
    const text = await sealRecord(state.vault, key, salt, appName);
    // Compared with what this keeper holds, and every copy with what was read.
    await replaceRecords(this.#db, { current: state.envelope, copies: stored.copies }, { current: text, copies });
    this.#adopt(state, { vault: state.vault, key, salt, envelope: text });
  }

  /**
   * First run: makes a backup's record the vault. Nothing is written until the
   * backup has opened with its passphrase, and nothing while a record is stored.
   */
  async restoreFirst(text: string, passphrase: string): Promise<void> {
    if (this.#state !== null || (await readCurrent(this.#db)) !== null) throw new VaultError('vault-exists');
    const { vault, key, salt } = await openRecord(text, appName, passphrase);
    // Against no record: one another window stored meanwhile is not replaced.
    await replaceCurrent(this.#db, null, text);
    this.#seen = null;
    this.#checked = null;
    this.#state = Object.freeze({ vault, key, salt, envelope: text });
  }

  clear(): void {
    this.#state = null;
  }

  #unlockedState(): Unlocked {
    if (this.#state === null) throw new VaultError('locked');
    return this.#state;
  }

  // The document is the validator's output (frozen), so sealing checks nothing twice.
  async #write(state: Unlocked, vault: VaultDocument): Promise<void> {
    const text = await sealRecord(vault, state.key, state.salt, appName);
    const copies = recoveryCopies(state.vault.version, vault.version, state.envelope);
    await replaceCurrent(this.#db, state.envelope, text, copies);
    this.#adopt(state, { ...state, vault, envelope: text });
  }

  // A keeper cleared (locked) while its write was on the way stays locked
  // rather than coming back unlocked.
  #adopt(from: Unlocked, next: Unlocked): void {
    if (this.#state === from) this.#state = Object.freeze(next);
  }
}
