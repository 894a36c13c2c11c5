// The page's side of the strength estimator. The estimator and its
// dictionaries run in a worker started on the first estimate: loading them
// takes a few hundred milliseconds the page's thread never spends.
import { sliceBudgetMs, type Estimate } from './strength.ts';

export interface EstimateRequest {
  id: number;
  passwords: string[];
  budgetMs: number;
}

export interface EstimateReply {
  id: number;
  estimates: Estimate[];
}

/** Estimates the given passwords in order, as many as fit `budgetMs` (at least one). */
export type EstimateBackend = (passwords: readonly string[], budgetMs: number) => Promise<Estimate[]>;

export interface Estimator {
  /** One password, however long it takes. */
  estimate(password: string): Promise<Estimate>;
  /** The first of the passwords, as many as one slice of work allows; resolves empty for none. */
  estimateSlice(passwords: readonly string[]): Promise<Estimate[]>;
}

export class EstimatorFailure extends Error {
  readonly code = 'estimator-unavailable';
}

export function estimatorOf(backend: EstimateBackend): Estimator {
  return {
    async estimate(password) {
      const [estimate] = await backend([password], Infinity);
      if (estimate === undefined) throw new EstimatorFailure();
      return estimate;
    },
    estimateSlice: (passwords) => (passwords.length === 0 ? Promise.resolve([]) : backend(passwords, sliceBudgetMs)),
  };
}

interface Waiting {
  resolve: (estimates: Estimate[]) => void;
  reject: (error: Error) => void;
}

/** Runs the estimates in a worker; a worker that cannot start fails every request. */
export function workerBackend(): EstimateBackend {
  let worker: Worker | null | undefined;
  let next = 0;
  const waiting = new Map<number, Waiting>();

  const fail = () => {
    worker?.terminate();
    worker = null;
    for (const request of waiting.values()) request.reject(new EstimatorFailure());
    waiting.clear();
  };

  const start = (): Worker | null => {
    if (worker !== undefined) return worker;
    try {
      worker = new Worker(new URL('./strength.worker.ts', import.meta.url), { name: 'strength' });
    } catch {
      worker = null;
      return null;
    }
    worker.onmessage = ({ data }: MessageEvent<EstimateReply>) => {
      const request = waiting.get(data.id);
      waiting.delete(data.id);
      request?.resolve(data.estimates);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      fail();
    };
    worker.onmessageerror = fail;
    return worker;
  };

  return (passwords, budgetMs) =>
    new Promise((resolve, reject) => {
      const running = start();
      if (running === null) return reject(new EstimatorFailure());
      const id = ++next;
      waiting.set(id, { resolve, reject });
      running.postMessage({ id, passwords: [...passwords], budgetMs } satisfies EstimateRequest);
    });
}

let shared: Estimator | undefined;

/** The page's one estimator, started on first use. */
export function strengthEstimator(): Estimator {
  shared ??= estimatorOf(workerBackend());
  return shared;
}
