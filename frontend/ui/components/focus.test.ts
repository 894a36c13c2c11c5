import { afterEach, describe, expect, it } from 'vitest';
import { actionFallbacks, regainFocus } from './focus.ts';

/** The page after an action: a pane with the entry's heading and a list with one row, as asked. */
function page({ heading = true, row = true } = {}) {
  document.body.innerHTML = `
    <main id="main"><input type="search" aria-label="Search vault">${row ? '<button class="item-open">Open Mail</button>' : ''}</main>
    <aside id="password-entry-pane">${heading ? '<h2 class="entry-name" tabindex="-1">Mail</h2>' : ''}
      <button id="control">Add bookmark</button><div inert><button id="inert">Edit</button></div>
    </aside>`;
  const get = (selector: string) => document.querySelector<HTMLElement>(selector)!;
  return { get };
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('regainFocus after a vault action', () => {
  it.each([
    { case: 'the control came back enabled', setup: {}, change: (control: HTMLElement) => void control, lands: '#control' },
    { case: 'the control is gone', setup: {}, change: (control: HTMLElement) => control.remove(), lands: '.entry-name' },
    { case: 'the control and the pane heading are gone', setup: { heading: false }, change: (control: HTMLElement) => control.remove(), lands: '.item-open' },
    { case: 'nothing but the search field is left', setup: { heading: false, row: false }, change: (control: HTMLElement) => control.remove(), lands: 'input' },
  ])('$case: the focus lands on $lands', async ({ setup, change, lands }) => {
    const { get } = page(setup);
    const control = get('#control');
    change(control);
    await regainFocus(control, actionFallbacks);
    expect(document.activeElement).toBe(get(lands));
  });

  it('leaves alone a focus that landed elsewhere, and skips a control that is still disabled or inert', async () => {
    const { get } = page();
    get('.item-open').focus();
    await regainFocus(get('#control'), actionFallbacks);
    expect(document.activeElement).toBe(get('.item-open'));

    const control = get('#control') as HTMLButtonElement;
    control.focus();
    control.disabled = true;
    await regainFocus(control, actionFallbacks);
    expect(document.activeElement).toBe(get('.entry-name'));

    document.body.focus();
    await regainFocus(get('#inert'), actionFallbacks);
    expect(document.activeElement).toBe(get('.entry-name'));
  });
});
