import { fireEvent, render, screen } from '@testing-library/svelte';
import { beforeAll, expect, test, vi } from 'vitest';
import { newEntryDraft, saveDraftAction } from '../../vault/index.ts';
import { FakeBridge, prepareRecord, settle, unlockedFrame } from '../state/test-support.ts';
import AppFrame from './AppFrame.svelte';

vi.setConfig({ testTimeout: 30_000 });

let record: string;

beforeAll(async () => {
  record = await prepareRecord(async (keeper) => {
    const draft = newEntryDraft(null);
    Object.assign(draft.entry, {
      title: 'Mail',
      username: 'alice',
      password: 'kelvo-password',
      totp: 'JBSWY3DPEHPK3PXP',
      customFields: [{ name: 'PIN', value: '4321', type: 'hidden' }],
    });
    await keeper.dispatch(saveDraftAction(draft));
  });
}, 30_000);

test('with the shell owning the clipboard, every copy button goes to it and none to the page clipboard', async () => {
  const bridge = new FakeBridge();
  bridge.nativeClipboard = true;
  const harness = await unlockedFrame(record, { bridge: () => bridge });
  render(AppFrame, { frame: harness.frame });
  await settle();
  const copies = () =>
    bridge.calls
      .map((call) => call.args.request as { action: string; value?: string })
      .filter((request) => request?.action === 'copy')
      .map((request) => request.value);

  await fireEvent.click(screen.getByRole('button', { name: 'Copy password for Mail' }));
  await settle();
  await fireEvent.click(screen.getByRole('button', { name: 'Open Mail' }));
  await settle();
  for (const name of ['Copy username', 'Copy one-time code', 'Copy PIN']) {
    await fireEvent.click(screen.getByRole('button', { name }));
    await settle();
  }
  const [row, username, code, pin] = copies();
  expect([row, username, pin]).toEqual(['kelvo-password', 'alice', '4321']);
  expect(code).toMatch(/^\d{6}$/);
  expect(harness.clipboard.writes).toEqual([]);
  expect(harness.frame.feedback.errorText).toBe('');
});
