// Tab past the page's last stop (Shift+Tab before its first) comes round inside
// the page. Leaving it lands on the web view's own widget, a stop that names
// nothing the user can act on and that the next Tab only leaves again.

import { trappedFocus } from '../state/index.ts';

const candidates = 'a[href], button, input, select, textarea, summary, [tabindex]';

/** The elements Tab visits in `scope`, in document order. */
export function tabStops(scope: ParentNode): HTMLElement[] {
  return [...scope.querySelectorAll<HTMLElement>(candidates)].filter(isStop);
}

function isStop(element: HTMLElement): boolean {
  if (element.tabIndex < 0 || element.matches(':disabled') || element.closest('[inert]') !== null) return false;
  if (element instanceof HTMLInputElement && element.type === 'hidden') return false;
  // Only the checked radio of a group is a stop, or its first when none is checked.
  if (element instanceof HTMLInputElement && element.type === 'radio' && element.name !== '' && !element.checked) {
    const group = element.form?.elements.namedItem(element.name);
    const radios = group instanceof RadioNodeList ? [...group] : [element];
    if (radios.some((radio) => radio instanceof HTMLInputElement && radio.checked) || radios[0] !== element) return false;
  }
  // Collapsed details, hidden panels and `display: none` have no boxes.
  return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
}

/** Keeps Tab and Shift+Tab inside the document, or inside the dialog on top (dialogs here are modal). */
export function wrapTab(target: Document): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Tab' || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    const scope = [...target.querySelectorAll('dialog[open]')].at(-1) ?? target;
    const stops = tabStops(scope);
    // Only from a stop: the focus on a region or a row left out of the Tab order moves on as usual.
    const current = stops.indexOf(target.activeElement as HTMLElement);
    const next = current < 0 ? null : trappedFocus(current, stops.length, event.shiftKey);
    if (next === null) return;
    event.preventDefault();
    stops[next]?.focus();
  };
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
