// The vault's passwords' estimates, by password text, kept in memory only and
// forgotten at lock; and the run that fills them in idle slices.
import type { Estimator } from './estimator.ts';
import type { Estimate } from './strength.ts';

export class EstimateCache {
  #byPassword = new Map<string, Estimate>();

  get(password: string): Estimate | undefined {
    return this.#byPassword.get(password);
  }
  set(password: string, estimate: Estimate): void {
    this.#byPassword.set(password, estimate);
  }
  has(password: string): boolean {
    return this.#byPassword.has(password);
  }
  get size(): number {
    return this.#byPassword.size;
  }
  forget(): void {
    this.#byPassword.clear();
  }
}

/** The page's one cache of the vault's estimates. */
export const vaultEstimates = new EstimateCache();

export function forgetEstimates(): void {
  vaultEstimates.forget();
}

/** Queues a task for when the page is idle; returns a cancel. */
export type IdleScheduler = (task: () => void) => () => void;

// Where the engine has no idle callbacks, a timer still lets input and
// painting in between the slices.
export const whenIdle: IdleScheduler = (task) => {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(task, { timeout: 250 });
    return () => cancelIdleCallback(handle);
  }
  const timer = setTimeout(task, 0);
  return () => clearTimeout(timer);
};

export interface EstimateRun {
  estimator: Estimator;
  cache: EstimateCache;
  schedule?: IdleScheduler;
  /** After each slice: how many of the run's passwords are estimated, of how many. */
  onProgress: (done: number, total: number) => void;
  onFailure: (error: unknown) => void;
  /** Each estimate as it is stored, before the slice's progress. */
  onEstimate?: (password: string, estimate: Estimate) => void;
}

/**
 * Estimates the passwords the cache lacks, each once, one slice per idle
 * callback. Returns a cancel; a cancelled run stores nothing more.
 */
export function estimateMissing(passwords: Iterable<string>, run: EstimateRun): () => void {
  const unique = new Set<string>();
  for (const password of passwords) if (password !== '' && !run.cache.has(password)) unique.add(password);
  const missing = [...unique];
  const schedule = run.schedule ?? whenIdle;
  let done = 0;
  let cancelled = false;
  let cancelStep: () => void = () => {};

  const step = () => {
    run.estimator.estimateSlice(missing.slice(done, done + sliceLimit)).then(
      (estimates) => {
        if (cancelled) return;
        estimates.forEach((estimate, index) => {
          const password = missing[done + index]!;
          run.cache.set(password, estimate);
          run.onEstimate?.(password, estimate);
        });
        done += estimates.length;
        run.onProgress(done, missing.length);
        if (done < missing.length) cancelStep = schedule(step);
      },
      (error: unknown) => {
        if (!cancelled) run.onFailure(error);
      },
    );
  };

  run.onProgress(0, missing.length);
  if (missing.length > 0) cancelStep = schedule(step);
  return () => {
    cancelled = true;
    cancelStep();
  };
}

// How many passwords one slice is offered; the budget decides how many it takes.
const sliceLimit = 256;
