// Which concealed values of one component are shown in clear. Everything
// masks again at once: when told to (concealed, focus lost, page hidden) and
// `remaskSeconds` after the latest toggle, which a component's effect times
// from `toggles`.
export class Reveals {
  readonly #read: () => unknown;
  // Only a different subject counts, not a new object of the same entry.
  #subject = $derived.by(() => this.#read());
  // Both start over whenever the subject (e.g. the entry shown) changes, before
  // anything reads them: a reveal never carries over to the next entry.
  #shown = $derived.by<ReadonlySet<string>>(() => (this.#subject, new Set()));
  #toggles = $derived.by(() => (this.#subject, 0));

  constructor(subject: () => unknown = () => null) {
    this.#read = subject;
  }

  has(key: string): boolean {
    return this.#shown.has(key);
  }

  /** Bumped by every toggle, so a re-mask timer restarts from the latest one. */
  get toggles(): number {
    return this.#toggles;
  }

  toggle(key: string): void {
    const next = new Set(this.#shown);
    if (!next.delete(key)) next.add(key);
    this.#shown = next;
    this.#toggles += 1;
  }

  maskAll(): void {
    if (this.#shown.size > 0) this.#shown = new Set();
  }
}

/**
 * Calls `mask` when the window loses focus or the page is hidden; returns the
 * function that stops listening. The shell reports focus loss with its own
 * event; a browser only blurs.
 */
export function maskOnFocusLoss(mask: () => void, target: Window = window): () => void {
  const hidden = () => {
    if (target.document.visibilityState === 'hidden') mask();
  };
  target.addEventListener('blur', mask);
  target.addEventListener('kelvo-focus-lost', mask);
  target.document.addEventListener('visibilitychange', hidden);
  return () => {
    target.removeEventListener('blur', mask);
    target.removeEventListener('kelvo-focus-lost', mask);
    target.document.removeEventListener('visibilitychange', hidden);
  };
}

/**
 * Masks every value of `reveals` when `concealed()` turns true, `remaskSeconds()`
 * after the latest toggle, and when the window loses focus or the page is
 * hidden. Call it while a component initialises: its effects end with it.
 */
export function remaskWhen(reveals: Reveals, concealed: () => boolean, remaskSeconds: () => number): void {
  const mask = () => reveals.maskAll();
  $effect(() => {
    if (concealed()) mask();
  });
  $effect(() => {
    const seconds = remaskSeconds();
    if (reveals.toggles === 0 || seconds <= 0) return;
    const timer = setTimeout(mask, seconds * 1000);
    return () => clearTimeout(timer);
  });
  $effect(() => maskOnFocusLoss(mask));
}
