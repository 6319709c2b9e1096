// The README's picture of the playground: an example typed into the page,
// cut open, taken in headless Chromium.
//   node screenshot.mjs --site BUILD-WEB OUT.png
import { nextFrames, openPlayground, typeText } from '../tests/browser.mjs';
import { resolve } from 'node:path';

const argv = process.argv.slice(2);
const i = argv.indexOf('--site');
const site = resolve(i >= 0 ? argv.splice(i, 2)[1] : 'build-web');
const out = resolve(argv[0] || 'playground.png');
const text = 'Aggregate(1,../Misc/onion.txt) AND NOT Brick(z,40,40,40,0)&ShiftB(20,-20,0);';

const { page, close } = await openPlayground(site, { width: 1200, height: 640 });
try {
  await typeText(page, text);
  await page.click('#cut-on');
  await page.select('#cut-axis', '1');
  await nextFrames(page);
  await page.screenshot({ path: out });
  console.log(out);
} finally {
  await close();
}
