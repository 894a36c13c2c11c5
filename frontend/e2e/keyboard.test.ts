// The whole day of a keyboard user, with no pointer at all: every control on
// the way is reached by Tab or a shortcut, and the focus is seen after each step.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { AppSession } from './harness.ts';
import { openKeyboardApp, type KeyboardSession } from './keyboard-session.ts';
import { texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase } from './vault-records.ts';

describe('keyboard only', () => {
  let session: KeyboardSession;
  let app: AppSession;
  let page: Page;
  let pointer: string[];
  const focusSeen = (step: string) => session.focusSeen(step);
  const focused: KeyboardSession['focused'] = (target) => session.focused(target);
  const tabTo: KeyboardSession['tabTo'] = (target, name, backwards) => session.tabTo(target, name, backwards);
  const press = (key: string, step: string) => session.press(key, step);
  const settled = () => session.settled();
  const button = (name: string) => session.button(name);
  const labelled = (label: string) => session.labelled(label);
  const pane = () => page.locator('#password-entry-pane');
  const paneHeading = () => pane().locator('.entry-name');
  // The focus lands on the details, named for a screen reader by what happened.
  const paneDetails = () => pane().locator('.entry-details');
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());

  beforeAll(async () => {
    session = await openKeyboardApp();
    ({ app, page, pointer } = session);
  });

  afterAll(async () => {
    await app?.close();
  });

  it('creates a vault, adds, finds, copies, edits, bookmarks, bins, restores a login, opens Settings and locks', async () => {
    // The welcome screen sets no focus of its own: the first Tab enters the form.
    await tabTo(labelled('Master passphrase'), 'the passphrase');
    await page.keyboard.type(passphrase);
    await tabTo(labelled('Confirm passphrase'), 'the confirmation');
    await page.keyboard.type(passphrase);
    await page.keyboard.press('Enter');
    await workspaceShown(page);

    // A new login, saved with Ctrl+S.
    await press('Control+n', 'Ctrl+N');
    await expect.poll(() => focused(labelled('Name'))).toBe(true);
    await page.keyboard.type('Mail');
    await tabTo(labelled('Username or email'), 'the username');
    await page.keyboard.type('ann@example.com');
    await tabTo(labelled('Password'), 'the password');
    await page.keyboard.type('s3cret pass');
    await page.keyboard.press('Control+s');
    await pane().locator('.entry-details').waitFor();
    await expect.poll(() => focused(paneDetails())).toBe(true);
    expect(await paneDetails().getAttribute('aria-label')).toBe('Mail, login, saved');
    await focusSeen('the save');

    // Away from it, then back through the quick search.
    await tabTo(button('All items'), 'the All items category', true);
    await press('Enter', 'choosing All items');
    await expect.poll(() => pane().count()).toBe(0);
    await press('Control+k', 'Ctrl+K');
    await press('Escape', 'closing the quick search');
    expect(await focused(button('All items'))).toBe(true);
    await press('Control+k', 'Ctrl+K');
    await expect.poll(() => focused(page.getByRole('combobox', { name: 'Search passwords' }))).toBe(true);
    await page.keyboard.type('mail');
    await press('ArrowDown', 'moving in the results');
    await press('Enter', 'opening the result');
    await expect.poll(() => focused(paneDetails())).toBe(true);
    expect(await paneHeading().textContent()).toBe('Mail');
    await focusSeen('opening from the quick search');

    await tabTo(button('Copy password'), 'Copy password');
    await press('Space', 'copying the password');
    await expect.poll(clipboard).toBe('s3cret pass');

    // Edit: the focus lands in the name; Enter in the form saves.
    await tabTo(button('Edit item'), 'Edit item');
    await press('Enter', 'Edit item');
    await expect.poll(() => focused(labelled('Name'))).toBe(true);
    await tabTo(labelled('Username or email'), 'the username');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('ann@mail.example');
    await page.keyboard.press('Enter');
    await expect.poll(() => pane().locator('.value-text').first().textContent()).toBe('ann@mail.example');
    await expect.poll(() => focused(paneDetails())).toBe(true);
    await focusSeen('the second save');
    await app.screenshot('keyboard-saved');

    // Cancel returns to the details; closing the pane leaves the focus on the button that reopens it.
    await tabTo(button('Edit item'), 'Edit item');
    await press('Enter', 'Edit item');
    await tabTo(button('Cancel'), 'Cancel');
    await press('Enter', 'cancelling the edit');
    expect(await focused(paneDetails())).toBe(true);
    await tabTo(button('Close item'), 'Close item');
    await press('Enter', 'closing the pane');
    expect(await focused(button('Show right sidebar'))).toBe(true);
    await press('Enter', 'showing the pane again');
    expect(await pane().isVisible()).toBe(true);

    // Bookmark through the options menu: arrows move, the focus returns to the trigger.
    await tabTo(button('Entry options'), 'Entry options');
    await press('ArrowDown', 'opening the menu');
    await expect.poll(() => focused(page.getByRole('menuitem', { name: 'Add bookmark' }))).toBe(true);
    await press('ArrowDown', 'moving down the menu');
    await press('ArrowUp', 'moving up the menu');
    await page.keyboard.press('Enter');
    await expect.poll(() => pane().getByRole('button', { name: 'Remove bookmark' }).count()).toBe(1);
    await expect.poll(() => focused(button('Entry options'))).toBe(true);
    await focusSeen('the bookmark');

    // Escape closes the menu where it opened.
    await press('Enter', 'opening the menu with Enter');
    await expect.poll(() => page.getByRole('menu').count()).toBe(1);
    await app.screenshot('keyboard-menu');
    await press('Escape', 'closing the menu');
    expect(await page.getByRole('menu').count()).toBe(0);
    expect(await focused(button('Entry options'))).toBe(true);

    // Trash from the pane, then restore it from the Trash category.
    await tabTo(button('Move to Trash'), 'Move to Trash');
    await page.keyboard.press('Enter');
    await expect.poll(() => button('Restore item').count()).toBe(1);
    await focusSeen('the move to Trash');
    await tabTo(button('Trash'), 'the Trash category', true);
    await press('Enter', 'choosing Trash');
    await tabTo(button('Open Mail'), 'the row of the binned login');
    await press('Enter', 'opening the row');
    await tabTo(button('Restore item'), 'Restore item');
    await page.keyboard.press('Enter');
    await expect.poll(() => button('Move to Trash').count()).toBe(1);
    await focusSeen('the restore');

    // Settings, then lock from there.
    await page.keyboard.press('Control+,');
    await expect.poll(() => focused(page.getByRole('heading', { name: 'Settings', exact: true }))).toBe(true);
    await focusSeen('opening Settings');
    await tabTo(labelled('Lock after inactivity'), 'Lock after inactivity');
    await tabTo(button('Lock now'), 'Lock now');
    await app.screenshot('keyboard-lock-now');
    await page.keyboard.press('Enter');
    await welcomeShown(page, texts.unlock);
    await tabTo(labelled('Master passphrase'), 'the passphrase after the lock');

    expect(pointer).toEqual([]);
  });

  it('unlocks after a wrong try, bins the login and deletes it through the dialog', async () => {
    // The field was disabled while the key was derived; the failure gives it the focus back.
    await page.keyboard.type('not the passphrase');
    await page.keyboard.press('Enter');
    await page.getByRole('alert').waitFor();
    await expect.poll(() => focused(labelled('Master passphrase'))).toBe(true);
    await page.keyboard.type(passphrase);
    await page.keyboard.press('Enter');
    await workspaceShown(page);
    await tabTo(button('Open Mail'), 'the row');
    await press('Enter', 'opening the row');
    await tabTo(button('Move to Trash'), 'Move to Trash');
    await page.keyboard.press('Enter');
    await expect.poll(() => button('Delete permanently').count()).toBe(1);
    await tabTo(button('Delete permanently'), 'Delete permanently');

    const dialog = page.getByRole('dialog', { name: 'Delete permanently?' });
    await press('Enter', 'opening the dialog');
    expect(await dialog.count()).toBe(1);
    await press('Escape', 'closing the dialog');
    expect(await dialog.count()).toBe(0);
    expect(await focused(button('Delete permanently'))).toBe(true);

    await press('Enter', 'opening the dialog again');
    await tabTo(dialog.getByRole('button', { name: 'Delete permanently' }), 'the confirming button');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => pane().count()).toBe(0);
    await settled();
    await focusSeen('the deletion');

    expect(pointer).toEqual([]);
  });
});
