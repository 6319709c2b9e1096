// The playground in a real browser: the page as a user drives it (typing,
// the examples menu, the limits, the cut, the downloads, a file from disk),
// checked against the front door, ddatarget, on the same strings.
//   node page.test.mjs --site BUILD-WEB --bin BUILD/bin --data BUILD/Misc
// Exit status 77 (skipped) when the browser, the built page or the native
// programs are missing.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Skip, locate, nativeFiles, natOf, nextFrames, openPlayground, readPng, setLimits, settle, takeDownload, typeText } from './browser.mjs';

const paths = locate(process.argv);
if (paths.missing) {
  console.log(`skipped: ${paths.missing}`);
  process.exit(Skip);
}

let playground;
let page;
const consoleErrors = [];
const downloads = mkdtempSync(join(tmpdir(), 'playground-downloads-'));
const type = (text) => typeText(page, text);
const count = () => page.$eval('#count', (e) => Number(e.dataset.count));
const text = (selector) => page.$eval(selector, (e) => e.textContent);
const visible = (selector) => page.$eval(selector, (e) => !e.hidden);

const limitsTo = (value) => setLimits(page, value);

before(async () => {
  playground = await openPlayground(paths.site, { width: 1280, height: 760 }, async (p) => {
    p.on('console', (m) => {
      if (m.type() === 'error') consoleErrors.push(m.text());
    });
    p.on('pageerror', (e) => consoleErrors.push(String(e)));
    p.on('requestfailed', (r) => consoleErrors.push(`request failed: ${r.url()}`));
    const cdp = await p.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  });
  page = playground.page;
});

after(async () => {
  if (playground) await playground.close();
  rmSync(downloads, { recursive: true, force: true });
});

test('the page loads with every figure registered and draws its first target', async () => {
  assert.equal(await page.evaluate(() => document.body.dataset.figures), '40');
  assert.ok((await count()) > 0);
  assert.deepEqual(consoleErrors, []);
});

test('typed strings give the dipoles and the shape file of ddatarget build', async () => {
  const strings = [
    'Ellipsoid(z,14,10,8,0)&Rotate(x,30)&Cut(1,1,1,4,4,4);', // a rotation and a cut
    'Brick(z,6,6,6,0)^Clone(3,10,0,0,2,0,10,0);', // clones
    'Ellipsoid(z,6,6,6,0)&Compose(2,2,2) OVER Ellipsoid(z,10,10,10,0);', // a coated ball
  ];
  const native = nativeFiles(paths, strings);
  for (let i = 0; i < strings.length; ++i) {
    await type(strings[i]);
    assert.equal(await visible('#error'), false, strings[i]);
    assert.ok(natOf(native[i]) > 0, strings[i]);
    assert.equal(await count(), natOf(native[i]), strings[i]);
    await page.click('#download-shape');
    assert.equal(await takeDownload(downloads, 'target.out'), native[i], strings[i]);
  }
});

test('the ADDA download is what ddatarget writes in that format', async () => {
  const string = 'Ellipsoid(z,3,3,3,0)&Compose(2,2,2) OVER Ellipsoid(z,5,4,4,0);';
  const [native] = nativeFiles(paths, [string], ['--format', 'adda']);
  assert.match(native, /^Nmat=2$/m);
  await type(string);
  await page.click('#download-adda');
  assert.equal(await takeDownload(downloads, 'target.geom'), native);
});

test('errors show their message and a caret under the position', async () => {
  const parse = 'The construction string does not parse';
  const brik = 'Expected a figure or an operator keyword here. Brik is no figure name. Did you mean Brick? (Names are case-sensitive.)';
  const cases = [
    // [string, where the caret stands, what the page says]
    ['Ellipsoid(z,10,10,10,0) AND Brik(z,4,4,4,0);', 28, `${parse} (column 29): ${brik}`],
    ['  Ellipsoid(z,10,10,10,0) AND Brik(z,4,4,4,0);', 30, `${parse} (column 31): ${brik}`], // columns as typed
    ['(Ellipsoid(z,10,10,10,0) OR Brick(z,8,8,8,0);', 0, `${parse} (column 1): Unmatched '(' at column 1: it is never closed.`],
    ['Ellipsoid(z,10,1x0,10,0);', 15, `${parse} (column 16): Expected a valid figure text here. Cannot open file 1x0`],
  ];
  for (const [string, at, message] of cases) {
    await type(string);
    assert.equal(await visible('#error'), true, string);
    assert.equal(await text('#error-line'), string);
    assert.equal(await text('#error-caret'), ' '.repeat(at) + '^', string);
    assert.equal(await text('#error-text'), message);
    assert.equal(await text('#count'), 'error');
    assert.equal(await page.$eval('#download-shape', (b) => b.disabled), true);
  }
});

test('explicit limits clip with a warning; an unbounded string needs them', async () => {
  const ball = 'Ellipsoid(z,12,12,12,0);';
  const [clipped] = nativeFiles(paths, [ball], ['--limits', '8']);
  await type(ball);
  await limitsTo('8');
  assert.equal(await count(), natOf(clipped));
  assert.match(await text('#warnings'), /touches the limits at -x, \+x, -y, \+y, -z, \+z/);

  const hole = 'NOT Brick(z,4,4,4,0);';
  await limitsTo('auto');
  await type(hole);
  assert.match(await text('#error-text'), /not bounded/);
  await limitsTo('-3:3,-3:3,-3:3');
  const [native] = nativeFiles(paths, [hole], ['--limits', '-3:3,-3:3,-3:3']);
  assert.equal(await count(), natOf(native));
  await limitsTo('auto');
});

test('an example from the menu renders, data file included', async () => {
  const examples = JSON.parse(readFileSync(join(paths.site, 'examples.json'), 'utf8'));
  const index = examples.findIndex((e) => e.text.startsWith('Aggregate(1,../Misc/onion.txt)'));
  assert.ok(index >= 0);
  await page.select('#examples', String(index));
  await settle(page);
  assert.equal(await page.$eval('#input', (e) => e.value), examples[index].text);
  const [native] = nativeFiles(paths, [examples[index].text]);
  assert.equal(await count(), natOf(native));
});

test('a figure file from disk is read by the figure that names it', async () => {
  const [native] = nativeFiles(paths, ['Graphics(../Misc/test.obj);']);
  await page.$('#files').then((input) => input.uploadFile(join(paths.data, 'test.obj')));
  await page.waitForFunction(() => document.getElementById('loaded').textContent.includes('test.obj'));
  await type('Graphics(test.obj);');
  assert.ok(natOf(native) > 0);
  assert.equal(await count(), natOf(native));
});

test('the cut plane hides part of the target and the view is not blank', async () => {
  await type('Ellipsoid(z,20,20,20,0);');
  const whole = readPng(await page.screenshot());
  await page.click('#cut-on');
  await nextFrames(page);
  const cut = readPng(await page.screenshot({ path: join(paths.site, 'playground-test.png') }));
  // The view's pixels of the first composition's colour, in the two shots.
  const view = await page.$eval('#view', (c) => {
    const r = c.getBoundingClientRect();
    return { x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.width), h: Math.round(r.height) };
  });
  const lit = (png) => {
    let n = 0;
    for (let y = view.y; y < view.y + view.h; ++y)
      for (let x = view.x; x < view.x + view.w; ++x) {
        const i = (y * png.width + x) * png.channels;
        if (png.pixels[i] > 90 && png.pixels[i] > png.pixels[i + 2] + 40) n++; // orange
      }
    return n;
  };
  const litWhole = lit(whole);
  const litCut = lit(cut);
  assert.ok(litWhole > 0.02 * view.w * view.h, `only ${litWhole} target pixels`);
  assert.ok(litCut > 0 && litCut < litWhole, `cut ${litCut}, whole ${litWhole}`);
  assert.deepEqual(consoleErrors, []);
});

// The table every front door is tested from (tests/data/request/cases.tsv):
// here what the page says, for the rows it can reach (no files, one line).
test('the front doors table of cases', async () => {
  const table = readFileSync(new URL('../../tests/data/request/cases.tsv', import.meta.url), 'utf8');
  const rows = table.split('\n').filter((l) => l && !l.startsWith('#')).map((l) => l.split('\t'));
  await limitsTo('auto');
  for (const [outcome, files, string, phrase] of rows) {
    if (files === 'files' || string.includes('\\n')) continue;
    await type(string);
    if (outcome === 'refused') assert.ok((await text('#error-text')).includes(phrase), `${string}: ${await text('#error-text')}`);
    if (outcome === 'warned') assert.ok((await text('#warnings')).includes(phrase), `${string}: ${await text('#warnings')}`);
    if (outcome !== 'refused') assert.equal(await visible('#error'), false, string);
  }
});
