import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, test } from 'vitest';
import { entryLimits, type CustomField } from '../../vault/index.ts';
import CustomFieldsEditor from './CustomFieldsEditor.svelte';

/** The editor as the entry editor holds it: every change comes back as the new list. */
function setup(fields: CustomField[]) {
  const seen: CustomField[][] = [];
  const view = render(CustomFieldsEditor, {
    fields,
    concealed: false,
    remaskSeconds: 15,
    onChange: (next: CustomField[]) => {
      seen.push(next);
      void view.rerender({ fields: next });
    },
  });
  const last = () => seen.at(-1)!;
  const names = () => [...document.querySelectorAll<HTMLInputElement>('[data-field-name]')].map((input) => input.value);
  return { last, names };
}

const button = (name: string) => screen.getByRole('button', { name });
const fields: CustomField[] = [
  { name: 'PIN', value: '1234', type: 'hidden' },
  { name: 'Account', value: '42', type: 'text' },
  { name: 'Trusted', value: 'true', type: 'boolean' },
];

describe('custom fields in the editor', () => {
  test('move up and down, the ends disabled; remove; the inputs follow their fields', async () => {
    const { last, names } = setup(fields);
    expect([button('Move field 1 up'), button('Move field 3 down')].map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, true]);
    await fireEvent.click(button('Move field 1 down'));
    expect(last().map((f) => f.name)).toEqual(['Account', 'PIN', 'Trusted']);
    expect(names()).toEqual(['Account', 'PIN', 'Trusted']);
    // The hidden value stays concealed where it moved.
    expect(screen.getAllByLabelText('Field value')[1]!.getAttribute('type')).toBe('password');
    await fireEvent.click(button('Move field 3 up'));
    expect(last().map((f) => f.name)).toEqual(['Account', 'Trusted', 'PIN']);
    await fireEvent.click(button('Remove field 1'));
    expect(last()).toEqual([fields[2], fields[0]]);
    expect(names()).toEqual(['Trusted', 'PIN']);
  });

  test.each<[CustomField['type'], CustomField['type'], string, string]>([
    ['text', 'boolean', 'yes', 'false'],
    ['text', 'boolean', 'true', 'true'],
    ['boolean', 'text', 'true', ''],
    ['text', 'hidden', 'kept', 'kept'],
  ])('a %s field turned %s with %j holds %j', async (from, to, value, kept) => {
    const { last } = setup([{ name: 'F', value, type: from }]);
    await fireEvent.change(screen.getByLabelText('Field type'), { target: { value: to } });
    expect(last()).toEqual([{ name: 'F', value: kept, type: to }]);
  });

  test('Add field adds an empty text field, and stops at the limit', async () => {
    const { last } = setup([]);
    await fireEvent.click(button('Add field'));
    expect(last()).toEqual([{ name: '', value: '', type: 'text' }]);
    setup(Array.from({ length: entryLimits.customFields }, (_, i) => ({ name: `f${i}`, value: '', type: 'text' as const })));
    expect((screen.getAllByRole('button', { name: 'Add field' }).at(-1) as HTMLButtonElement).disabled).toBe(true);
  });
});
