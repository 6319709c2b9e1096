// The playground in a real browser: the page as a user drives it (typing,
// the examples menu, the limits, the cut, the downloads, a file from disk),
// checked against the front door, ddatarget, on the same strings.
//   node page.test.mjs --site BUILD-WEB --bin BUILD/bin --data BUILD/Misc
// Exit status 77 (skipped) when the browser, the built page or the native
// programs are missing.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  Skip, locate, nativeFiles, nativeInfo, natOf, nextFrames, openPlayground, readPng, setLimits, settle, siteRoot, takeDownload, typeText,
} from './browser.mjs';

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
  assert.equal(await page.evaluate(() => document.body.dataset.figures), '44');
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

test('the VTK download is the file ddatarget writes to a pipe (the page has no compression)', async () => {
  const string = 'Ellipsoid(z,3,3,3,0)&Compose(2,2,2) OVER Ellipsoid(z,5,4,4,0);';
  // Through a real pipe (node's own stdout of a child is a socket).
  const native = execFileSync('sh', ['-c', '"$0" build -q "$1" --stream -o /dev/null --vtk /dev/stdout | cat',
    join(paths.bin, 'ddatarget'), string], { stdio: ['ignore', 'pipe', 'pipe'] });
  assert.match(native.subarray(0, 200).toString('latin1'), /ImageData/);
  await type(string);
  await page.click('#download-vti');
  const got = await takeDownload(downloads, 'target.vti', 10000, true);
  assert.ok(got.equals(native), `${got.length} bytes from the page, ${native.length} from ddatarget`);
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
    assert.match(await text('#count'), /^last good target: [\d,]+ dipoles$/);
    assert.equal(await text('#download-shape'), 'Shape file (last good)');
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

// The rectangle of an element on the page, in CSS pixels.
const rectOf = (selector) =>
  page.$eval(selector, (c) => {
    const r = c.getBoundingClientRect();
    return { x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.width), h: Math.round(r.height) };
  });
// The view without the panel of the count and the legend over it.
const viewRect = async () => ({ ...(await rectOf('#view')), skip: await rectOf('#overlay') });

// The pixels of a screenshot within the view drawn in the first
// composition's colour (orange, lit or shaded, not dimmed): their number and
// the rectangle around them; view.skip, a rectangle left out.
function orange(png, view) {
  const skip = view.skip || { x: 0, y: 0, w: 0, h: 0 };
  let n = 0;
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (let y = view.y; y < view.y + view.h; ++y)
    for (let x = view.x; x < view.x + view.w; ++x) {
      if (x >= skip.x && x < skip.x + skip.w && y >= skip.y && y < skip.y + skip.h) continue;
      const i = (y * png.width + x) * png.channels;
      const [r, g, b] = [png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]];
      if (r > 36 && Math.abs(g / r - 0.647) < 0.1 && b / r < 0.4) {
        ++n;
        x0 = Math.min(x0, x);
        y0 = Math.min(y0, y);
        x1 = Math.max(x1, x);
        y1 = Math.max(y1, y);
      }
    }
  return { n, w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

test('each new target is fitted, from the direction the user turned the view to', async () => {
  const view = await viewRect();
  const fills = async () => {
    const o = orange(readPng(await page.screenshot()), view);
    return Math.max(o.w, o.h) / Math.min(view.w, view.h);
  };
  const framed = async (what) => {
    const share = await fills();
    assert.ok(share >= 0.5, `${what}: the target spans ${share.toFixed(2)} of the view's shorter side`);
  };
  await type('Brick(z,4,4,4,0);');
  await framed('a small brick');
  await type('Brick(z,80,40,30,0);'); // from inside the small one's view
  await framed('a large brick after it');
  // Turned by a drag, then a new target: still framed, and still turned.
  await page.mouse.move(view.x + view.w / 2, view.y + view.h / 2);
  await page.mouse.down();
  await page.mouse.move(view.x + view.w / 2 + 120, view.y + view.h / 2 + 40, { steps: 5 });
  await page.mouse.up();
  await nextFrames(page);
  await type('Brick(z,8,8,30,0);');
  await framed('a brick after turning');
  // Fitted from the turned direction: Fit (which keeps it) changes
  // nothing, Reset (the starting direction) does.
  const press = (id) => page.$eval(id, (b) => b.click()); // no focus ring or hover on the picture
  const shot = () => page.screenshot({ clip: { x: view.x, y: view.y, width: view.w, height: view.h } }); // no caret
  const turned = await shot();
  await press('#fit');
  await nextFrames(page);
  const again = await shot();
  assert.ok(turned.equals(again), 'Fit moved the camera of a target just fitted');
  await press('#reset');
  await nextFrames(page);
  await framed('reset');
  assert.ok(!turned.equals(await shot()), 'the new target was not seen from the turned direction');
  // The orthographic projection keeps the frame.
  await page.click('#projection');
  await nextFrames(page);
  assert.equal(await page.$eval('#projection', (b) => b.dataset.mode), 'orthographic');
  await framed('orthographic');
  await page.click('#projection');
});

test('the legend and the sizing are what ddatarget info reports', async () => {
  const strings = [
    'Ellipsoid(z,6,6,6,0)&Compose(2,2,2) OVER Ellipsoid(z,10,10,10,0);', // a coated ball
    'Ellipsoid(z,5,5,5,0)&Compose(1,2,3) OR Brick(z,3,3,3,0)&ShiftB(9,0,0)&Compose(4,4,4);', // anisotropic
  ];
  for (const string of strings) {
    const native = nativeInfo(paths, string);
    await type(string);
    const legend = await page.$$eval('#legend li[data-composition]', (items) =>
      Object.fromEntries(items.map((li) => [li.dataset.composition, Number(li.dataset.count)])),
    );
    assert.deepEqual(legend, native.compositions, string);
    assert.match(await text('#extent'), new RegExp(`^extent ${native.extent.join(' × ')}`));
    assert.match(await text('#extent'), new RegExp(`FFT box ${native.box.join(' × ')}`));
    // The box drawn, in the lattice units of the scan: the dipoles' own.
    const box = /\(x (-?\d+):(-?\d+), y (-?\d+):(-?\d+), z (-?\d+):(-?\d+)\)/.exec(await text('#extent')).slice(1).map(Number);
    assert.deepEqual([box[1] - box[0] + 1, box[3] - box[2] + 1, box[5] - box[4] + 1], native.extent, string);
  }
  const units = ['--dipole-size', '0.1', '--wavelength', '0.5', '--m', '1.5,0.1', '--m', '1.33'];
  const native = nativeInfo(paths, strings[0], units);
  await type(strings[0]);
  for (const [id, value] of [['dipole-size', '0.1'], ['wavelength', '0.5'], ['indices', '1.5,0.1 1.33']])
    await page.$eval(`#${id}`, (e, v) => {
      e.value = v;
      e.dispatchEvent(new Event('input'));
    }, value);
  await page.waitForSelector('#mkd');
  const g6 = (v) => String(Number(v.toPrecision(6)));
  assert.equal(await text('#mkd'), `|m|kd ${g6(native.mkd)} (largest |m| = ${g6(native.largest_index)})`);
  assert.equal(await text('#per-wavelength'), `dipoles per wavelength ${g6(native.dipoles_per_wavelength)}`);
  const size = await page.$eval('#sizing [data-size]', (e) => e.dataset.size.split(',').map(Number));
  assert.deepEqual(size, native.physical_extent);
  assert.match(await text('#sizing'), /\|m\|kd exceeds 1: .* at most 0\.0529341/);
  // Measures: ddatarget info's report, shadows included.
  await page.click('#measures-box summary');
  await page.waitForFunction(() => /averaged over all directions/.test(document.getElementById('measures').textContent));
  assert.equal(await text('#measures'), nativeInfo(paths, strings[0], units, true));
  await page.click('#measures-box summary');
  for (const id of ['dipole-size', 'wavelength', 'indices'])
    await page.$eval(`#${id}`, (e) => {
      e.value = '';
      e.dispatchEvent(new Event('input'));
    });
});

test('a link holds the string, the limits, the site rule and the units; a reload restores them', async () => {
  const string = 'Brick(z,5,3,2,0)&Rotate(z,30) OR Ellipsoid(z,4,4,4,0)&ShiftB(3,0,0);';
  const [native] = nativeFiles(paths, [string], ['--limits', '8', '--sites', 'truncated']);
  const link = `${playground.url}#${new URLSearchParams({ s: string, limits: '8', sites: 'truncated', d: '0.05' })}`;
  const other = await playground.open(link);
  try {
    assert.equal(await other.$eval('#input', (e) => e.value), string);
    assert.equal(await other.$eval('#limits', (e) => e.value), '8');
    assert.equal(await other.$eval('#sites', (e) => e.value), 'truncated');
    assert.equal(await other.$eval('#count', (e) => Number(e.dataset.count)), natOf(native));
    assert.match(await other.$eval('#sizing', (e) => e.textContent), /^size /);
    // Edits go into the address; a reload opens them again.
    await typeText(other, 'Brick(z,7,7,7,0);');
    await other.click('#copy-link');
    await other.waitForFunction(() => document.getElementById('link-note').dataset.link);
    const copied = await other.$eval('#link-note', (e) => e.dataset.link);
    assert.equal(copied, await other.evaluate(() => location.href));
    await other.reload({ waitUntil: 'load' });
    await settle(other);
    assert.equal(await other.$eval('#input', (e) => e.value), 'Brick(z,7,7,7,0);');
    const [brick] = nativeFiles(paths, ['Brick(z,7,7,7,0);'], ['--limits', '8', '--sites', 'truncated']);
    assert.equal(await other.$eval('#count', (e) => Number(e.dataset.count)), natOf(brick));
  } finally {
    await other.close();
  }
});

test('an error dims the last good target, which the count and the downloads name', async () => {
  const good = 'Ellipsoid(z,20,20,20,0);';
  const [native] = nativeFiles(paths, [good]);
  await type(good);
  const view = await viewRect();
  assert.ok(orange(readPng(await page.screenshot()), view).n > 1000);
  await type('Ellipsoid(z,20,20,20,0) AND Brik(z,4,4,4,0);');
  assert.equal(await visible('#last-good'), true);
  assert.equal(await text('#count'), `last good target: ${natOf(native).toLocaleString('en')} dipoles`);
  assert.equal(orange(readPng(await page.screenshot()), view).n, 0); // dimmed: grey
  assert.equal(await text('#download-shape'), 'Shape file (last good)');
  assert.equal(await text('#downloads-note'), `The downloads are of the last good target: ${good}`);
  await page.click('#download-shape');
  assert.equal(await takeDownload(downloads, 'target.out'), native);
  await type(good);
  assert.equal(await visible('#last-good'), false);
  assert.equal(await text('#download-shape'), 'Shape file');
});

test('a string too large for the page is refused before it is built, naming the limit', async () => {
  await type('Ellipsoid(z,300,300,300,0);');
  const message = await text('#error-text');
  assert.match(message, /^The target needs a box of (\d+) x \1 x \1 = [\d,]+ lattice cells, more than this page's limit of 60,000,000 cells/);
  assert.doesNotMatch(message, /Abort/);
  assert.match(await text('#limit-note'), /at most 60,000,000 lattice cells/);
  assert.equal(await page.$eval('#messages', (e) => e.querySelector('.kind-error').textContent), `error${message}`);
  await type('Brick(z,4,4,4,0);');
  assert.equal(await count(), 125);
});

test('the Messages panel lists the messages by kind', async () => {
  await type('Ellipsoid(z,12,12,12,0);');
  await limitsTo('8'); // touches the limits: a warning
  const messages = await page.$$eval('#messages li', (items) => items.map((li) => [li.className, li.textContent]));
  const kinds = new Set(messages.map(([kind]) => kind));
  assert.ok(kinds.has('kind-warning') && kinds.has('kind-progress'), JSON.stringify(messages));
  assert.ok(messages.some(([kind, line]) => kind === 'kind-warning' && /touches the limits/.test(line)));
  assert.match(await text('#messages-summary'), /^Messages: (\d+ (warnings?|progress|notes?)(, |$))+$/);
  await limitsTo('auto');
});

test('a string typed during a long build is shown within a second of the pause', async () => {
  await limitsTo('40');
  const abandoned = () => page.evaluate(() => Number(document.body.dataset.abandoned || 0));
  const before = await abandoned();
  await typeText(page, 'Gauss(z,100,5,1.5,5);', false); // seconds to build
  await page.waitForFunction(() => document.body.dataset.state === 'building');
  await type('Brick(z,4,4,4,0);');
  assert.equal(await count(), 125);
  assert.ok((await abandoned()) > before, 'no build was abandoned'); // more when typing paused
  const timing = await page.$eval('#timing', (e) => ({ ...e.dataset }));
  assert.ok(Number(timing.total) - Number(timing.debounce) < 1000, `drawn ${timing.total} ms after the last keystroke`);
  await limitsTo('auto');
});

test('a figure file dropped on the page is read by the figure that names it', async () => {
  const [native] = nativeFiles(paths, ['Graphics(../Misc/test.obj);']);
  const bytes = readFileSync(join(paths.data, 'test.obj')).toString('base64');
  await page.evaluate((b64) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], 'dropped.obj'));
    document.getElementById('view').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes);
  await page.waitForSelector('#loaded .use-file');
  assert.equal(await text('#loaded .use-file'), 'Graphics(dropped.obj);');
  await page.click('#loaded .use-file');
  await settle(page);
  assert.equal(await page.$eval('#input', (e) => e.value), 'Graphics(dropped.obj);');
  assert.equal(await count(), natOf(native));
});

test('the view exports as a PNG that is not blank', async () => {
  await type('Ellipsoid(z,6,6,6,0)&Compose(2,2,2) OVER Ellipsoid(z,10,10,10,0);');
  await page.click('#download-png');
  const png = readPng(await takeDownload(downloads, 'target.png', 10000, true));
  const view = await viewRect();
  const ratio = await page.evaluate(() => window.devicePixelRatio || 1);
  assert.equal(png.width, Math.round(view.w * ratio));
  assert.equal(png.height, Math.round(view.h * ratio));
  assert.ok(orange(png, { x: 0, y: 0, w: png.width, h: png.height }).n > 0.05 * png.width * png.height);
});

test("the notebook's viewer draws a target on a page of its own", async () => {
  const viewer = readFileSync(join(paths.site, 'viewer.js'), 'utf8');
  const other = await playground.blank();
  const errors = [];
  other.on('pageerror', (e) => errors.push(String(e)));
  try {
    await other.setContent('<div style="width:480px;height:360px"><canvas style="width:100%;height:100%;display:block"></canvas></div>');
    await other.addScriptTag({ content: viewer });
    await other.evaluate(() => {
      const points = [];
      for (let x = -1; x <= 1; ++x) for (let y = -1; y <= 1; ++y) for (let z = -1; z <= 1; ++z) points.push(x, y, z);
      const n = points.length / 3;
      // eslint-disable-next-line no-undef
      DdaViewer.showTarget(document.querySelector('canvas'), Int16Array.from(points), new Uint8Array(3 * n).fill(1),
        new Uint8Array(n).fill(63), [-1, -1, -1], [1, 1, 1]);
    });
    await nextFrames(other);
    const png = readPng(await other.screenshot());
    assert.deepEqual(errors, []);
    assert.ok(orange(png, { x: 0, y: 0, w: 480, h: 360 }).n > 0.05 * 480 * 360);
    assert.equal(await other.$$eval('canvas', (c) => c.length), 2); // the view and its labels
  } finally {
    await other.close();
  }
});

test('the site folder holds only what a web server needs', () => {
  const files = readdirSync(siteRoot(paths.site)).sort();
  assert.deepEqual(files, ['ddaweb.js', 'ddaweb.wasm', 'examples.json', 'index.html', 'main.js', 'style.css', 'worker.js']);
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
