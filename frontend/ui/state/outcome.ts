// How a request of the interface's ended, as a value: the callers that show a
// failure themselves read it here rather than catch a rethrown text.

/**
 * Why a request came to nothing. `dropped`: another action was running, so it
 * never ran (nothing to report). `refused`: it was not allowed to start (locked,
 * locking or busy). `failed`: it ran and threw; `message` is the text the user sees.
 */
export type Failure =
  | { readonly code: 'dropped' }
  | { readonly code: 'refused' }
  | { readonly code: 'failed'; readonly error: unknown; readonly message: string };

export type Outcome<T = void> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly failure: Failure };

export const done: Outcome = Object.freeze({ ok: true, value: undefined });
export const dropped: Outcome<never> = Object.freeze({ ok: false, failure: Object.freeze({ code: 'dropped' }) });
export const refused: Outcome<never> = Object.freeze({ ok: false, failure: Object.freeze({ code: 'refused' }) });

export function succeeded<T>(value: T): Outcome<T> {
  return { ok: true, value };
}

export function failed(error: unknown, message: string): Outcome<never> {
  return { ok: false, failure: { code: 'failed', error, message } };
}

/** The text of a failure that ran, empty for a drop or a refusal. */
export function failureMessage(outcome: Outcome<unknown>): string {
  return !outcome.ok && outcome.failure.code === 'failed' ? outcome.failure.message : '';
}
