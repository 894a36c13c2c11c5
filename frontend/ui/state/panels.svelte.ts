// What opens over the workspace: the settings page, which replaces the list
// and the pane, and the quick search dialog.
import type { FocusRequests } from './focus.svelte.ts';
import type { ActionGate } from './gate.svelte.ts';
import { dropped, type Outcome } from './outcome.ts';
import type { VaultSession } from './session.svelte.ts';

export interface PanelsLinks {
  gate: Pick<ActionGate, 'busy' | 'runVaultAction'>;
  session: Pick<VaultSession, 'view'>;
  /** Saves or closes an open draft before the settings page covers it. */
  saveDraft(): Promise<void>;
  /** The pane shows the selected entry (not a draft, not nothing). */
  entryShown(): boolean;
  focus: FocusRequests;
  /** The privacy cover is up. */
  covered(): boolean;
}

export class Panels {
  #settingsOpen = $state(false);
  #quickSearchOpen = $state(false);
  readonly #links: PanelsLinks;

  constructor(links: PanelsLinks) {
    this.#links = links;
  }

  /** The settings page replaces the list and the pane. */
  get settingsOpen(): boolean {
    return this.#settingsOpen;
  }
  get quickSearchOpen(): boolean {
    return this.#quickSearchOpen;
  }

  /** Saves or closes an open draft, then shows the settings page. */
  openSettings(): Promise<Outcome> {
    const { gate, session, covered, saveDraft } = this.#links;
    if (session.view === null || covered()) return Promise.resolve(dropped);
    return gate.runVaultAction(async () => {
      await saveDraft();
      this.#settingsOpen = true;
    });
  }

  closeSettings(): void {
    this.#settingsOpen = false;
  }

  /** "Back to vault": the button goes with the page; the open entry, else the list, takes the focus. */
  backToVault(): void {
    this.closeSettings();
    this.#links.focus.request(this.#links.entryShown() ? 'entry-name' : 'list');
  }

  /** Opens the quick search unless locking or busy. */
  openQuickSearch(): void {
    if (this.#links.covered() || this.#links.gate.busy) return;
    this.#quickSearchOpen = true;
  }

  closeQuickSearch(): void {
    this.#quickSearchOpen = false;
  }
}
