// The vault's preferences in force: the colour theme on the page and the
// security settings, and the gated changes to them.
import {
  securityOf,
  switchThemeAction,
  type SecurityPreferences,
  type Theme,
  type VaultDocument,
} from '../../vault/index.ts';
import { FrameFailure } from './failure.ts';
import type { ActionGate, FrameDocument } from './gate.svelte.ts';
import type { Outcome } from './outcome.ts';
import type { VaultSession } from './session.svelte.ts';

export interface PreferencesLinks {
  gate: Pick<ActionGate, 'runVaultAction'>;
  session: Pick<VaultSession, 'view' | 'apply'>;
  document: FrameDocument | undefined;
  /** The desktop prefers a dark scheme (read reactively). */
  systemDark: () => boolean;
}

export class Preferences {
  #security: SecurityPreferences;
  readonly #links: PreferencesLinks;

  constructor(links: PreferencesLinks) {
    this.#links = links;
    this.#security = $derived(securityOf(this.#view));
  }

  get #view(): VaultDocument | null {
    return this.#links.session.view;
  }

  /** The security preferences in force; the defaults while locked. */
  get security(): SecurityPreferences {
    return this.#security;
  }
  /** The vault's colour theme; the desktop's while locked. */
  get theme(): Theme {
    return this.#view?.preferences.theme ?? 'system';
  }
  /** The page shows the dark scheme, chosen or followed. */
  get shownDark(): boolean {
    const theme = this.theme;
    return theme === 'dark' || (theme === 'system' && this.#links.systemDark());
  }

  /** Puts the theme in force on the page (after each refresh of the view). */
  applyTheme(): void {
    this.#links.document?.documentElement.setAttribute('data-theme', this.theme);
  }

  /** Switches the vault to whichever of light and dark is not on screen. */
  toggleTheme(): Promise<Outcome> {
    return this.setTheme(switchThemeAction(this.shownDark).theme);
  }

  /** Gives the vault a colour theme. */
  setTheme(theme: Theme): Promise<Outcome> {
    const { gate, session } = this.#links;
    return gate.runVaultAction(async () => {
      if (session.view === null) throw new FrameFailure('action-failed');
      await session.apply({ type: 'theme.set', theme });
    });
  }

  /** Saves changed security preferences; a failure is the outcome's. */
  setSecurity(change: Partial<SecurityPreferences>): Promise<Outcome> {
    const { gate, session } = this.#links;
    return gate.runVaultAction(() => session.apply({ type: 'security.set', security: { ...this.#security, ...change } }));
  }
}
