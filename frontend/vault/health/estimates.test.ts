import { describe, expect, test, vi } from 'vitest';
import { EstimateCache, estimateMissing, estimatorOf, strengthWord, type EstimateBackend, type IdleScheduler } from './index.ts';
import { estimateWithin } from './engine.ts';
import { inThreadBackend } from './in-thread.ts';

// A scheduler the test runs by hand, one queued slice at a time.
function manualScheduler(): { schedule: IdleScheduler; runNext: () => Promise<boolean> } {
  const queue: (() => void)[] = [];
  return {
    schedule: (task) => {
      queue.push(task);
      return () => queue.splice(queue.indexOf(task), 1);
    },
    async runNext() {
      const task = queue.shift();
      task?.();
      await vi.waitFor(() => Promise.resolve());
      await new Promise((resolve) => setTimeout(resolve, 0));
      return task !== undefined;
    },
  };
}

// Scores a password by its length and takes two per slice, so the slicing shows.
const twoPerSlice: EstimateBackend = async (passwords) =>
  passwords.slice(0, 2).map((password) => ({ score: Math.min(password.length, 4) as 0 | 1 | 2 | 3 | 4, warning: '' }));

describe('the real estimator', () => {
  const estimator = estimatorOf(inThreadBackend());

  test.each([
    ['password123', 'Very weak', 'This is a commonly used password.'],
    ['qwertyuiop', 'Very weak', 'This is a frequently used password.'],
    ['Tm7#vQ2!xL9@pR4$wZ6^kN8&bY', 'Very strong', ''],
    ['correct horse battery staple tree', 'Very strong', ''],
  ])('%j reads %j', async (password, word, warning) => {
    const estimate = await estimator.estimate(password);
    expect([strengthWord(estimate.score), estimate.warning]).toEqual([word, warning]);
  });

  test('a slice ends with the estimate that spends its budget', () => {
    let clock = 0;
    const now = () => (clock += 5);
    // Each estimate takes 5 ms here: the second crosses the budget and ends the slice.
    expect(estimateWithin(['a', 'b', 'c', 'd'], 8, now)).toHaveLength(2);
    expect(estimateWithin(['a', 'b', 'c', 'd'], 1000, () => 0)).toHaveLength(4);
  });
});

describe('estimateMissing', () => {
  test('estimates each missing password once, a slice per idle callback, and reports progress', async () => {
    const cache = new EstimateCache();
    cache.set('known', { score: 3, warning: '' });
    const backend = vi.fn(twoPerSlice);
    const progress: [number, number][] = [];
    const { schedule, runNext } = manualScheduler();
    estimateMissing(['abc', 'known', 'a', 'abc', '', 'abcdef', 'ab'], {
      estimator: estimatorOf(backend),
      cache,
      schedule,
      onProgress: (done, total) => progress.push([done, total]),
      onFailure: () => {},
    });
    expect(backend).not.toHaveBeenCalled();
    while (await runNext());
    expect(progress).toEqual([
      [0, 4],
      [2, 4],
      [4, 4],
    ]);
    expect(backend.mock.calls.map(([passwords]) => passwords)).toEqual([
      ['abc', 'a', 'abcdef', 'ab'],
      ['abcdef', 'ab'],
    ]);
    expect(['abc', 'a', 'abcdef', 'ab', 'known'].map((password) => cache.get(password)?.score)).toEqual([3, 1, 4, 2, 3]);
  });

  test('a cancelled run stores nothing more; a failure is reported once', async () => {
    const cache = new EstimateCache();
    const { schedule, runNext } = manualScheduler();
    const cancel = estimateMissing(['one', 'two', 'three'], { estimator: estimatorOf(twoPerSlice), cache, schedule, onProgress: () => {}, onFailure: () => {} });
    await runNext();
    cancel();
    while (await runNext());
    expect([cache.has('one'), cache.has('three')]).toEqual([true, false]);

    const failures: unknown[] = [];
    const broken = manualScheduler();
    estimateMissing(['one'], {
      estimator: estimatorOf(() => Promise.reject(new Error('no worker'))),
      cache: new EstimateCache(),
      schedule: broken.schedule,
      onProgress: () => {},
      onFailure: (error) => failures.push(error),
    });
    while (await broken.runNext());
    expect(failures).toHaveLength(1);
  });

  test('forget empties the cache', () => {
    const cache = new EstimateCache();
    cache.set('secret', { score: 0, warning: '' });
    cache.forget();
    expect(cache.has('secret')).toBe(false);
  });
});
