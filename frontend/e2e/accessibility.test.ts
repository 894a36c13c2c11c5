// Scans every screen of the tour with axe for the WCAG 2.2 A and AA rules, in
// both themes at a desktop and a phone size.
import axe from 'axe-core';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { sizes, startTour, themes, tour, type TourSession } from './screens.ts';

const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

/**
 * Findings the product accepts, by rule and target: names fixed apart from the
 * visible text. The backup buttons name what the file is while they show the
 * shorter "Export backup" and "Restore backup".
 */
const accepted = [
  { rule: 'label-content-name-mismatch', target: 'button[aria-label="Export encrypted backup"]' },
  { rule: 'label-content-name-mismatch', target: 'button[aria-label="Restore encrypted backup"]' },
];

/** The violations on the page, one line per rule and element. */
async function violations(page: Page): Promise<string[]> {
  // Evaluated through the debugging protocol, so the page's policy does not stop it.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axe.source);
  const results = await page.evaluate(
    (tags) => (window as unknown as { axe: typeof axe }).axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] }),
    tags,
  );
  return results.violations.flatMap((violation) =>
    violation.nodes
      .map((node) => ({ rule: violation.id, target: node.target.join(' '), summary: node.failureSummary ?? violation.help }))
      .filter((found) => !accepted.some(({ rule, target }) => rule === found.rule && target === found.target))
      .map(({ rule, target, summary }) => `${rule} at ${target}: ${summary.replace(/\s+/g, ' ')}`),
  );
}

for (const theme of themes) {
  for (const size of sizes) {
    describe(`every screen, ${theme} theme at ${size.width}×${size.height}`, () => {
      let tourSession: TourSession;

      beforeAll(async () => {
        tourSession = await startTour(theme, size);
      });

      afterAll(async () => {
        await tourSession?.app.close();
      });

      for (const screen of tour) {
        it(`${screen.name} has no violations`, async () => {
          await screen.show(tourSession);
          expect(await violations(tourSession.page)).toEqual([]);
        });
      }
    });
  }
}
