// What the page tests share: a static file server for the built page, a
// headless Chromium driven through puppeteer-core, the native front door
// (ddatarget) as the reference, and a PNG reader for the screenshots.
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { inflateSync } from 'node:zlib';

export const Skip = 77;
const Chromium = '/usr/bin/chromium';

// The folders the tests need, from --site, --bin and --data; null with the
// reason when something is missing (the test is then skipped).
export function locate(argv) {
  const arg = (name, fallback) => {
    const i = argv.indexOf(name);
    return i >= 0 && i + 1 < argv.length ? resolve(argv[i + 1]) : fallback;
  };
  const site = arg('--site', resolve('build-web'));
  const paths = {
    site,
    npm: join(site, 'npm'),
    bin: arg('--bin', resolve('build/bin')),
    data: arg('--data', resolve('build/Misc')),
  };
  if (!existsSync(Chromium)) return { missing: `no browser at ${Chromium}` };
  if (!existsSync(join(siteRoot(site), 'ddaweb.wasm')) || !existsSync(join(siteRoot(site), 'main.js')))
    return { missing: `the page is not built in ${site} (make web)` };
  if (!existsSync(join(paths.npm, 'node_modules', 'puppeteer-core'))) return { missing: 'puppeteer-core is not installed (make deps-web)' };
  if (!existsSync(join(paths.bin, 'ddatarget'))) return { missing: `no ddatarget in ${paths.bin}` };
  return paths;
}

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.map': 'application/json',
  '.png': 'image/png',
};

// Serves root on a free port of the loopback address; resolves to the server.
export function serve(root) {
  const base = normalize(root + sep);
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = normalize(join(base, path === '/' ? 'index.html' : path));
    if (!file.startsWith(base) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': Types[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// A headless Chromium with a fresh profile; the sandbox is left out only for root.
export async function launch(npm) {
  const require = createRequire(join(npm, 'package.json'));
  const puppeteer = require('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'playground-profile-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--enable-unsafe-swiftshader',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: Chromium, headless: true, args, ignoreDefaultArgs: ['--enable-automation'] });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// What `ddatarget build` writes for each string (automatic limits, run in
// the build's run folder so that ../Misc/ names the shipped files): the
// shape file text, or null when it refuses; `args` adds options
// (["--format", "adda"]).
export function nativeFiles(paths, strings, args = []) {
  const out = mkdtempSync(join(tmpdir(), 'playground-native-'));
  const run = join(paths.data, '..', 'run');
  mkdirSync(run, { recursive: true });
  try {
    return strings.map((s, i) => {
      const file = join(out, `entry${i}`);
      try {
        execFileSync(join(paths.bin, 'ddatarget'), ['build', s, '-q', '-o', file, ...args], { cwd: run, stdio: 'pipe' });
      } catch {
        return null;
      }
      return readFileSync(file, 'latin1');
    });
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

// What `ddatarget info --json` reports for a string (automatic limits), with
// `args` added (["--dipole-size", "0.1"]); its lines with `lines`.
export function nativeInfo(paths, string, args = [], lines = false) {
  const run = join(paths.data, '..', 'run');
  mkdirSync(run, { recursive: true });
  const out = execFileSync(join(paths.bin, 'ddatarget'), ['info', string, ...(lines ? [] : ['--json']), ...args], {
    cwd: run,
    encoding: 'utf8',
  });
  return lines ? out : JSON.parse(out);
}

// The NAT line of a shape file.
export function natOf(shape) {
  const m = /^(\d+) = NAT$/m.exec(shape || '');
  return m ? Number(m[1]) : -1;
}

// RGB(A) pixels of an 8-bit, non-interlaced PNG: { width, height, channels, pixels }.
export function readPng(buffer) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('only RGB and RGBA PNG');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// The text of the download `name` once it has landed in dir, which it
// leaves (so that the next download of that name lands under it again);
// its bytes with `binary`.
export async function takeDownload(dir, name, millis = 10000, binary = false) {
  const until = Date.now() + millis;
  while (Date.now() < until) {
    if (readdirSync(dir).includes(name)) {
      const text = binary ? readFileSync(join(dir, name)) : readFileSync(join(dir, name), 'latin1');
      rmSync(join(dir, name));
      return text;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download ${name} in ${dir}`);
}

// Waits until the editor's text is drawn or refused and nothing waits.
export function settle(page, timeout = 120000) {
  return page.waitForFunction(
    () => document.body.dataset.state === 'idle' && document.body.dataset.text === document.getElementById('input').value,
    { timeout },
  );
}

// Replaces the editor's text by typing it, as a user would (the completion
// list closed after it); `settled` waits for the page to show it.
export async function typeText(page, text, settled = true) {
  await page.click('#input');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.keyboard.press('Escape');
  if (settled) await settle(page);
}

// Sets the limits field as a user's edit does (the page rebuilds on change).
export async function setLimits(page, value) {
  await page.$eval(
    '#limits',
    (e, v) => {
      e.value = v;
      e.dispatchEvent(new Event('change'));
    },
    value,
  );
  await settle(page);
}

// The folder a web server serves: the site/ folder `make web` makes in
// the build folder `site` (or `site` itself when it is such a folder).
export function siteRoot(site) {
  return existsSync(join(site, 'site', 'index.html')) ? join(site, 'site') : site;
}

// The page built in `site`, served (its site/ folder alone) and opened in a
// fresh headless browser once its first target is shown: { page, url,
// open(address) (another page of the same browser, shown), blank() (a
// blank page of it), close }.
export async function openPlayground(site, viewport = { width: 1280, height: 760 }, prepare = async () => {}) {
  const server = await serve(siteRoot(site));
  const chrome = await launch(join(site, 'npm'));
  const page = await chrome.browser.newPage();
  await prepare(page);
  await page.setViewport(viewport);
  const url = `http://127.0.0.1:${server.address().port}/`;
  await page.goto(url, { waitUntil: 'load' });
  await settle(page);
  return {
    page,
    url,
    // A blank page of the same browser.
    async blank() {
      const other = await chrome.browser.newPage();
      await other.setViewport(viewport);
      return other;
    },
    async open(address) {
      const other = await chrome.browser.newPage();
      await other.setViewport(viewport);
      await other.goto(address, { waitUntil: 'load' });
      await settle(other);
      return other;
    },
    async close() {
      await chrome.close();
      server.close();
    },
  };
}

// Waits for the frame after the next one, so that what changed is drawn.
export function nextFrames(page) {
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}
