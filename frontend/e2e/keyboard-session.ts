// A page driven by the keyboard alone: a guard that records every pointer
// event, and steps that check after each key press that the focus is seen.
import type { Locator, Page } from 'playwright-core';
import { expect } from 'vitest';
import type { VaultEntry } from '../vault/index.ts';
import { openApp, type AppSession } from './harness.ts';
import { texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, storeRecord } from './vault-records.ts';

// Keyboard activation fires `click` too, but with a detail of 0.
const pointerEvents = ['pointerdown', 'pointerup', 'pointermove', 'pointerover', 'mousedown', 'mouseup', 'mousemove', 'mouseover', 'wheel', 'dblclick'];

/** Enough to cross the workspace; more means the focus is stuck. */
const maxPresses = 60;

declare global {
  interface Window {
    __kelvoE2ePointer?: (type: string) => void;
  }
}

/** Where the focus is and why it would not be seen; `problem` is empty when it is. */
function focusReport(page: Page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!(element instanceof HTMLElement) || element === document.body) return { where: 'body', problem: 'the focus is on the page body' };
    const where = `${element.tagName.toLowerCase()} "${element.getAttribute('aria-label') ?? element.textContent?.trim().slice(0, 40) ?? ''}"`;
    const hidden = element.closest('[inert], [hidden], [aria-hidden="true"]');
    if (hidden) return { where, problem: `it is inside ${hidden.tagName.toLowerCase()}.${hidden.className} which is inert or hidden` };
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return { where, problem: 'it has no size' };
    const ringed = (target: Element) => {
      const style = getComputedStyle(target);
      return (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) || style.boxShadow !== 'none';
    };
    const typing = element.matches('textarea, input:not([type="checkbox"], [type="radio"], [type="button"], [type="submit"])');
    if (!typing && !element.matches(':focus-visible')) return { where, problem: 'it does not match :focus-visible' };
    // A text field may carry its ring on the framed control around it.
    let framed: Element | null = element;
    for (let depth = 0; framed && depth < 3; depth += 1, framed = framed.parentElement) {
      if (ringed(framed)) return { where, problem: '' };
      if (!typing) break;
    }
    return { where, problem: 'it draws no outline or ring' };
  });
}

export interface KeyboardSession {
  app: AppSession;
  page: Page;
  /** Pointer events seen so far; a keyboard-only walk leaves it empty. */
  pointer: string[];
  /** Asserts the focus is visible, naming the step for the failure message. */
  focusSeen(step: string): Promise<void>;
  focused(target: Locator): Promise<boolean>;
  /** Presses Tab (or Shift+Tab) until the target holds the focus; fails on a trap or a missing control. */
  tabTo(target: Locator, name: string, backwards?: boolean): Promise<void>;
  /** Tabs to the list (its one Tab stop), then walks its rows down from the top with the arrow keys to the target row. */
  rowTo(target: Locator, name: string, backwards?: boolean): Promise<void>;
  /** Presses a key, waits for its render and checks the focus is seen. */
  press(key: string, step: string): Promise<void>;
  /** Two frames: what the key press started has rendered and moved the focus. */
  settled(): Promise<void>;
  button(name: string): Locator;
  labelled(label: string): Locator;
}

/**
 * Opens the app with the pointer guard and clipboard access. With entries, a
 * vault holding them is stored first and the welcome screen asks to unlock it.
 */
export async function openKeyboardApp(entries?: VaultEntry[]): Promise<KeyboardSession> {
  const pointer: string[] = [];
  const app = await openApp({
    beforeLoad: async (context) => {
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      // Reported out of the page, so the record survives the reload a lock makes.
      await context.exposeFunction('__kelvoE2ePointer', (type: string) => pointer.push(type));
      await context.addInitScript((types) => {
        for (const type of types) window.addEventListener(type, () => window.__kelvoE2ePointer?.(type), true);
        window.addEventListener('click', (event) => event.detail > 0 && window.__kelvoE2ePointer?.('click with a pointer'), true);
      }, pointerEvents);
    },
  });
  const page = app.page;
  await welcomeShown(page, texts.firstRun);
  if (entries !== undefined) {
    await storeRecord(page, await sealedRecord('light', {}, entries));
    await page.reload();
    await welcomeShown(page, texts.unlock);
  }

  const focused = (target: Locator) => target.and(page.locator(':focus')).count().then((count) => count > 0);
  const settled = () => page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

  async function focusSeen(step: string): Promise<void> {
    const report = await focusReport(page);
    expect(report.problem, `after ${step}, the focus (${report.where})`).toBe('');
  }

  async function tabTo(target: Locator, name: string, backwards = false): Promise<void> {
    const visited: string[] = [];
    for (let press = 0; press < maxPresses; press += 1) {
      if (await focused(target)) {
        await focusSeen(`tabbing to ${name}`);
        return;
      }
      await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
      visited.push((await focusReport(page)).where);
    }
    throw new Error(`${name} not reached in ${maxPresses} presses; the focus went through:\n${visited.slice(-12).join('\n')}`);
  }

  async function rowTo(target: Locator, name: string, backwards = false): Promise<void> {
    await tabTo(page.locator('#main .item-open[tabindex="0"]'), 'the list', backwards);
    await press('Home', 'the first row');
    for (let press = 0; press < maxPresses; press += 1) {
      if (await focused(target)) return;
      await page.keyboard.press('ArrowDown');
    }
    throw new Error(`${name} not reached in ${maxPresses} rows`);
  }

  async function press(key: string, step: string): Promise<void> {
    await page.keyboard.press(key);
    await settled();
    await focusSeen(step);
  }

  return {
    app,
    page,
    pointer,
    focusSeen,
    focused,
    tabTo,
    rowTo,
    press,
    settled,
    button: (name) => page.getByRole('button', { name, exact: true }),
    labelled: (label) => page.getByLabel(label, { exact: true }),
  };
}

/** Unlocks the stored vault from the welcome screen by keyboard. */
export async function unlockByKeyboard(session: KeyboardSession): Promise<void> {
  await session.tabTo(session.labelled('Master passphrase'), 'the passphrase');
  await session.page.keyboard.type(passphrase);
  await session.page.keyboard.press('Enter');
  await workspaceShown(session.page);
}
