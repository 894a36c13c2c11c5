// The restore dialog's fields: the chosen backup file, its passphrase and
// "I saved my current backup".
export class RestoreFields {
  #file = $state<File | null>(null);
  #passphrase = $state('');
  #saved = $state(false);

  /** The chosen file. */
  get file(): File | null {
    return this.#file;
  }
  /** The passphrase field. */
  get passphrase(): string {
    return this.#passphrase;
  }
  /** "I saved my current backup". */
  get saved(): boolean {
    return this.#saved;
  }

  chooseFile(file: File | null): void {
    this.#file = file;
  }

  typePassphrase(text: string): void {
    this.#passphrase = text;
  }

  confirmSaved(saved: boolean): void {
    this.#saved = saved;
  }

  clear(): void {
    this.#file = null;
    this.#passphrase = '';
    this.#saved = false;
  }
}
