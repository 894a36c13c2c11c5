// Estimates off the page's thread. Each request is answered within its budget
// (the rest is asked for again), so a field's estimate never waits long behind
// a whole vault's.
import { estimateWithin } from './engine.ts';
import type { EstimateReply, EstimateRequest } from './estimator.ts';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<EstimateRequest>) => void) | null;
  postMessage(message: EstimateReply): void;
};

scope.onmessage = (event) => {
  const { id, passwords, budgetMs } = event.data;
  scope.postMessage({ id, estimates: estimateWithin(passwords, budgetMs) });
};
