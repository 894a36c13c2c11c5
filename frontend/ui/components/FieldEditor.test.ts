import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { emptyFields, type TableKind } from '../../vault/index.ts';
import FieldEditor from './FieldEditor.svelte';
import { maskText } from './texts.ts';

const privateKey = '-----BEGIN KEY-----\nabc\n-----END KEY-----';

function setup(kind: TableKind, fill: Record<string, string>, props: Record<string, unknown> = {}) {
  const values = { ...emptyFields(kind), ...fill };
  const onCopy = vi.fn();
  // The editor's state takes what is typed.
  const onChange = (key: string, value: string) => void (values[key] = value);
  const view = render(FieldEditor, { kind, values, onCopy, onChange, ...props });
  return { values, onCopy, ...view };
}

const reveal = (label: string) => screen.getByRole('button', { name: `Reveal ${label}` });
const hide = (label: string) => screen.getByRole('button', { name: `Hide ${label}` });
const field = (key: string) => document.querySelector<HTMLElement>(`[data-field="${key}"]`)!;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('editing', () => {
  test('a masked private key shows the mask beside the value, never in it, and takes no input', async () => {
    const { values } = setup('ssh', { privateKey }, { editing: true });
    expect(field('privateKey').tagName).toBe('DIV');
    expect(field('privateKey').textContent?.trim()).toBe(maskText);
    expect(document.querySelectorAll('textarea')).toHaveLength(1);
    await fireEvent.input(field('privateKey'), { target: { textContent: 'typed' } });
    expect(values.privateKey).toBe(privateKey);

    await fireEvent.click(reveal('private key'));
    const area = field('privateKey') as HTMLTextAreaElement;
    expect([area.tagName, area.value, area.rows]).toEqual(['TEXTAREA', privateKey, 5]);
    expect(hide('private key').getAttribute('aria-pressed')).toBe('true');
    await fireEvent.input(area, { target: { value: 'new key' } });
    await fireEvent.click(hide('private key'));
    expect([values.privateKey, field('privateKey').textContent?.trim()]).toEqual(['new key', maskText]);
  });

  test('an empty masked private key asks to be revealed', () => {
    setup('ssh', {}, { editing: true });
    expect([field('privateKey').textContent?.trim(), field('privateKey').getAttribute('aria-placeholder')]).toEqual([
      'Reveal to enter or edit',
      'Reveal to enter or edit',
    ]);
  });

  test('a masked card number is a password input that still takes typing', async () => {
    const { values } = setup('card', {}, { editing: true });
    const input = field('number') as HTMLInputElement;
    expect([input.type, reveal('card number').getAttribute('aria-pressed')]).toEqual(['password', 'false']);
    await fireEvent.input(input, { target: { value: '4111' } });
    expect(values.number).toBe('4111');
    await fireEvent.click(reveal('card number'));
    expect((field('number') as HTMLInputElement).type).toBe('text');
    expect((field('holder') as HTMLInputElement).maxLength).toBe(200);
  });
});

describe('viewing', () => {
  test('shows only filled fields, masks secrets and copies with the field label', async () => {
    const { onCopy } = setup('card', { holder: 'Ann', number: '4111' });
    expect([...document.querySelectorAll('.value')].map((row) => row.getAttribute('data-field'))).toEqual(['holder', 'number']);
    expect(field('number').textContent).toContain(maskText);
    await fireEvent.click(screen.getByRole('button', { name: 'Copy card number' }));
    expect(onCopy).toHaveBeenCalledWith('4111', 'Card number');
    await fireEvent.click(reveal('card number'));
    expect(field('number').textContent).toContain('4111');
  });

  test('concealed masks every field and disables copying', async () => {
    const { rerender } = setup('card', { number: '4111', pin: '12' });
    await fireEvent.click(reveal('card number'));
    await fireEvent.click(reveal('PIN'));
    await rerender({ concealed: true });
    expect(field('number').textContent).toContain(maskText);
    expect(field('pin').textContent).toContain(maskText);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Copy PIN' }).disabled).toBe(true);
    await rerender({ concealed: false });
    expect(field('number').textContent).toContain(maskText);
  });
});

describe('re-masking', () => {
  test.each([
    ['window blur', () => window.dispatchEvent(new Event('blur'))],
    ["the shell's focus-lost event", () => window.dispatchEvent(new Event('kelvo-focus-lost'))],
  ])('%s masks every revealed field', async (_, trigger) => {
    setup('card', { number: '4111', code: '123' }, { remaskSeconds: 0 });
    await fireEvent.click(reveal('card number'));
    await fireEvent.click(reveal('security code'));
    trigger();
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.getAllByRole('button', { name: /^Reveal / })).toHaveLength(2);
  });

  test('every toggle restarts the wait of remaskSeconds', async () => {
    setup('card', { number: '4111', code: '123' }, { remaskSeconds: 5 });
    await fireEvent.click(reveal('card number'));
    await vi.advanceTimersByTimeAsync(4_000);
    await fireEvent.click(reveal('security code'));
    await vi.advanceTimersByTimeAsync(4_999);
    expect(field('number').textContent).toContain('4111');
    await vi.advanceTimersByTimeAsync(1);
    expect([field('number').textContent, field('code').textContent].every((text) => text?.includes(maskText))).toBe(true);
  });

  test('with remaskSeconds 0 a revealed field stays revealed', async () => {
    setup('card', { number: '4111' }, { remaskSeconds: 0 });
    await fireEvent.click(reveal('card number'));
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(field('number').textContent).toContain('4111');
  });
});
