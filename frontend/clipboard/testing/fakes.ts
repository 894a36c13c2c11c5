import type { ClipboardPort, Clock } from '../index.ts';

/** A clock whose time moves only when told, firing due timers in deadline order. */
export class FakeClock implements Clock {
  current: number;
  #timers = new Map<number, { at: number; callback: () => void }>();
  #nextHandle = 1;

  constructor(start = 0) {
    this.current = start;
  }

  now(): number {
    return this.current;
  }

  set(callback: () => void, delayMs: number): unknown {
    const handle = this.#nextHandle++;
    this.#timers.set(handle, { at: this.current + delayMs, callback });
    return handle;
  }

  cancel(handle: unknown): void {
    this.#timers.delete(handle as number);
  }

  get pending(): number {
    return this.#timers.size;
  }

  advance(ms: number): void {
    const end = this.current + ms;
    for (;;) {
      let due: [number, { at: number; callback: () => void }] | undefined;
      for (const timer of this.#timers) if (timer[1].at <= end && (!due || timer[1].at < due[1].at)) due = timer;
      if (!due) break;
      this.#timers.delete(due[0]);
      this.current = Math.max(this.current, due[1].at);
      due[1].callback();
    }
    this.current = end;
  }
}

/** What WebKitGTK stores for a written text: no-break spaces as spaces, nothing from a NUL on. */
export function webKitGtkStores(text: string): string {
  const nul = text.indexOf('\u0000');
  return (nul < 0 ? text : text.slice(0, nul)).replaceAll('\u00a0', ' ');
}

/** An in-memory clipboard that can refuse access or hold a read until released. */
export class FakeClipboard implements ClipboardPort {
  text = '';
  /** How the platform turns a written text into the one it holds. */
  stores: (text: string) => string = (text) => text;
  reads = 0;
  writes: string[] = [];
  refuseRead = false;
  refuseWrite = false;
  #heldRead: Promise<void> | null = null;
  #releaseRead: () => void = () => {};

  async writeText(text: string): Promise<void> {
    if (this.refuseWrite) throw new DOMException('Write permission denied.', 'NotAllowedError');
    this.writes.push(text);
    this.text = this.stores(text);
  }

  async readText(): Promise<string> {
    this.reads += 1;
    if (this.refuseRead) throw new DOMException('Read permission denied.', 'NotAllowedError');
    if (this.#heldRead) await this.#heldRead;
    return this.text;
  }

  holdReads(): () => void {
    this.#heldRead = new Promise((resolve) => (this.#releaseRead = resolve));
    return () => {
      this.#heldRead = null;
      this.#releaseRead();
    };
  }
}
