/** Event listeners registered together and removed together. */
export class Listeners {
  readonly #added: [EventTarget, string, (event: Event) => void][] = [];

  /** Adds a listener; an absent target (no window or document here) is skipped. */
  on(target: EventTarget | undefined, type: string, listener: (event: Event) => void): void {
    if (!target) return;
    target.addEventListener(type, listener);
    this.#added.push([target, type, listener]);
  }

  removeAll(): void {
    for (const [target, type, listener] of this.#added) target.removeEventListener(type, listener);
    this.#added.length = 0;
  }
}
