// Strength levels: the estimator's score from 0 to 4 and the words for them.

export type StrengthScore = 0 | 1 | 2 | 3 | 4;

export interface Estimate {
  score: StrengthScore;
  /** The estimator's warning, or empty when it has none. */
  warning: string;
}

export const strengthWords = Object.freeze(['Very weak', 'Weak', 'Fair', 'Strong', 'Very strong'] as const);

export type StrengthWord = (typeof strengthWords)[number];

export function strengthWord(score: StrengthScore): StrengthWord {
  return strengthWords[score];
}

/** The highest score the health review still counts as weak ("Weak"). */
export const weakScore: StrengthScore = 1;

export const isWeak = (estimate: Estimate): boolean => estimate.score <= weakScore;

/** The longest a slice of estimates may run before other work gets its turn. */
export const sliceBudgetMs = 8;
