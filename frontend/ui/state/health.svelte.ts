// The password health review: the include-archived choice shared with the
// reuse review, and the vault's estimates filled in idle slices while it shows.
import { afterNextPaint, type VaultEntry } from '../../vault/index.ts';
import {
  estimateMissing,
  isReviewed,
  isWeak,
  strengthEstimator,
  vaultEstimates,
  weakLogins,
  whenIdle,
  type EstimateRun,
} from '../../vault/health/index.ts';
import { idCollator, titleCollator } from './collators.ts';
import { healthCounts, type HealthCounts } from './health-counts.ts';

export interface HealthLinks extends Partial<Omit<EstimateRun, 'onProgress' | 'onFailure' | 'onEstimate'>> {
  now?: () => number;
  /** The longest the counts wait for estimates that arrived. */
  refreshMs?: number;
}

export class PasswordHealthState {
  #includeArchived = $state(false);
  // Bumped with the progress when estimates arrive, at most every `refreshMs`, so
  // the weak group is worked out again a few times a second, not after every slice.
  #arrived = $state(0);
  #done = $state(0);
  #total = $state(0);
  #failed = $state(false);
  #lastRefresh = 0;
  // The weak logins of the entries being estimated, archived ones included,
  // added to as estimates arrive: the counts then never go through the whole
  // vault again while the run goes on.
  #found: { entries: readonly VaultEntry[]; weak: VaultEntry[] } | null = null;
  readonly #links: Required<HealthLinks>;

  constructor(links: HealthLinks = {}) {
    this.#links = {
      estimator: links.estimator ?? strengthEstimator(),
      cache: links.cache ?? vaultEstimates,
      schedule: links.schedule ?? whenIdle,
      now: links.now ?? Date.now,
      refreshMs: links.refreshMs ?? 200,
    };
  }

  get includeArchived(): boolean {
    return this.#includeArchived;
  }
  /** The check box shared by every group, the reused one included. */
  showArchived(value: boolean): void {
    this.#includeArchived = value;
  }

  /** Passwords estimated and to estimate in the running pass; equal when none is running. */
  get progress(): { done: number; total: number } {
    return { done: this.#done, total: this.#total };
  }
  get failed(): boolean {
    return this.#failed;
  }

  /** Weak logins, in no particular order; grows as estimates arrive. */
  weak(entries: readonly VaultEntry[]): VaultEntry[] {
    void this.#arrived;
    const includeArchived = this.#includeArchived;
    if (this.#found?.entries !== entries) {
      // Nothing estimated since the unlock: the first opening looks up nothing.
      if (this.#links.cache.size === 0) return [];
      return weakLogins(entries, { includeArchived, estimateOf: (password) => this.#links.cache.get(password) }).weak;
    }
    return includeArchived ? this.#found.weak.slice() : this.#found.weak.filter((entry) => entry.archived !== true);
  }

  /** Old passwords and plain-http websites in the vault's order, and the reused count. */
  counts(entries: readonly VaultEntry[]): HealthCounts {
    return healthCounts(entries, this.#includeArchived, this.#links.now());
  }

  /** A group's rows as shown: by title, ties by id. */
  ordered(rows: readonly VaultEntry[]): VaultEntry[] {
    const titles = titleCollator();
    const ids = idCollator();
    return rows.toSorted((a, b) => titles.compare(a.title, b.title) || ids.compare(a.id, b.id));
  }

  /**
   * Estimates the passwords not yet known, starting once the counts are
   * painted and the page is idle; returns the run's cancel.
   */
  estimate(entries: readonly VaultEntry[]): () => void {
    this.#failed = false;
    let cancelRun = () => {};
    let cancelStart = afterNextPaint(() => (cancelStart = this.#links.schedule(() => (cancelRun = this.#run(entries)))));
    return () => {
      cancelStart();
      cancelRun();
    };
  }

  #run(entries: readonly VaultEntry[]): () => void {
    const cache = this.#links.cache;
    const weak: VaultEntry[] = [];
    const waiting = new Map<string, VaultEntry[]>();
    for (const entry of entries) {
      if (entry.password === '' || !isReviewed(entry, true)) continue;
      const known = cache.get(entry.password);
      if (known !== undefined) {
        if (isWeak(known)) weak.push(entry);
        continue;
      }
      const logins = waiting.get(entry.password);
      if (logins) logins.push(entry);
      else waiting.set(entry.password, [entry]);
    }
    this.#found = { entries, weak };
    return estimateMissing(waiting.keys(), {
      onEstimate: (password, estimate) => {
        if (isWeak(estimate)) weak.push(...waiting.get(password)!);
      },
      estimator: this.#links.estimator,
      cache: this.#links.cache,
      schedule: this.#links.schedule,
      onProgress: (done, total) => {
        const at = this.#links.now();
        if (done === 0 || done === total || at - this.#lastRefresh >= this.#links.refreshMs) {
          this.#lastRefresh = at;
          this.#done = done;
          this.#total = total;
          this.#arrived += 1;
        }
      },
      onFailure: () => {
        this.#failed = true;
        this.#arrived += 1;
      },
    });
  }
}
