// Keystroke-to-drawn times of the playground in headless Chromium: for each
// string, the last keystroke (the closing ';') is typed again and again, and
// the page's own figures are read: the module's build time and the time from
// the keystroke to the drawn frame (the 150 ms pause after typing included).
//   node timing.mjs --site BUILD-WEB [--runs N] [--limits auto|N] [STRING ...]
import { Skip, openPlayground, setLimits, settle, typeText } from './browser.mjs';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  if (i < 0) return fallback;
  const value = argv[i + 1];
  argv.splice(i, 2);
  return value;
};
const site = resolve(option('--site', 'build-web'));
const runs = Number(option('--runs', '5'));
const limits = option('--limits', 'auto');
const strings = argv.length ? argv : ['Ellipsoid(z,32,32,32,0);', 'Ellipsoid(z,64,64,64,0);', 'Ellipsoid(z,60,60,60,0);'];
if (!existsSync(join(site, 'ddaweb.wasm'))) {
  console.log(`skipped: the page is not built in ${site}`);
  process.exit(Skip);
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const { page, close } = await openPlayground(site);
try {
  await setLimits(page, limits);
  for (const text of strings) {
    await typeText(page, text.slice(0, -1));
    const build = [];
    const total = [];
    const phases = [];
    let count = 0;
    for (let r = 0; r < runs; ++r) {
      await page.keyboard.type(text.slice(-1));
      await settle(page);
      const timing = await page.$eval('#timing', (e) => ({ ...e.dataset }));
      build.push(Number(timing.build));
      total.push(Number(timing.total));
      phases.push(`${timing.received}/${timing.shown}/${timing.cubes}`);
      count = await page.$eval('#count', (e) => Number(e.dataset.count));
      await page.keyboard.press('Backspace');
      await settle(page);
    }
    console.log(
      `${text}  ${count} dipoles  build ${median(build).toFixed(0)} ms  keystroke to drawn ${median(total).toFixed(0)} ms` +
        `  (median of ${runs}; build ${build.map((v) => v.toFixed(0)).join(' ')}; drawn ${total.map((v) => v.toFixed(0)).join(' ')};` +
        ` result/shown ms and cubes drawn ${phases.join(' ')})`,
    );
  }
} finally {
  await close();
}
