// Where a focus request of the frame lands once the next render has drawn it.
import { tick } from 'svelte';
import type { FocusTarget } from '../state/index.ts';

/** The entry pane's own elements: its name heading and the draft's "Name" field. */
export const focusSelectors: Readonly<Record<FocusTarget, string>> = Object.freeze({
  'entry-name': '#password-entry-pane .entry-name',
  'draft-name': '#password-entry-pane [data-kelvo-draft-name]',
});

/** Focuses the element after the next render; false when it is not there. */
export async function focusAfterRender(selector: string, root: ParentNode = document): Promise<boolean> {
  await tick();
  const element = root.querySelector<HTMLElement>(selector);
  element?.focus();
  return element !== null;
}
