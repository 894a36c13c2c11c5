// Renders every screen of the tour, in both themes at both sizes, to
// build/screens/<screen>-<theme>-<width>x<height>.png. Run by scripts/screens.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sizes, startTour, themes, tour } from './screens.ts';

const out = fileURLToPath(new URL('../../build/screens', import.meta.url));
await mkdir(out, { recursive: true });

for (const theme of themes) {
  for (const size of sizes) {
    const session = await startTour(theme, size);
    try {
      for (const screen of tour) {
        await screen.show(session);
        // Transitions and the caret settle before the picture.
        await session.page.waitForTimeout(150);
        await session.page.screenshot({ path: join(out, `${screen.name}-${theme}-${size.width}x${size.height}.png`), caret: 'hide' });
      }
    } finally {
      await session.app.close();
    }
    console.log(`${theme} ${size.width}x${size.height}: ${tour.length} screens`);
  }
}
console.log(`PNG files in ${out}`);
