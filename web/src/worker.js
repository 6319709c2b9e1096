// Runs the WebAssembly module off the page's thread, so that typing never
// waits for a build. Requests carry an id; every answer names the id it
// answers. Figure files land in /run, the module's working folder, and the
// shipped data files stand in /Misc, so that "../Misc/NAME" works as it does
// for the programs.
import createPlayground from './ddaweb.js';

let module = null;
const printed = [];

const ready = createPlayground({
  print: (text) => printed.push(text + '\n'),
  printErr: (text) => printed.push(text + '\n'),
}).then((m) => {
  module = m;
  m.FS.mkdir('/run');
  m.FS.chdir('/run');
  return m;
});

// Lines the module wrote to its standard streams since the last call.
function takePrinted() {
  const text = printed.join('');
  printed.length = 0;
  return text;
}

// For each dipole, bit k set when its lattice neighbour across face k (+x,
// -x, +y, -y, +z, -z) is empty: the faces that can be seen from outside. A
// bit grid over the dipoles' box, padded by one.
function exposedFaces(xyz, min, max) {
  const n = xyz.length / 3;
  const faces = new Uint8Array(n);
  if (n === 0) return faces;
  const nx = max[0] - min[0] + 3;
  const ny = max[1] - min[1] + 3;
  const nz = max[2] - min[2] + 3;
  const bits = new Uint32Array(Math.ceil((nx * ny * nz) / 32));
  const cell = (i) => ((xyz[3 * i] - min[0] + 1) * ny + (xyz[3 * i + 1] - min[1] + 1)) * nz + (xyz[3 * i + 2] - min[2] + 1);
  for (let i = 0; i < n; ++i) {
    const c = cell(i);
    bits[c >>> 5] |= 1 << (c & 31);
  }
  const has = (c) => (bits[c >>> 5] >>> (c & 31)) & 1;
  const steps = [ny * nz, -ny * nz, nz, -nz, 1, -1];
  for (let i = 0; i < n; ++i) {
    const c = cell(i);
    let mask = 0;
    for (let k = 0; k < 6; ++k) if (!has(c + steps[k])) mask |= 1 << k;
    faces[i] = mask;
  }
  return faces;
}

// The key of the target the module holds (its string, limits and site
// rule), null when it holds none: the downloads and the sizing name the
// target they mean, and a worker that does not hold it (a fresh one, or
// one whose last build failed) builds it again first.
let held = null;
const keyOf = (target) => JSON.stringify([target.text, target.limits, target.sites || 'centre']);

function buildTarget(target) {
  const result = module.build(target.text, target.limits, target.sites || 'centre');
  held = result.ok ? keyOf(target) : null;
  heldCount = result.ok ? result.count : 0;
  return result;
}

function hold(target) {
  if (!target) return false;
  if (held !== keyOf(target)) {
    buildTarget(target);
    takePrinted(); // its lines were shown when it was built first
  }
  return held === keyOf(target);
}

// Targets up to this many dipoles have their shadows measured when asked
// (the mean over all directions rasterizes the body 128 times: about 1.5 s
// a million dipoles).
const ShadowLimit = 1000000;
let heldCount = 0;

// What `ddatarget info` reports of the target held, by the same library
// operation: its JSON's fields, with `text` its lines; { error } when the
// units are refused. units: { dipoleSize, wavelength, indices: [[re, im],
// ...] } (0: none); shadows: whether to measure them.
function info(units, shadows) {
  const u = units || {};
  const r = module.info(u.dipoleSize || 0, u.wavelength || 0, u.indices || [], shadows && heldCount <= ShadowLimit);
  if (!r) return null;
  if (!r.ok) return { error: r.messages.trim() };
  return { ...JSON.parse(r.json), text: r.text };
}

const handlers = {
  init() {
    return { figures: module.figureNames(), keywords: module.keywords(), cellLimit: module.pageCellLimit() };
  },
  build({ text, limits, sites, units }) {
    const started = performance.now();
    const result = buildTarget({ text, limits, sites });
    result.buildMillis = performance.now() - started;
    if (result.ok) {
      result.faces = exposedFaces(result.xyz, result.min, result.max);
      const measured = performance.now();
      result.info = info(units, false);
      result.infoMillis = performance.now() - measured;
    }
    result.printed = takePrinted();
    return result;
  },
  check({ text }) {
    const result = module.check(text);
    result.printed = takePrinted();
    return result;
  },
  info({ target, units, shadows }) {
    return hold(target) ? info(units, shadows) : null;
  },
  shapeFile({ target }) {
    return { text: hold(target) ? module.shapeFile() : '' };
  },
  adda({ target }) {
    return hold(target) ? module.adda() : { text: '', messages: 'The target could not be built again.' };
  },
  vti({ target }) {
    return hold(target) ? module.vti() : { bytes: new Uint8Array(0), messages: 'The target could not be built again.' };
  },
  // A figure file from the user's disk; the name is a file name only.
  file({ name, bytes }) {
    const base = String(name).split(/[\\/]/).pop();
    if (!base || base === '.' || base === '..') return { ok: false, name: base };
    module.FS.writeFile('/run/' + base, new Uint8Array(bytes));
    return { ok: true, name: base };
  },
};

self.onmessage = async (event) => {
  const { id, type, ...args } = event.data;
  try {
    await ready;
    const handler = handlers[type];
    if (!handler) throw new Error('unknown request ' + type);
    const result = handler(args);
    const transfer = [];
    if (result && result.xyz) transfer.push(result.xyz.buffer, result.comp.buffer);
    if (result && result.faces) transfer.push(result.faces.buffer);
    self.postMessage({ id, result }, transfer);
  } catch (error) {
    // An abort (memory exhausted, or a fault) leaves the module unusable:
    // the page starts another worker.
    const text = String(error && error.message ? error.message : error);
    self.postMessage({ id, error: text, dead: error instanceof WebAssembly.RuntimeError || /^Aborted/.test(text) });
  }
};
