// The playground in a real browser: the page as a user drives it (typing,
// the examples menu, the cut, the downloads, a file from disk), checked
// against the native pool program on the same strings.
//   node page.test.mjs --site BUILD-WEB --bin BUILD/bin --data BUILD/Misc
// Exit status 77 (skipped) when the browser, the built page or the native
// programs are missing.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Skip, locate, nativeShapeFiles, natOf, nextFrames, openPlayground, readPng, settle, typeText, waitForFile } from './browser.mjs';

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

// The expected text of a download; UPDATE_GOLDEN=1 records it on purpose.
const Golden = join(import.meta.dirname, '..', '..', 'tests', 'data', 'web');
function golden(name, actual) {
  if (process.env.UPDATE_GOLDEN === '1') writeFileSync(join(Golden, name), actual, 'latin1');
  return readFileSync(join(Golden, name), 'latin1');
}

const count = () => page.$eval('#count', (e) => Number(e.dataset.count));
const text = (selector) => page.$eval(selector, (e) => e.textContent);
const visible = (selector) => page.$eval(selector, (e) => !e.hidden);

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

test('typed strings give the dipole counts of the native build', async () => {
  const strings = [
    'Ellipsoid(z,14,10,8,0)&Rotate(x,30)&Cut(1,1,1,4,4,4);', // a rotation and a cut
    'Brick(z,6,6,6,0)^Clone(3,10,0,0,2,0,10,0);', // clones
    '(Brick(z,24,24,8,0) OR Cylinder(z,24,8,8)) AND NOT Cylinder(x,40,4,4)&ShiftA(0,0,-20);',
  ];
  const native = nativeShapeFiles(paths, strings);
  for (let i = 0; i < strings.length; ++i) {
    await type(strings[i]);
    assert.equal(await count(), natOf(native[i]), strings[i]);
    assert.equal(await visible('#error'), false, strings[i]);
  }
});

test('errors show their message and a caret under the position', async () => {
  const cases = [
    // [string, what the message says, where the caret stands]
    ['Ellipsoid(z,10,10,10,0) AND Brik(z,4,4,4,0);', 'Unknown keyword.', 28],
    ['Ellipsoid(z,10,1x0,10,0);', 'The string does not parse.', 15],
    ['  Ellipsoid(z,10,1x0,10,0);', 'The string does not parse.', 17], // counted in the text as typed
    ['Ellipsoid(z,10,10,10,0)&Rotate(x,30;', 'The string does not parse.', 21],
    ['(Ellipsoid(z,10,10,10,0) OR Brick(z,8,8,8,0);', 'Unbalanced parentheses.', 0],
  ];
  for (const [string, message, at] of cases) {
    await type(string);
    assert.equal(await visible('#error'), true, string);
    assert.equal(await text('#error-line'), string);
    assert.equal(await text('#error-caret'), ' '.repeat(at) + '^', string);
    assert.equal(await text('#error-text'), `${message} (at position ${at + 1})`, string);
    assert.equal(await text('#count'), 'error');
    assert.equal(await page.$eval('#download-shape', (b) => b.disabled), true);
  }
});

test('an example from the menu renders, data file included', async () => {
  const examples = JSON.parse(readFileSync(join(paths.site, 'examples.json'), 'utf8'));
  const index = examples.findIndex((e) => e.text.startsWith('Aggregate(1,../Misc/onion.txt)'));
  assert.ok(index >= 0);
  await page.select('#examples', String(index));
  await settle(page);
  assert.equal(await page.$eval('#input', (e) => e.value), examples[index].text);
  const [native] = nativeShapeFiles(paths, [examples[index].text]);
  assert.equal(await count(), natOf(native));
});

test('a figure file from disk is read by the figure that names it', async () => {
  const [native] = nativeShapeFiles(paths, ['Graphics(../Misc/test.obj);']);
  await page.$('#files').then((input) => input.uploadFile(join(paths.data, 'test.obj')));
  await page.waitForFunction(() => document.getElementById('loaded').textContent.includes('test.obj'));
  await type('Graphics(test.obj);');
  assert.ok(natOf(native) > 0);
  assert.equal(await count(), natOf(native));
});

test('the downloads hold the built target', async () => {
  await type('Brick(z,2,2,2,0)&Compose(2,2,2) OR Brick(z,4,2,2,0);');
  await page.click('#download-shape');
  const shape = await waitForFile(downloads, 'target.out');
  assert.equal(shape, golden('brick.out', shape));
  await page.click('#download-adda');
  const adda = await waitForFile(downloads, 'target.geom');
  assert.equal(adda, golden('brick.geom', adda));
});

test('the cut plane hides part of the target and the view is not blank', async () => {
  await type('Ellipsoid(z,20,20,20,0);');
  const whole = readPng(await page.screenshot());
  await page.click('#cut-on');
  await nextFrames(page);
  const cut = readPng(await page.screenshot({ path: join(paths.site, 'playground-test.png') }));
  // The view's pixels that are not its background, in the two shots.
  const view = await page.$eval('#view', (c) => {
    const r = c.getBoundingClientRect();
    return { x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.width), h: Math.round(r.height) };
  });
  const lit = (png) => {
    let n = 0;
    for (let y = view.y; y < view.y + view.h; ++y)
      for (let x = view.x; x < view.x + view.w; ++x) {
        const i = (y * png.width + x) * png.channels;
        const r = png.pixels[i];
        const g = png.pixels[i + 1];
        const b = png.pixels[i + 2];
        if (r > 90 && r > b + 40) n++; // the first composition's orange
      }
    return n;
  };
  const litWhole = lit(whole);
  const litCut = lit(cut);
  assert.ok(litWhole > 0.02 * view.w * view.h, `only ${litWhole} target pixels`);
  assert.ok(litCut > 0 && litCut < litWhole, `cut ${litCut}, whole ${litWhole}`);
  assert.deepEqual(consoleErrors, []);
});

