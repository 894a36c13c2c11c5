import { afterEach, describe, expect, it } from 'vitest';
import { actionFallbacks, refocusSecretOnActivation, regainFocus, sectionOf } from './focus.ts';
import { element } from './test-dom.ts';

const rowIds = ['0b0e5c52-58b5-4c4e-9d1e-6a3c1d7e0a01', '0b0e5c52-58b5-4c4e-9d1e-6a3c1d7e0a02'];

/** The page after an action: a pane with the entry's details and a list with two rows, as asked. */
function page({ heading = true, row = true } = {}) {
  const rows = rowIds.map((id, at) =>
    element('div', { class: 'item-row', 'data-entry-id': id }, element('button', { class: 'item-open', id: `row-${at}` }, 'Open')),
  );
  document.body.replaceChildren(
    element('main', { id: 'main' }, element('input', { type: 'search', 'aria-label': 'Search vault' }), ...(row ? rows : [])),
    element(
      'aside',
      { id: 'password-entry-pane' },
      ...(heading ? [element('section', { class: 'entry-details', tabindex: '-1', 'aria-label': 'Mail, login' }, 'Mail')] : []),
      element('button', { id: 'control' }, 'Add bookmark'),
      element('div', { inert: '' }, element('button', { id: 'inert' }, 'Edit')),
    ),
  );
  const get = (selector: string) => document.querySelector<HTMLElement>(selector)!;
  return { get };
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('regainFocus after a vault action', () => {
  it.each([
    { case: 'the control came back enabled', setup: {}, change: (control: HTMLElement) => void control, lands: '#control' },
    { case: 'the control is gone', setup: {}, change: (control: HTMLElement) => control.remove(), lands: '.entry-details' },
    { case: 'the control and the pane heading are gone', setup: { heading: false }, change: (control: HTMLElement) => control.remove(), lands: '#row-0' },
    { case: 'the row in the removed one’s place is drawn', setup: { heading: false }, row: rowIds[1], change: (control: HTMLElement) => control.remove(), lands: '#row-1' },
    { case: 'the row in its place is not drawn', setup: { heading: false }, row: 'a6c0d1e2-0000-4000-8000-000000000000', change: (control: HTMLElement) => control.remove(), lands: '#row-0' },
    { case: 'the open entry’s name comes before a row', setup: {}, row: rowIds[1], change: (control: HTMLElement) => control.remove(), lands: '.entry-details' },
    { case: 'nothing but the search field is left', setup: { heading: false, row: false }, change: (control: HTMLElement) => control.remove(), lands: 'input' },
  ])('$case: the focus lands on $lands', async ({ setup, row = '', change, lands }) => {
    const { get } = page(setup);
    const control = get('#control');
    change(control);
    await regainFocus([control], actionFallbacks(row));
    expect(document.activeElement).toBe(get(lands));
  });

  it('leaves alone a focus that landed elsewhere, and skips a control that is still disabled or inert', async () => {
    const { get } = page();
    get('.item-open').focus();
    await regainFocus([get('#control')], actionFallbacks(''));
    expect(document.activeElement).toBe(get('.item-open'));

    const control = get('#control') as HTMLButtonElement;
    control.focus();
    control.disabled = true;
    await regainFocus([control], actionFallbacks(''));
    expect(document.activeElement).toBe(get('.entry-details'));

    document.body.focus();
    await regainFocus([get('#inert')], actionFallbacks(''));
    expect(document.activeElement).toBe(get('.entry-details'));
  });
});

describe('sectionOf', () => {
  it('gives the summary of the collapsible section around a control, which takes the focus when the control goes', async () => {
    document.body.replaceChildren(
      element(
        'aside',
        { id: 'password-entry-pane' },
        element('h2', { class: 'entry-name', tabindex: '-1' }, 'Mail'),
        element(
          'details',
          { open: '' },
          element('summary', {}, 'Password history · 1'),
          element('div', {}, element('button', { id: 'control' }, 'Restore reviewed password')),
        ),
      ),
    );
    const control = document.querySelector('#control')!;
    const section = sectionOf(control);
    expect(section?.textContent).toBe('Password history · 1');
    control.remove();
    await regainFocus([control, section], actionFallbacks(''));
    expect(document.activeElement).toBe(section);
    expect(sectionOf(document.querySelector('.entry-name'))).toBeNull();
  });
});

describe('refocusSecretOnActivation', () => {
  // What the window's return does to the focused field: a fresh focus for a password, nothing for others.
  it.each([
    ['a password field', 'password', ['blur', 'focus']],
    ['a website field, whose blur completes it', 'url', []],
  ])('%s', (_, type, expected) => {
    const field = element('input', { type }) as HTMLInputElement;
    document.body.replaceChildren(field);
    field.focus();
    const seen: string[] = [];
    for (const name of ['blur', 'focus']) field.addEventListener(name, () => seen.push(name));
    const detach = refocusSecretOnActivation(window);
    window.dispatchEvent(new FocusEvent('focus'));
    detach();
    window.dispatchEvent(new FocusEvent('focus'));
    expect([seen, document.activeElement === field]).toEqual([expected, true]);
  });
});
