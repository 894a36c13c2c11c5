// The generator panel in the product page: an option change → the new value
// painted, at the largest allowed password and passphrase. Runs on the page
// `appFigures` left unlocked, with its paint timer installed.
import type { Page } from '../frontend/e2e/tool-types.ts';
import { medianOf, timed } from './app-figures.ts';
import type { Figure } from './measure.ts';

export async function generatorFigures(page: Page, rounds: number): Promise<Figure[]> {
  await page.getByRole('button', { name: 'New entry', exact: true }).click();
  await page.getByRole('button', { name: 'Generate password', exact: true }).click();
  const panel = page.locator('.generator-panel');
  const preview = panel.getByLabel('Generated password', { exact: true });
  const changed = async (before: string) => {
    if ((await preview.inputValue()) === before) throw new Error('the option change left the preview unchanged');
  };

  const length = panel.getByLabel('Password length', { exact: true });
  const passwords: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const before = await preview.inputValue();
    // 127 and 128 in turn, so every round is a change; 128 is the largest allowed.
    passwords.push(await timed(page, 'input', () => length.fill(i % 2 ? '127' : '128')));
    await changed(before);
  }
  const symbols = panel.getByLabel('Symbols', { exact: true });
  const toggles: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const before = await preview.inputValue();
    toggles.push(await timed(page, 'click', () => symbols.click()));
    await changed(before);
  }

  await panel.getByLabel('Password style').selectOption('passphrase');
  await panel.getByLabel('Passphrase words').fill('10');
  await panel.getByRole('button', { name: 'Reveal generated password' }).click();
  const capitalize = panel.getByLabel('Capitalize words');
  const passphrases: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const before = await preview.inputValue();
    passphrases.push(await timed(page, 'click', () => capitalize.click()));
    await changed(before);
  }
  await page.getByRole('button', { name: 'Cancel editing', exact: true }).click();

  return [
    medianOf('generator: length typed → 127/128-character password painted', passwords),
    medianOf('generator: group toggled → 128/127-character password painted', toggles),
    medianOf('generator: option toggled → 10-word passphrase painted', passphrases),
  ];
}
