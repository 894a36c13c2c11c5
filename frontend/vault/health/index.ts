// Password health: the strength estimate and the review's grouping rules.
export {
  isWeak,
  sliceBudgetMs,
  strengthWord,
  strengthWords,
  weakScore,
  type Estimate,
  type StrengthScore,
  type StrengthWord,
} from './strength.ts';
export {
  EstimatorFailure,
  estimatorOf,
  strengthEstimator,
  workerBackend,
  type EstimateBackend,
  type Estimator,
} from './estimator.ts';
export {
  EstimateCache,
  estimateMissing,
  forgetEstimates,
  vaultEstimates,
  whenIdle,
  type EstimateRun,
  type IdleScheduler,
} from './estimates.ts';
export {
  datedGroups,
  groupHealth,
  isOldPassword,
  isReviewed,
  isPlainHttp,
  oldAfterDays,
  oldBefore,
  passwordChangedAt,
  reviewedLogins,
  weakLogins,
  type HealthGroups,
  type HealthOptions,
} from './groups.ts';
