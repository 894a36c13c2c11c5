// The estimator on the calling thread, for places without workers (tests, the benchmarks' Node side).
import type { EstimateBackend } from './estimator.ts';

export function inThreadBackend(): EstimateBackend {
  const engine = import('./engine.ts');
  return async (passwords, budgetMs) => (await engine).estimateWithin(passwords, budgetMs);
}
