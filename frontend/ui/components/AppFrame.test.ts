import { render } from '@testing-library/svelte';
import { beforeAll, expect, test, vi } from 'vitest';
import { FakeBridge, passphrase, prepareRecord, settle, startFrame, unlockedFrame } from '../state/test-support.ts';
import AppFrame from './AppFrame.svelte';

vi.setConfig({ testTimeout: 30_000 });

let record: string;

beforeAll(async () => {
  record = await prepareRecord();
}, 30_000);

test('the unlock form appearing under the cover while the page reloads takes neither focus nor input', async () => {
  const harness = await unlockedFrame(record);
  const { container } = render(AppFrame, { frame: harness.frame });
  await settle();
  await harness.frame.lock.lockVault();
  await settle();
  expect(harness.reloads).toBe(1);
  const cover = container.querySelector<HTMLElement>('.privacy-cover');
  const welcome = container.querySelector<HTMLElement>('.welcome');
  expect([document.activeElement === cover, welcome?.inert, welcome?.getAttribute('aria-hidden')]).toEqual([true, true, 'true']);
});

test('a lock that stops needing attention puts the focus on Return to edit', async () => {
  const bridge = new FakeBridge();
  bridge.refuseWindow = true;
  const harness = await unlockedFrame(record, { bridge: () => bridge });
  const { container } = render(AppFrame, { frame: harness.frame });
  await settle();
  await harness.frame.lock.lockVault(true);
  await settle();
  const button = container.querySelector('.privacy-cover button');
  expect([harness.frame.feedback.errorText !== '', button?.textContent, document.activeElement === button]).toEqual([true, 'Return to edit', true]);
});

test.each([
  { typed: passphrase, opened: true },
  { typed: 'not the passphrase at all', opened: false },
])('the workspace drawn ahead of an unlock stays hidden until it opens (opens: $opened)', async ({ typed, opened }) => {
  const harness = await startFrame(record);
  const { container } = render(AppFrame, { frame: harness.frame });
  await settle();
  harness.frame.welcome.typePassphrase(typed);
  const unlocking = harness.frame.welcome.submit();
  // Drawn while the key is derived, under the welcome screen and out of reach.
  const shell = await vi.waitFor(() => {
    const found = container.querySelector<HTMLElement>('.app-shell');
    if (found === null) throw new Error('not drawn yet');
    return found;
  });
  expect([shell.classList.contains('ahead'), shell.inert, shell.getAttribute('aria-hidden')]).toEqual([true, true, 'true']);
  expect(container.querySelector('.welcome')).not.toBeNull();
  expect(document.documentElement.hasAttribute('data-kelvo-workspace')).toBe(false);
  await unlocking;
  await settle();
  const after = container.querySelector<HTMLElement>('.app-shell');
  if (opened) {
    expect([after === shell, after?.classList.contains('ahead'), after?.inert, after?.hasAttribute('aria-hidden')]).toEqual([true, false, false, false]);
    expect(container.querySelector('.welcome')).toBeNull();
    expect(document.documentElement.hasAttribute('data-kelvo-workspace')).toBe(true);
  } else {
    expect([after, container.querySelector('.welcome') !== null]).toEqual([null, true]);
  }
});
