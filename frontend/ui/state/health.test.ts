import { describe, expect, test } from 'vitest';
import { EstimateCache, estimatorOf, type Estimate, type IdleScheduler } from '../../vault/health/index.ts';
import { PasswordHealthState } from './health.svelte.ts';
import { StrengthReading } from './strength.svelte.ts';
import { testEntry } from './test-entries.ts';

/** An estimator whose answers the test releases one by one, in any order. */
function heldEstimator() {
  const held: { password: string; answer: (estimate: Estimate) => void }[] = [];
  const estimator = estimatorOf(
    (passwords) => new Promise((resolve) => held.push({ password: passwords[0]!, answer: (estimate) => resolve([estimate]) })),
  );
  const release = async (password: string, score: Estimate['score']) => {
    held.find((request) => request.password === password)!.answer({ score, warning: '' });
    await Promise.resolve();
    await Promise.resolve();
  };
  return { estimator, release };
}

describe('the reading under a field', () => {
  test('an answer for text typed over is dropped; the earlier estimate stays while the next is worked out', async () => {
    const { estimator, release } = heldEstimator();
    const reading = new StrengthReading(estimator);
    reading.read('pass');
    reading.read('passw0rd-long');
    await release('passw0rd-long', 3);
    await release('pass', 0);
    expect([reading.current?.score, reading.waiting]).toEqual([3, false]);

    reading.read('passw0rd-longer');
    expect([reading.current?.score, reading.waiting]).toEqual([3, true]);
    reading.read('');
    await release('passw0rd-longer', 4);
    expect(reading.current).toBeNull();
  });
});

describe('the health review', () => {
  const entries = [
    testEntry('00000000-0000-4000-8000-000000000001', { title: 'weak', password: 'one', updated: new Date().toISOString() }),
    testEntry('00000000-0000-4000-8000-000000000002', { title: 'strong', password: 'two', updated: new Date().toISOString() }),
  ];

  test('the counts show before any estimate; the run starts only when the page is idle and fills the weak group', async () => {
    const idle: (() => void)[] = [];
    const schedule: IdleScheduler = (task) => {
      idle.push(task);
      return () => {};
    };
    const cache = new EstimateCache();
    const estimator = estimatorOf(async (passwords) => passwords.map((password) => ({ score: password === 'one' ? 1 : 4, warning: '' })));
    const health = new PasswordHealthState({ estimator, cache, schedule, refreshMs: 0 });

    health.estimate(entries);
    expect([health.weak(entries).unestimated, health.progress]).toEqual([2, { done: 0, total: 0 }]);
    while (idle.length > 0) {
      idle.shift()!();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    const groups = health.weak(entries);
    expect([groups.weak.map((entry) => entry.title), groups.unestimated, health.progress]).toEqual([['weak'], 0, { done: 2, total: 2 }]);
  });
});
