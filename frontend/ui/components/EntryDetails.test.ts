import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, test, vi } from 'vitest';
import type { VaultEntry } from '../../vault/index.ts';
import { testEntry } from '../state/test-entries.ts';
import EntryDetails from './EntryDetails.svelte';
import { historyTexts, maskText, paneTexts } from './texts.ts';

// Two cards of the same shape, so the pane keeps its rows and only the entry changes.
const card = (id: string, number: string, code: string, pin: string): VaultEntry =>
  testEntry(id, {
    title: `Card ${id}`,
    kind: 'card',
    fields: { holder: 'A. Holder', number, expiry: '12/30', code, pin },
    customFields: [{ name: 'Phone PIN', type: 'hidden', value: `phone-${pin}` }],
  });

const first = card('a', '4111 1111 1111 1111', '123', '9876');
const second = card('b', '5555 5555 5555 4444', '456', '5432');

const login = (id: string, old: string): VaultEntry =>
  testEntry(id, { password: `now-${id}`, passwordHistory: [{ password: old, at: '2026-01-01T00:00:00.000Z' }] });

function setup(entry: VaultEntry, showHistory = false) {
  const ok = () => Promise.resolve({ ok: true as const, value: undefined });
  return render(EntryDetails, {
    entry,
    busy: false,
    revealed: false,
    showMenu: true,
    menuItems: [{ label: 'Duplicate', icon: 'copy', run: vi.fn() }],
    saved: false,
    concealFields: false,
    remaskSeconds: 0,
    showHistory,
    onRestoreHistory: ok,
    onClearHistory: ok,
    onClose: vi.fn(),
    onToggleReveal: vi.fn(),
    onCopy: vi.fn(),
    onEdit: vi.fn(),
    onToggleBookmark: vi.fn(),
    onMoveToTrash: vi.fn(),
    onRestore: vi.fn(),
    onDelete: vi.fn(),
  });
}

const shown = (selector: string) => document.querySelector(`${selector} .value-text`)?.textContent?.trim();

describe('another entry opened in the same pane', () => {
  test.each([
    ['card number', 'card number', '[data-field="number"]', first.fields!.number!],
    ['security code', 'security code', '[data-field="code"]', '123'],
    ['PIN', 'PIN', '[data-field="pin"]', '9876'],
    ['hidden custom field', 'phone PIN', '[data-custom-field="0"]', 'phone-9876'],
  ])('shows its %s masked, though it was revealed on the entry before', async (_, label, selector, value) => {
    const view = setup(first);
    await fireEvent.click(screen.getByRole('button', { name: `Reveal ${label}` }));
    expect(shown(selector)).toBe(value);

    await view.rerender({ entry: second });
    expect(shown(selector)).toBe(maskText);
    expect(screen.getByRole('button', { name: `Reveal ${label}` }).getAttribute('aria-pressed')).toBe('false');
    expect(document.body.textContent).not.toContain(value);

    // Nor does going back bring the reveal back.
    await view.rerender({ entry: first });
    expect(shown(selector)).toBe(maskText);
  });

  test.each([
    ['card number', '[data-field="number"]', first.fields!.number!],
    ['phone PIN', '[data-custom-field="0"]', 'phone-9876'],
  ])('keeps the %s revealed while the same entry changes', async (label, selector, value) => {
    const view = setup(first);
    await fireEvent.click(screen.getByRole('button', { name: `Reveal ${label}` }));
    await view.rerender({ entry: { ...first, favorite: true } });
    expect(shown(selector)).toBe(value);
  });

  test('shows its password history closed and masked, with no review left from the entry before', async () => {
    // A revealed item measures its height; the test's DOM has no observer for it.
    vi.stubGlobal('ResizeObserver', class { observe() {} unobserve() {} disconnect() {} });
    const view = setup(login('a', 'old-secret-a'), true);
    const history = () => document.querySelector('details.history') as HTMLDetailsElement;
    history().open = true;
    await fireEvent(history(), new Event('toggle'));
    await fireEvent.click(screen.getByRole('button', { name: historyTexts.reveal }));
    expect(history().textContent).toContain('old-secret-a');
    await fireEvent.click(screen.getByRole('button', { name: historyTexts.review }));
    await fireEvent.click(screen.getByRole('checkbox', { name: historyTexts.confirm }));

    await view.rerender({ entry: login('b', 'old-secret-b') });
    expect(history().open).toBe(false);
    expect(history().textContent).not.toContain('old-secret');
    expect(screen.getByRole('button', { name: historyTexts.reveal, hidden: true })).toBeDefined();
    expect(screen.queryByRole('button', { name: historyTexts.restore, hidden: true })).toBeNull();
    expect((screen.getByRole('checkbox', { name: historyTexts.confirm, hidden: true }) as HTMLInputElement).checked).toBe(false);
    vi.unstubAllGlobals();
  });

  test('closes the options menu left open on the entry before', async () => {
    const view = setup(first);
    await fireEvent.click(screen.getByRole('button', { name: paneTexts.entryOptions }));
    expect(screen.queryByRole('menu')).not.toBeNull();
    await view.rerender({ entry: second });
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
