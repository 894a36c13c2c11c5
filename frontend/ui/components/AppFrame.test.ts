import { render } from '@testing-library/svelte';
import { beforeAll, expect, test, vi } from 'vitest';
import { FakeBridge, prepareRecord, settle, unlockedFrame } from '../state/test-support.ts';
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
