import { chromium } from 'playwright-core';
for (const locale of ['en-US-u-va-posix', 'en-US-POSIX', 'de-DE', 'C']) {
  try {
    const b = await chromium.launch({ executablePath: '/usr/bin/chromium' });
    const c = await b.newContext({ locale });
    const p = await c.newPage();
    console.log(locale, await p.evaluate(() => [new Intl.Collator().resolvedOptions().locale, navigator.language, ['b','B','a','A'].sort(new Intl.Collator().compare).join(), new Intl.DateTimeFormat(undefined,{dateStyle:'medium'}).format(new Date(2027,0,2))]));
    await b.close();
  } catch (e) { console.log(locale, 'ERR', e.message.slice(0,100)); }
}
