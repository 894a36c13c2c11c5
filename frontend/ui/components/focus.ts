// Where a focus request of the frame lands once the next render has drawn it.
import { tick } from 'svelte';
import type { FocusTarget } from '../state/index.ts';

/** Where each target is found, in order of preference. */
export const focusSelectors: Readonly<Record<FocusTarget, readonly string[]>> = Object.freeze({
  'entry-name': ['#password-entry-pane .entry-details'],
  'draft-name': ['#password-entry-pane [data-kelvo-draft-name]'],
  'pane-toggle': ['.workspace-chrome .details-toggle'],
  list: ['#main .item-open[tabindex="0"]', '#main .item-open', '#main input[type="search"]'],
  'vault-list': ['#main'],
});

/**
 * Where the focus goes when the control that started a vault action is gone:
 * the open entry's name, else the given entry's row (the one that took the
 * place of a deleted entry), else the list.
 */
export function actionFallbacks(row: string): readonly string[] {
  // Entry ids are UUIDs, safe inside a quoted attribute selector.
  const rowSelector = row === '' ? [] : [`#main .item-row[data-entry-id="${row}"] .item-open`];
  return [...focusSelectors['entry-name'], ...rowSelector, ...focusSelectors.list];
}

/** Focuses the first element found after the next render; false when none is there. */
export async function focusAfterRender(selectors: readonly string[], root: ParentNode = document): Promise<boolean> {
  await tick();
  const element = firstOf(selectors, root);
  element?.focus();
  return element !== null;
}

function firstOf(selectors: readonly string[], root: ParentNode): HTMLElement | null {
  for (const selector of selectors) {
    const element = root.querySelector<HTMLElement>(selector);
    if (element !== null) return element;
  }
  return null;
}

function lost(element: Element | null): boolean {
  // :disabled also covers a field inside a disabled fieldset.
  return element === null || element === document.body || element.matches(':disabled');
}

function usable(element: Element | null): element is HTMLElement {
  return element instanceof HTMLElement && element.isConnected && !lost(element) && element.closest('[inert], [hidden]') === null;
}

/**
 * The summary of the collapsible section around a control (the history panel),
 * read before the action: an action there that replaces its button keeps the
 * focus in the section instead of sending it up to the entry's name.
 */
export function sectionOf(control: Element | null): Element | null {
  return control?.closest('details')?.querySelector(':scope > summary') ?? null;
}

/**
 * A vault action disables the control that started it, and often replaces it
 * (the saved form, the Trash button), which drops the focus to the page body.
 * Once the action is over and drawn, gives the focus back to that control, or
 * to the first usable of the others (its section, then the fallbacks) when the
 * control is gone; leaves a focus that landed elsewhere.
 */
export async function regainFocus(controls: readonly (Element | null)[], fallbacks: readonly string[]): Promise<void> {
  await tick();
  if (!lost(document.activeElement)) return;
  const target = [...controls, ...fallbacks.map((selector) => document.querySelector(selector))].find(usable);
  target?.focus();
}

/**
 * When the window is active again, a screen reader may hold the web view
 * itself as focused (Orca does, after a switch to another window) and then
 * echoes every key typed into the password field that still has the focus,
 * letter by letter. Focusing that field afresh tells it where the keys go.
 * Only password fields: another field's blur may act (the website's completion).
 */
export function refocusSecretOnActivation(win: Window): () => void {
  const refocus = () => {
    const field = win.document.activeElement;
    if (!(field instanceof HTMLInputElement) || field.type !== 'password') return;
    const { selectionStart, selectionEnd, selectionDirection } = field;
    field.blur();
    field.focus({ preventScroll: true });
    field.setSelectionRange(selectionStart, selectionEnd, selectionDirection ?? undefined);
  };
  win.addEventListener('focus', refocus);
  return () => win.removeEventListener('focus', refocus);
}
