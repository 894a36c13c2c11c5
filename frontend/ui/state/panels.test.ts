import { describe, expect, test, vi } from 'vitest';
import { FakeClock } from '../../clipboard/testing/fakes.ts';
import { entrySnapshot, type VaultEntry } from '../../vault/index.ts';
import { FrameFailure } from './failure.ts';
import { GeneratorPanelState, generatorMessages } from './generator-panel.svelte.ts';
import { HistoryPanelState } from './history-panel.svelte.ts';
import { done as succeeded, dropped, failed, type Outcome } from './outcome.ts';

function generator(kind: 'password' | 'username' = 'password', copy: (value: string) => Promise<void> = async () => {}) {
  const clock = new FakeClock();
  const use = vi.fn();
  const panel = new GeneratorPanelState(kind, { copy, use, clock });
  return { panel, clock, use };
}

describe('the generator panel', () => {
  test('opening shows a masked 24-character password; every change regenerates and masks again', () => {
    const { panel } = generator();
    expect(panel.value).toBe('');
    panel.toggle();
    expect([panel.value.length, panel.revealed]).toEqual([24, false]);
    panel.toggleReveal();
    panel.changePassword({ symbols: false });
    expect(panel.revealed).toBe(false);
    expect(panel.value).toMatch(/^[A-Za-z2-9]{24}$/);
  });

  test.each([
    ['typing 1 of 100', { length: 1 }, 'Choose 16–128 characters.'],
    ['typing 10 of 100', { length: 10 }, 'Choose 16–128 characters.'],
    ['an emptied field', { length: NaN }, 'Choose 16–128 characters.'],
    ['no group', { uppercase: false, lowercase: false, numbers: false, symbols: false }, 'Select at least one character group.'],
    ['a letter among the symbols', { symbolSet: '!a' }, 'Symbols must be printable punctuation, without spaces.'],
  ])('%s shows the message with an empty preview', (_, change, message) => {
    const { panel } = generator();
    panel.toggle();
    panel.changePassword(change);
    expect([panel.value, panel.error]).toEqual(['', message]);
    panel.changePassword({ length: 100, uppercase: true, symbolSet: '!' });
    expect([panel.value.length, panel.error]).toEqual([100, '']);
  });

  test('options survive closing; the modes and the username kind draw from their own records', () => {
    const { panel } = generator();
    panel.toggle();
    panel.setMode('passphrase');
    panel.changePassphrase({ words: 7, separator: ' ' });
    panel.toggle();
    expect([panel.open, panel.value]).toEqual([false, '']);
    panel.toggle();
    expect(panel.value.split(' ')).toHaveLength(7);

    const names = generator('username').panel;
    names.toggle();
    expect(names.value).toMatch(/^[a-z]{3,6}\.[a-z]{3,6}\d{4}$/);
    names.toggleReveal();
    expect(names.revealed).toBe(false);
  });

  test('a copy is marked only when it completes on the value still shown; a failure keeps the value', async () => {
    let finish: () => void = () => {};
    const copies: string[] = [];
    const { panel } = generator('password', (value) => {
      copies.push(value);
      return new Promise<void>((resolve) => (finish = resolve));
    });
    panel.toggle();
    const pending = panel.copyPreview();
    panel.generateNow();
    finish();
    await pending;
    expect(panel.copied).toBe(false);

    const again = panel.copyPreview();
    finish();
    await again;
    expect([panel.copied, copies[1]]).toEqual([true, panel.value]);

    const refused = generator('password', () => Promise.reject(new FrameFailure('copy-refused'))).panel;
    refused.toggle();
    const value = refused.value;
    await refused.copyPreview();
    expect([refused.value, refused.error, refused.copied]).toEqual([value, generatorMessages.copyFailed, false]);
  });

  test('Use hands the value over and closes with the preview cleared', () => {
    const { panel, use } = generator();
    panel.toggle();
    const value = panel.value;
    panel.use();
    expect(use).toHaveBeenCalledWith(value);
    expect([panel.open, panel.value]).toEqual([false, '']);
  });

  test.each([
    [15, false],
    [0, true],
  ])('with remaskSeconds %i the revealed preview after 15 s is revealed: %s', (seconds, stillRevealed) => {
    const { panel, clock } = generator();
    panel.setRemaskSeconds(seconds);
    panel.toggle();
    panel.toggleReveal();
    clock.advance(15_000);
    expect(panel.revealed).toBe(stillRevealed);
  });
});

const login = (history: string[]): VaultEntry => ({
  id: '9b2f8a34-0c61-4d57-9b0e-5f3a7d8e1c20',
  title: 'Shop',
  kind: 'login',
  username: 'ann',
  password: 'current',
  website: '',
  notes: '',
  favorite: false,
  deleted: false,
  created: '2025-03-03T09:15:27.481Z',
  updated: '2025-03-03T09:15:27.481Z',
  passwordHistory: history.map((password) => ({ password, at: '2025-03-03T09:15:27.481Z' })),
});

describe('the password history panel', () => {
  const done = (): Promise<Outcome> => Promise.resolve(succeeded);

  function history(restore: (index: number, snapshot: string) => Promise<Outcome>) {
    const clock = new FakeClock();
    let entry = login(['older', 'oldest']);
    const panel = new HistoryPanelState({
      entry: () => entry,
      remaskSeconds: () => 15,
      restore,
      clear: done,
      clock,
    });
    return { panel, clock, show: (next: VaultEntry) => (entry = next) };
  }

  test('reveals one item at a time and masks it again after remaskSeconds or on review', () => {
    const { panel, clock } = history(done);
    panel.toggleItem(0);
    panel.toggleItem(1);
    expect(panel.revealed).toBe(1);
    clock.advance(15_000);
    expect(panel.revealed).toBe(-1);
    panel.toggleItem(0);
    panel.review(1);
    expect([panel.revealed, panel.chosen, panel.confirmed]).toEqual([-1, 1, false]);
  });

  test('restores only when confirmed, with the snapshot of the entry shown at that moment', async () => {
    const restore = vi.fn(done);
    const { panel, show } = history(restore);
    panel.review(1);
    await panel.restoreReviewed();
    expect(restore).not.toHaveBeenCalled();

    const bookmarked = { ...login(['older', 'oldest']), favorite: true };
    show(bookmarked);
    panel.confirm(true);
    await panel.restoreReviewed();
    expect(restore).toHaveBeenCalledWith(1, entrySnapshot(bookmarked));
    expect([panel.chosen, panel.confirmed, panel.working]).toEqual([-1, false, false]);
  });

  test('a restore dropped behind another action keeps the review and its confirmation', async () => {
    const { panel } = history(() => Promise.resolve(dropped));
    panel.review(0);
    panel.confirm(true);
    await panel.restoreReviewed();
    expect([panel.error, panel.chosen, panel.confirmed, panel.working]).toEqual(['', 0, true, false]);
  });

  test('a refusal is shown in the panel and keeps the review and its confirmation', async () => {
    const { panel } = history(() => {
      const message = 'Entry changed. Reopen password history.';
      return Promise.resolve(failed(new Error(message), message));
    });
    panel.review(0);
    panel.confirm(true);
    await panel.restoreReviewed();
    expect([panel.error, panel.chosen, panel.confirmed, panel.working]).toEqual([
      'Entry changed. Reopen password history.',
      0,
      true,
      false,
    ]);
  });
});
