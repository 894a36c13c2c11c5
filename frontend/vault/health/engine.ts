// The strength estimator itself, with its dictionaries. Loaded only through a
// dynamic import or the estimator's worker, so none of it is in the page's
// first script.
import { ZxcvbnFactory } from '@zxcvbn-ts/core';
import { adjacencyGraphs, dictionary as commonWords } from '@zxcvbn-ts/language-common';
import { dictionary as englishWords, translations } from '@zxcvbn-ts/language-en';
import type { Estimate } from './strength.ts';

let factory: ZxcvbnFactory | undefined;

// Building the word index takes a few hundred milliseconds: done on the first estimate.
function estimator(): ZxcvbnFactory {
  factory ??= new ZxcvbnFactory({
    dictionary: { ...commonWords, ...englishWords },
    graphs: adjacencyGraphs,
    translations,
  });
  return factory;
}

export function estimateOne(password: string): Estimate {
  const result = estimator().check(password);
  return { score: result.score, warning: result.feedback.warning ?? '' };
}

/**
 * Estimates passwords in order until `budgetMs` has passed, at least one;
 * the caller asks again for the rest, so other work can run in between.
 */
export function estimateWithin(passwords: readonly string[], budgetMs: number, now: () => number = () => performance.now()): Estimate[] {
  const start = now();
  const estimates: Estimate[] = [];
  for (const password of passwords) {
    estimates.push(estimateOne(password));
    if (now() - start >= budgetMs) break;
  }
  return estimates;
}
