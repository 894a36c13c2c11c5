// One generator panel of the login editor: its options, the preview generated
// again on every change, masking, copying and handing the value over.
import { systemClock, type Clock } from '../../clipboard/index.ts';
import {
  defaultPassphraseOptions,
  defaultPasswordOptions,
  defaultUsernameOptions,
  generatePassphrase,
  generatePassword,
  generateUsername,
  GeneratorError,
  type PassphraseOptions,
  type PasswordOptions,
  type UsernameOptions,
} from '../../generators/index.ts';
import { describeFailure } from './failure.ts';

export type GeneratorKind = 'password' | 'username';
export type PasswordMode = 'password' | 'passphrase';

export const generatorMessages = Object.freeze({
  noValue: 'Could not generate a value.',
  copyFailed: 'Clipboard access failed. Reveal and select the preview to copy it.',
});

export interface GeneratorLinks {
  /** Copies through the clipboard owner; rejects when the copy fails or is refused. */
  copy(value: string): Promise<void>;
  /** Writes the value into the draft. */
  use(value: string): void;
  clock?: Pick<Clock, 'set' | 'cancel'>;
}

export class GeneratorPanelState {
  readonly kind: GeneratorKind;
  #open = $state(false);
  #mode = $state<PasswordMode>('password');
  #value = $state('');
  #error = $state('');
  #revealed = $state(false);
  #copied = $state(false);
  // Copies of the defaults that live as long as the panel, never stored.
  #password = $state<PasswordOptions>({ ...defaultPasswordOptions });
  #passphrase = $state<PassphraseOptions>({ ...defaultPassphraseOptions });
  #username = $state<UsernameOptions>({ ...defaultUsernameOptions });

  readonly #links: GeneratorLinks;
  readonly #clock: Pick<Clock, 'set' | 'cancel'>;
  #remaskSeconds = 15;
  #remaskTimer: unknown = null;

  constructor(kind: GeneratorKind, links: GeneratorLinks) {
    this.kind = kind;
    this.#links = links;
    this.#clock = links.clock ?? systemClock;
  }

  get open(): boolean {
    return this.#open;
  }
  get mode(): PasswordMode {
    return this.#mode;
  }
  /** The preview; empty when nothing could be generated. */
  get value(): string {
    return this.#value;
  }
  get error(): string {
    return this.#error;
  }
  /** The password preview is shown in clear; usernames always are. */
  get revealed(): boolean {
    return this.#revealed;
  }
  get copied(): boolean {
    return this.#copied;
  }
  get passwordOptions(): Readonly<PasswordOptions> {
    return this.#password;
  }
  get passphraseOptions(): Readonly<PassphraseOptions> {
    return this.#passphrase;
  }
  get usernameOptions(): Readonly<UsernameOptions> {
    return this.#username;
  }

  /** The toggle: opening generates at once; closing clears the preview. */
  toggle(): void {
    if (this.#open) {
      this.closePanel();
      return;
    }
    this.#open = true;
    this.generateNow();
  }

  setMode(mode: PasswordMode): void {
    this.#mode = mode;
    this.#changed();
  }

  changePassword(change: Partial<PasswordOptions>): void {
    this.#password = { ...this.#password, ...change };
    this.#changed();
  }

  changePassphrase(change: Partial<PassphraseOptions>): void {
    this.#passphrase = { ...this.#passphrase, ...change };
    this.#changed();
  }

  changeUsername(change: Partial<UsernameOptions>): void {
    this.#username = { ...this.#username, ...change };
    this.#changed();
  }

  /** "Regenerate", and every option change while open: a new, masked value or the generator's message. */
  generateNow(): void {
    this.#copied = false;
    this.#setRevealed(false);
    try {
      this.#value = this.#generate();
      this.#error = '';
    } catch (failure) {
      this.#value = '';
      this.#error = failure instanceof GeneratorError ? describeFailure(failure) : generatorMessages.noValue;
    }
  }

  closePanel(): void {
    this.#open = false;
    this.#value = '';
    this.#error = '';
    this.#copied = false;
    this.#setRevealed(false);
  }

  toggleReveal(): void {
    if (this.kind === 'password') this.#setRevealed(!this.#revealed);
  }

  /** Marks the copy only if the panel still shows, open, the value that was copied. */
  async copyPreview(): Promise<void> {
    const value = this.#value;
    if (value === '') return;
    try {
      await this.#links.copy(value);
    } catch {
      if (this.#open) this.#error = generatorMessages.copyFailed;
      return;
    }
    if (this.#open && this.#value === value) this.#copied = true;
  }

  /** "Use {kind}": hands the value to the draft and closes. */
  use(): void {
    const value = this.#value;
    if (value === '') return;
    this.#links.use(value);
    this.closePanel();
  }

  /** The `remaskSeconds` preference; a change restarts the wait of a revealed preview. */
  setRemaskSeconds(seconds: number): void {
    if (seconds === this.#remaskSeconds) return;
    this.#remaskSeconds = seconds;
    if (this.#revealed) this.#arm();
  }

  dispose(): void {
    this.#cancel();
  }

  #changed(): void {
    if (this.#open) this.generateNow();
  }

  #generate(): string {
    if (this.kind === 'username') return generateUsername(this.#username);
    return this.#mode === 'passphrase' ? generatePassphrase(this.#passphrase) : generatePassword(this.#password);
  }

  #setRevealed(revealed: boolean): void {
    this.#revealed = revealed;
    this.#arm();
  }

  #arm(): void {
    this.#cancel();
    if (!this.#revealed || this.#remaskSeconds <= 0) return;
    this.#remaskTimer = this.#clock.set(() => {
      this.#remaskTimer = null;
      this.#revealed = false;
    }, this.#remaskSeconds * 1000);
  }

  #cancel(): void {
    if (this.#remaskTimer !== null) this.#clock.cancel(this.#remaskTimer);
    this.#remaskTimer = null;
  }
}
