// Secrets the user selects in the page: Ctrl+C (or Ctrl+X) of a revealed one is a copy
// through the clipboard owner (marked for clipboard managers, cleared on
// time), and the primary selection the engine filled with it is emptied
// once it is masked again or leaves the page.

/** What a selected secret asks of the rest of the frame. */
export interface SecretSelectionLinks {
  /** Copies a value as the copy buttons do. */
  copy(value: string): void;
  /** Empties the window's primary selection. */
  clearSelection(): void;
}

/** Secret values carry the class (or, where the class would restyle them, the attribute); masked, they show only the mask. */
const secretSelector = '.secret, [data-secret]';

function secretInput(element: Element | null): HTMLInputElement | HTMLTextAreaElement | null {
  if (!(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)) return null;
  // A password field neither copies nor fills the selection.
  if (!element.matches(secretSelector) || (element instanceof HTMLInputElement && element.type === 'password')) {
    return null;
  }
  return element;
}

/** The text of a selection that touches a revealed secret, or null. */
export function selectedSecret(doc: Document, mask: string): string | null {
  const field = secretInput(doc.activeElement);
  if (field) {
    const { selectionStart: start, selectionEnd: end } = field;
    return start !== null && end !== null && start !== end ? field.value.slice(start, end) : null;
  }
  const selection = doc.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return null;
  for (let index = 0; index < selection.rangeCount; index++) {
    const range = selection.getRangeAt(index);
    for (const secret of doc.querySelectorAll(secretSelector)) {
      if (secret instanceof HTMLInputElement || secret instanceof HTMLTextAreaElement) continue;
      if (secret.textContent?.trim() !== mask && range.intersectsNode(secret)) return selection.toString();
    }
  }
  return null;
}

function touchesSecret(record: MutationRecord): boolean {
  const target = record.target instanceof Element ? record.target : record.target.parentElement;
  if (target?.closest(secretSelector)) return true;
  return [...record.removedNodes].some(
    (node) => node instanceof Element && (node.matches(secretSelector) || node.querySelector(secretSelector) !== null),
  );
}

export class SecretSelection {
  // The engine copies every selection to the primary selection and keeps it
  // there after the selection is gone, so this stays set until emptied.
  #held = false;
  readonly #links: SecretSelectionLinks;
  readonly #mask: string;

  constructor(links: SecretSelectionLinks, mask: string) {
    this.#links = links;
    this.#mask = mask;
  }

  /** Whether the primary selection may hold a revealed secret. */
  get held(): boolean {
    return this.#held;
  }

  /** Watches the document's copies, selections and secrets; returns the detach function. */
  attach(doc: Document): () => void {
    const onCopy = (event: Event) => {
      const value = selectedSecret(doc, this.#mask);
      if (value === null || value === '') return;
      event.preventDefault();
      this.#links.copy(value);
    };
    // A cut takes the selected part out of the field as the engine would, after copying it.
    const onCut = (event: Event) => {
      const field = secretInput(doc.activeElement);
      const value = selectedSecret(doc, this.#mask);
      if (!field || value === null || value === '') return;
      event.preventDefault();
      this.#links.copy(value);
      if (field.readOnly || field.disabled) return;
      field.setRangeText('', field.selectionStart ?? 0, field.selectionEnd ?? 0, 'end');
      field.dispatchEvent(new Event('input', { bubbles: true }));
    };
    const onSelection = () => {
      if (selectedSecret(doc, this.#mask)) this.#held = true;
    };
    const observer = new MutationObserver((records) => {
      if (this.#held && records.some(touchesSecret)) this.release();
    });
    doc.addEventListener('copy', onCopy, true);
    doc.addEventListener('cut', onCut, true);
    doc.addEventListener('selectionchange', onSelection);
    // A selection inside a field is reported on the field.
    doc.addEventListener('select', onSelection, true);
    observer.observe(doc, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['type'] });
    return () => {
      observer.disconnect();
      doc.removeEventListener('copy', onCopy, true);
      doc.removeEventListener('cut', onCut, true);
      doc.removeEventListener('selectionchange', onSelection);
      doc.removeEventListener('select', onSelection, true);
    };
  }

  /** Empties the primary selection if it may hold a secret (at a re-mask, and at lock). */
  release(): void {
    if (!this.#held) return;
    this.#held = false;
    this.#links.clearSelection();
  }
}
