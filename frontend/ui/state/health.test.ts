import { describe, expect, test, vi } from 'vitest';
import { EstimateCache, estimatorOf, type Estimate, type IdleScheduler } from '../../vault/health/index.ts';
import { healthCounts } from './health-counts.ts';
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
    testEntry('00000000-0000-4000-8000-000000000001', { title: 'weak', password: 'one' }),
    testEntry('00000000-0000-4000-8000-000000000002', { title: 'strong', password: 'two' }),
    testEntry('00000000-0000-4000-8000-000000000003', { title: 'archived', password: 'three', archived: true }),
    testEntry('00000000-0000-4000-8000-000000000004', { title: 'in trash', password: 'four', deleted: true }),
    testEntry('00000000-0000-4000-8000-000000000005', { title: 'weak too', password: 'one' }),
  ];

  test('the counts show before any estimate; the run waits for a paint and then for idle time, and fills the weak group', async () => {
    const idle: (() => void)[] = [];
    const schedule: IdleScheduler = (task) => {
      idle.push(task);
      return () => {};
    };
    const cache = new EstimateCache();
    const estimator = estimatorOf(async (passwords) => passwords.map((password) => ({ score: password === 'two' ? 4 : 1, warning: '' })));
    const health = new PasswordHealthState({ estimator, cache, schedule, refreshMs: 0 });

    health.estimate(entries);
    expect([health.weak(entries), health.progress, idle.length]).toEqual([[], { done: 0, total: 0 }, 0]);
    // Queued for idle time only after the next paint.
    await vi.waitFor(() => expect(idle.length).toBe(1));
    while (idle.length > 0) {
      idle.shift()!();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    // Each password once, archived ones too so the check box needs no new run; never Trash.
    expect([health.weak(entries).map((entry) => entry.title), health.progress]).toEqual([['weak', 'weak too'], { done: 3, total: 3 }]);
    health.showArchived(true);
    expect(health.weak(entries).map((entry) => entry.title)).toEqual(['weak', 'weak too', 'archived']);
  });
});

describe('the counts made ahead', () => {
  test('a login turning a year old while the vault stays open counts once the counts are an hour old; a save is counted at once', () => {
    const hour = 3_600_000;
    const now = Date.parse('2026-06-01T12:00:00.000Z');
    const changed = new Date(now - 365 * 86_400_000 + 30 * 60_000).toISOString();
    const entries = [testEntry('00000000-0000-4000-8000-000000000001', { title: 'nearly old', password: 'p', updated: changed })];
    const old = (list: typeof entries, at: number) => healthCounts(list, false, at).dated.old.length;
    expect(old(entries, now)).toBe(0);
    expect(old(entries, now + 40 * 60_000)).toBe(0);
    expect(old(entries, now + hour + 1)).toBe(1);
    const saved = [...entries, testEntry('00000000-0000-4000-8000-000000000002', { title: 'old', password: 'q', updated: '2020-01-01T00:00:00.000Z' })];
    expect(old(saved, now)).toBe(1);
  });
});
