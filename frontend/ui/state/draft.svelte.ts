// The draft itself: the working copy of a new, duplicated or edited entry, the
// snapshot its edit began from, and the edit form's changes to its fields.
import { hasUnsavedChanges, sshFingerprint, type VaultEntry } from '../../vault/index.ts';

/** What the edit form changes of a draft besides its kind fields. */
export type DraftChange = Partial<
  Pick<VaultEntry, 'title' | 'username' | 'password' | 'website' | 'totp' | 'notes' | 'customFields' | 'tags' | 'favorite'>
>;

export class Draft {
  #entry = $state<VaultEntry | null>(null);
  #baseline = $state<string | null>(null);
  #editing = $state(false);
  #dirty = $derived(this.#editing && this.#entry !== null && hasUnsavedChanges({ entry: this.#entry, baseline: this.#baseline }));

  /** The working copy; the edit form changes it through `change` and `changeField`. */
  get entry(): VaultEntry | null {
    return this.#entry;
  }
  /** `entrySnapshot` of the entry when its edit began; null for a new or duplicated draft. */
  get baseline(): string | null {
    return this.#baseline;
  }
  /** The entry pane shows the edit form. */
  get editing(): boolean {
    return this.#editing;
  }
  /** The draft holds unsaved changes (a new or duplicated draft always does). */
  get dirty(): boolean {
    return this.#dirty;
  }
  /** An edit with its draft is open. */
  get open(): boolean {
    return this.#editing && this.#entry !== null;
  }

  /** Shows `entry` in the edit form; `baseline` is null for a new draft. */
  start(entry: VaultEntry, baseline: string | null): void {
    this.#entry = entry;
    this.#baseline = baseline;
    this.#editing = true;
  }

  /** Leaves the edit form; a saved edit keeps the saved entry's snapshot as its baseline. */
  close(baseline: string | null = null): void {
    this.#baseline = baseline;
    this.#entry = null;
    this.#editing = false;
  }

  /** The edit form: members of the draft as typed. */
  change(change: DraftChange): void {
    if (this.#entry !== null) Object.assign(this.#entry, change);
  }

  /**
   * The edit form: a kind field as typed. An edited public key brings its
   * fingerprint along; an untouched one keeps the stored fingerprint, so an
   * unchanged edit still closes without asking.
   */
  changeField(key: string, value: string): void {
    const fields = this.#entry?.fields;
    if (fields === undefined || fields[key] === value) return;
    fields[key] = value;
    if (key === 'publicKey' && this.#entry?.kind === 'ssh') void this.completeFingerprint();
  }

  /** An SSH key draft's fingerprint, worked out from its public key when that is one. */
  async completeFingerprint(): Promise<void> {
    const draft = this.#entry;
    const fields = draft?.kind === 'ssh' ? draft.fields : undefined;
    if (fields === undefined) return;
    const publicKey = fields.publicKey ?? '';
    const fingerprint = await sshFingerprint(publicKey);
    // The key may have been edited again, or the draft closed, meanwhile.
    if (fingerprint !== null && this.#entry === draft && fields.publicKey === publicKey) fields.fingerprint = fingerprint;
  }
}
