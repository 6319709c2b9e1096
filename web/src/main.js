// The page: the editor, the view and the controls around a worker that
// runs the module. Each edit is built after a short pause; while a build
// runs, only the latest text waits for the next one, and a build still
// running a moment after a newer text arrived is abandoned: its worker is
// ended and a spare one, started beforehand, takes over.
import { Language } from './language.js';
import { Editor } from './editor.js';
import { View, compositionColour } from './view.js';

const DebounceMillis = 150;
// How long a build may run once a newer text waits before it is abandoned.
const CancelAfterMillis = 200;
const DrawLimit = 4000000;
const $ = (id) => document.getElementById(id);
const grouped = (n) => Math.round(n).toLocaleString('en');
const g6 = (v) => String(Number(v.toPrecision(6)));

// The fields a link holds, [element id, parameter of the link]. A build
// control added to the page gets a row here to be kept in links too.
const StateFields = [
  ['input', 's'],
  ['limits', 'limits'],
  ['sites', 'sites'],
  ['dipole-size', 'd'],
  ['wavelength', 'wavelength'],
  ['indices', 'm'],
];

// The figure files loaded, by name: every worker gets them all.
const files = new Map();

class Cancelled extends Error {}

// One worker running the module; requests carry an id that the answer names.
class Engine {
  constructor() {
    this.worker = new Worker('worker.js', { type: 'module' });
    this.pending = new Map();
    this.nextId = 1;
    this.worker.onmessage = (event) => {
      const { id, result, error, dead } = event.data;
      const p = this.pending.get(id);
      this.pending.delete(id);
      if (!p) return;
      if (error !== undefined) p.reject(Object.assign(new Error(error), { dead }));
      else p.resolve(result);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(Object.assign(new Error(event.message || 'the module could not be started'), { dead: true }));
    };
    for (const [name, bytes] of files) this.sendFile(name, bytes);
  }

  request(type, args = {}, transfer = []) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, type, ...args }, transfer);
    });
  }

  sendFile(name, bytes) {
    const copy = bytes.slice();
    return this.request('file', { name, bytes: copy.buffer }, [copy.buffer]);
  }

  fail(error) {
    for (const p of this.pending.values()) p.reject(error);
    this.pending.clear();
  }

  terminate() {
    this.worker.terminate();
    this.fail(new Cancelled('cancelled'));
  }
}

let engine = new Engine();
let spare = null;

// Ends the worker in use and goes on with the spare one.
function replaceEngine() {
  engine.terminate();
  engine = spare || new Engine();
  spare = new Engine();
}

function showFailure(text) {
  $('error').hidden = false;
  $('error-line').textContent = '';
  $('error-caret').textContent = '';
  $('error-text').textContent = text;
}

const view = new View($('view'), $('labels'));
let editor = null;
let running = null; // { job, started, phase } of the build under way
let queued = null; // { text, stamp } waiting for it
let timer = 0;
let cancelTimer = 0;
let drawn = 0;
let lastBounds = null;
// The target last built: { target: { text, limits, sites }, count, result, info }.
let lastGood = null;
const defaults = {};

// "auto" (the target's bounds widened by one), N, or X0:X1,Y0:Y1,Z0:Z1.
function limits() {
  return $('limits').value.trim() || 'auto';
}

// What a target is built with besides its string: a build, a download or
// the sizing names its target by the string and these.
function buildOptions() {
  return { limits: limits(), sites: $('sites').value };
}

// The dipole size, wavelength and refractive indices of the units fields:
// { units, problems } (a field that does not read is named in problems
// and left out).
function readUnits() {
  const problems = [];
  const positive = (id, name) => {
    const text = $(id).value.trim();
    if (!text) return 0;
    const v = Number(text);
    if (Number.isFinite(v) && v > 0) return v;
    problems.push(`${name} "${text}" is not a positive number.`);
    return 0;
  };
  const dipoleSize = positive('dipole-size', 'The dipole size');
  let wavelength = positive('wavelength', 'The wavelength');
  const indices = [];
  for (const word of $('indices').value.trim().split(/[\s;]+/).filter(Boolean)) {
    const m = /^([^,]+)(?:,([^,]+))?$/.exec(word);
    const re = m ? Number(m[1]) : NaN;
    const im = m && m[2] !== undefined ? Number(m[2]) : 0;
    if (Number.isFinite(re) && Number.isFinite(im)) indices.push([re, im]);
    else problems.push(`"${word}" is not a refractive index RE or RE,IM.`);
  }
  if (wavelength > 0 && !(dipoleSize > 0)) {
    problems.push('The wavelength needs a dipole size.');
    wavelength = 0;
  }
  if (indices.length && !(wavelength > 0)) problems.push('The refractive indices need a wavelength and a dipole size.');
  return { units: { dipoleSize, wavelength: dipoleSize > 0 ? wavelength : 0, indices: wavelength > 0 ? indices : [] }, problems };
}

// The state of the page in its address: the string and the fields of
// StateFields that differ from the page's own values.
function readState() {
  const params = new URLSearchParams(location.search);
  for (const [key, value] of new URLSearchParams(location.hash.slice(1))) params.set(key, value);
  for (const [id, key] of StateFields) if ($(id) && params.has(key)) $(id).value = params.get(key);
}

function writeState() {
  const params = new URLSearchParams();
  for (const [id, key] of StateFields) {
    const e = $(id);
    if (e && (key === 's' || e.value !== defaults[id])) params.set(key, e.value);
  }
  history.replaceState(null, '', location.pathname + location.search + '#' + params.toString());
}

// The body's data-state is "idle" once the text in the editor is shown
// (drawn or refused) and nothing waits; data-text is the text shown;
// data-abandoned counts the builds abandoned for a newer text.
function schedule(text) {
  const stamp = performance.now();
  clearTimeout(timer);
  document.body.dataset.state = 'waiting';
  timer = setTimeout(() => {
    timer = 0;
    submit({ text, stamp });
  }, DebounceMillis);
}

function submit(job) {
  if (!running) {
    run(job);
    return;
  }
  queued = job;
  clearTimeout(cancelTimer);
  const wait = Math.max(0, running.started + CancelAfterMillis - performance.now());
  cancelTimer = setTimeout(() => {
    if (running && running.phase === 'building' && queued) {
      document.body.dataset.abandoned = String(Number(document.body.dataset.abandoned || 0) + 1);
      running.cancelled = true;
      running = null;
      replaceEngine();
      const next = queued;
      queued = null;
      run(next);
    }
  }, wait);
}

async function run(job) {
  const mine = { job, started: performance.now(), phase: 'building' };
  running = mine;
  document.body.dataset.state = 'building';
  writeState();
  let result = null;
  let failure = null;
  try {
    result = await engine.request('build', { text: job.text, ...buildOptions(), units: readUnits().units });
  } catch (e) {
    failure = e;
  }
  if (mine.cancelled) return; // a newer text runs in its place
  mine.phase = 'presenting';
  if (failure) {
    if (failure.dead) {
      replaceEngine();
      result = {
        ok: false,
        reason:
          'The page stopped while building this target (it ran out of the memory a page may use, or failed) and ' +
          'has started again: give smaller limits, or build it with ddatarget.',
      };
    } else {
      result = { ok: false, reason: String(failure.message || failure) };
    }
  }
  job.received = performance.now();
  await present(job, result);
  running = null;
  document.body.dataset.text = job.text;
  if (queued) {
    const next = queued;
    queued = null;
    run(next);
  } else if (!timer) {
    document.body.dataset.state = 'idle';
  }
}

// Why the text gave no target: a parse failure as the library lays it out
// (the line, the caret under the place, the headline and why), or the
// library's sentence why the target could not be made.
function showError(result) {
  const failure = result.check && result.check.failure;
  $('error').hidden = false;
  if (failure && failure.failed) {
    $('error-line').textContent = failure.line;
    $('error-caret').textContent = failure.caret;
    $('error-text').textContent = `${failure.headline} ${failure.why}`;
    editor.markError(failure.position);
  } else {
    $('error-line').textContent = '';
    $('error-caret').textContent = '';
    $('error-text').textContent = result.reason || 'The target could not be built.';
    editor.markError(-1);
  }
}

// Every warning of the request, as the library says it.
function warningsOf(result) {
  return (result.check && result.check.warnings) || [];
}

function showWarnings(result) {
  const warnings = warningsOf(result);
  $('warnings').hidden = warnings.length === 0;
  $('warnings').textContent = warnings.map((w) => 'Warning: ' + w).join('\n');
}

// The Messages panel: each message with its kind (error, warning,
// progress, note): the reason a target was not made, the request's
// warnings, then the library's messages as they came, typed; lines the
// module printed are notes.
function showMessages(result) {
  const entries = [];
  if (!result.ok && result.reason && !(result.check && result.check.failure && result.check.failure.failed))
    entries.push({ kind: 'error', text: result.reason });
  for (const w of warningsOf(result)) entries.push({ kind: 'warning', text: w });
  const typed = result.typed || (result.messages ? [{ kind: 'note', text: result.messages }] : []);
  for (const m of typed) for (const line of m.text.split('\n').filter(Boolean)) entries.push({ kind: m.kind, text: line });
  for (const line of (result.printed || '').split('\n').filter(Boolean)) entries.push({ kind: 'note', text: line });
  const list = $('messages');
  list.replaceChildren(
    ...entries.map((m) => {
      const li = document.createElement('li');
      li.className = `kind-${m.kind}`;
      const kind = document.createElement('span');
      kind.className = 'kind';
      kind.textContent = m.kind;
      li.append(kind, m.text);
      return li;
    }),
  );
  const counts = {};
  for (const m of entries) counts[m.kind] = (counts[m.kind] || 0) + 1;
  const plural = { error: 'errors', warning: 'warnings', progress: 'progress', note: 'notes' };
  const parts = Object.entries(counts).map(([k, n]) => `${n} ${n === 1 ? k : plural[k] || k}`);
  $('messages-summary').textContent = parts.length ? `Messages: ${parts.join(', ')}` : 'Messages';
}

// The downloads name the target they give: the one shown, or the last
// good one (labelled so) while the string has an error; none without one.
function showDownloads(showingError) {
  const label = showingError ? ' (last good)' : '';
  for (const [id, name] of [
    ['download-shape', 'Shape file'],
    ['download-adda', 'ADDA file'],
    ['download-vti', 'VTK file'],
    ['download-png', 'View as PNG'],
  ]) {
    $(id).disabled = !lastGood;
    $(id).textContent = name + (lastGood ? label : '');
  }
  $('downloads-note').textContent =
    lastGood && showingError ? `The downloads are of the last good target: ${lastGood.target.text}` : '';
}

// The legend (each composition present, with its colour and its count as
// `ddatarget info` counts it), the extent and box, the sizing, and the
// whole report of `ddatarget info` under Measures. info: the fields of
// its JSON report, with `text` its lines.
function showInfo(info, result) {
  const legend = $('legend');
  legend.replaceChildren();
  $('extent').textContent = '';
  $('sizing').replaceChildren();
  $('measures').textContent = info && info.text ? info.text : '';
  const { units, problems } = readUnits();
  const sizing = $('sizing');
  const line = (text, cls) => {
    const p = document.createElement('div');
    if (cls) p.className = cls;
    p.textContent = text;
    sizing.appendChild(p);
    return p;
  };
  for (const problem of problems) line(problem, 'bad');
  if (!info) return;
  if (info.error) {
    line(info.error, 'bad');
    return;
  }
  const compositions = Object.entries(info.compositions).map(([k, n]) => [Number(k), n]);
  for (const [index, n] of compositions) {
    const li = document.createElement('li');
    li.dataset.composition = String(index);
    li.dataset.count = String(n);
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = compositionColour(index);
    li.append(swatch, `composition ${index}: ${grouped(n)} dipole${n === 1 ? '' : 's'}`);
    legend.appendChild(li);
  }
  if (info.isotropy === 'anisotropic') {
    const li = document.createElement('li');
    li.className = 'note';
    li.textContent = 'coloured by the x composition; a dipole counts under each of its compositions';
    legend.appendChild(li);
  }
  const [ex, ey, ez] = info.extent;
  const lines = [`extent ${ex} × ${ey} × ${ez}`];
  if (result && result.min)
    lines[0] += `  (x ${result.min[0]}:${result.max[0]}, y ${result.min[1]}:${result.max[1]}, z ${result.min[2]}:${result.max[2]})`;
  lines.push(`FFT box ${info.box.join(' × ')}`);
  lines.push(`radius ${g6(info.radius)} (volume-equivalent, lattice units)`);
  $('extent').textContent = lines.join('\n');

  if (info.dipole_size === undefined) {
    if (!problems.length) line('Give a dipole size to see the physical sizes.', 'note');
    return;
  }
  line(
    `size ${info.physical_extent.map(g6).join(' × ')}, radius ${g6(info.physical_radius)} (volume-equivalent), in the unit of d`,
  ).dataset.size = info.physical_extent.join(',');
  if (info.dipoles_per_wavelength !== undefined)
    line(`dipoles per wavelength ${g6(info.dipoles_per_wavelength)}`).id = 'per-wavelength';
  if (info.mkd !== undefined && info.mkd !== null) {
    line(`|m|kd ${g6(info.mkd)} (largest |m| = ${g6(info.largest_index)})`).id = 'mkd';
    if (compositions.length !== units.indices.length)
      line(`${units.indices.length} refractive indices for ${compositions.length} compositions.`, 'advice');
    if (info.mkd > 1)
      line(
        `|m|kd exceeds 1: the dipoles are too coarse for the DDA to be accurate; use a dipole size of at most ` +
          `${g6(info.largest_dipole_size)} (|m|kd < 1; 0.5 or less for accurate cross sections).`,
        'advice',
      );
  }
}

async function present(job, result) {
  $('program').textContent = (result.check && result.check.listing) || '';
  showWarnings(result);
  showMessages(result);
  if (!result.ok) {
    showError(result);
    $('timing').textContent = '';
    document.body.dataset.result = 'error';
    if (lastGood) {
      view.setDimmed(true);
      $('last-good').hidden = false;
      $('count').textContent = `last good target: ${grouped(lastGood.count)} dipole${lastGood.count === 1 ? '' : 's'}`;
      $('count').dataset.lastGood = 'yes';
    } else {
      $('count').textContent = 'error';
    }
    showDownloads(true);
    return;
  }
  $('error').hidden = true;
  $('last-good').hidden = true;
  delete $('count').dataset.lastGood;
  editor.markError(-1);
  document.body.dataset.result = 'ok';
  const count = result.count;
  lastGood = { target: { text: job.text, ...buildOptions() }, count, result: { min: result.min, max: result.max }, info: result.info };
  showDownloads(false);
  lastBounds = { min: result.min, max: result.max };
  updateCutRange();
  if (count > DrawLimit) {
    view.show(new Int16Array(0), new Uint8Array(0), new Uint8Array(0), result.min, result.max);
    $('count').textContent = `${grouped(count)} dipoles (not drawn: more than ${grouped(DrawLimit)})`;
  } else {
    view.show(result.xyz, result.comp, result.faces, result.min, result.max);
    $('count').textContent = `${grouped(count)} dipole${count === 1 ? '' : 's'}`;
  }
  $('count').dataset.count = String(count);
  showInfo(result.info, lastGood.result);
  if ($('measures-box').open) refreshUnits(); // with the shadows
  const shown = performance.now();
  // Drawn once the frame with the new target has been presented.
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const total = performance.now() - job.stamp;
  $('timing').textContent = `built in ${result.buildMillis.toFixed(0)} ms, drawn ${total.toFixed(0)} ms after the last keystroke`;
  $('timing').dataset.build = result.buildMillis.toFixed(1);
  $('timing').dataset.measures = (result.infoMillis || 0).toFixed(1);
  $('timing').dataset.total = total.toFixed(1);
  $('timing').dataset.debounce = String(DebounceMillis);
  $('timing').dataset.received = (job.received - job.stamp).toFixed(1);
  $('timing').dataset.shown = (shown - job.stamp).toFixed(1);
  $('timing').dataset.cubes = String(view.drawnCount);
  document.body.dataset.drawn = String(++drawn);
}

// The sizing of the target shown, again, after an edit of the units, and
// its shadows when the Measures panel is open.
async function refreshUnits() {
  writeState();
  if (!lastGood) return;
  const target = lastGood;
  try {
    const shadows = $('measures-box').open;
    const info = await engine.request('info', { target: target.target, units: readUnits().units, shadows });
    if (target === lastGood) showInfo(info, target.result);
  } catch (e) {
    if (!(e instanceof Cancelled)) showFailure(String(e.message || e));
  }
}

function updateCutRange() {
  if (!lastBounds) return;
  const axis = Number($('cut-axis').value);
  const slider = $('cut-at');
  slider.min = String(lastBounds.min[axis]);
  slider.max = String(lastBounds.max[axis]);
  applyCut();
}

function applyCut() {
  const at = Number($('cut-at').value);
  $('cut-value').textContent = String(at);
  view.setCut($('cut-on').checked, Number($('cut-axis').value), at, Number($('cut-sign').value));
}

function download(name, data, type = 'text/plain') {
  const url = URL.createObjectURL(data instanceof Blob ? data : new Blob([data], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// The legend and the count, top left of an exported picture.
function annotate(g) {
  g.font = '13px system-ui, sans-serif';
  g.textAlign = 'left';
  g.textBaseline = 'top';
  let y = 10;
  g.fillStyle = '#ddd';
  g.fillText($('count').textContent, 10, y);
  y += 18;
  for (const li of $('legend').children) {
    if (li.dataset.composition) {
      g.fillStyle = compositionColour(Number(li.dataset.composition));
      g.fillRect(10, y + 2, 11, 11);
    }
    g.fillStyle = '#ddd';
    g.fillText(li.textContent, 26, y);
    y += 17;
  }
  for (const line of $('extent').textContent.split('\n')) {
    g.fillStyle = '#bbb';
    g.fillText(line, 10, y);
    y += 16;
  }
}

// Figure files from the file field or dropped on the page: each worker
// gets them; an OBJ model offers the string that draws it.
async function loadFiles(list) {
  const names = [];
  for (const file of list) {
    const name = String(file.name).split(/[\\/]/).pop();
    if (!name || name === '.' || name === '..') continue;
    const bytes = new Uint8Array(await file.arrayBuffer());
    files.set(name, bytes);
    const sent = [engine.sendFile(name, bytes)];
    if (spare) sent.push(spare.sendFile(name, bytes));
    try {
      await Promise.all(sent);
      names.push(name);
    } catch (e) {
      if (!(e instanceof Cancelled)) showFailure(`${name} could not be loaded: ${e.message || e}`);
    }
  }
  if (!names.length) return;
  const note = $('loaded');
  note.replaceChildren(`Loaded: ${names.join(', ')} (name them in the string as they are)`);
  for (const name of names.filter((n) => /\.obj$/i.test(n))) {
    const use = document.createElement('button');
    use.className = 'use-file';
    const text = `Graphics(${name});`;
    use.textContent = text;
    use.title = 'Use this string';
    use.addEventListener('click', () => (editor.value = text));
    note.append(' ', use);
  }
  schedule(editor.value);
}

function setUpDropping() {
  const hint = $('drop-hint');
  let depth = 0;
  const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');
  document.addEventListener('dragenter', (e) => {
    if (!carriesFiles(e)) return;
    ++depth;
    hint.hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (depth > 0 && --depth === 0) hint.hidden = true;
  });
  document.addEventListener('dragover', (e) => {
    if (carriesFiles(e)) e.preventDefault();
  });
  document.addEventListener('drop', (e) => {
    depth = 0;
    hint.hidden = true;
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    loadFiles(e.dataTransfer.files);
  });
}

async function copyLink() {
  writeState();
  const link = location.href;
  const note = $('link-note');
  note.dataset.link = link;
  try {
    await navigator.clipboard.writeText(link);
    note.textContent = 'Link copied.';
  } catch {
    const field = document.createElement('input');
    field.value = link;
    field.readOnly = true;
    field.size = 40;
    note.replaceChildren('Copy this link: ', field);
    field.select();
  }
}

async function start() {
  for (const [id] of StateFields) if ($(id)) defaults[id] = $(id).value;
  readState();
  const words = await engine.request('init');
  spare = new Engine();
  const language = new Language(words);
  document.body.dataset.figures = String(words.figures.length);
  const side = Math.floor(Math.cbrt(words.cellLimit));
  $('limit-note').textContent =
    `The page builds within a box of at most ${grouped(words.cellLimit)} lattice cells (about ${side} on every ` +
    'side); a string that needs more is refused before it is built: build it with ddatarget.';
  editor = new Editor({
    input: $('input'),
    highlight: $('highlight'),
    popup: $('completion'),
    language,
    onChange: schedule,
  });

  const examples = await (await fetch('examples.json')).json();
  const menu = $('examples');
  examples.forEach((ex, i) => {
    const option = document.createElement('option');
    option.value = String(i);
    option.textContent = `${ex.section}: ${ex.text}`;
    menu.appendChild(option);
  });
  menu.addEventListener('change', () => {
    if (menu.value !== '') editor.value = examples[Number(menu.value)].text;
  });

  $('limits').addEventListener('change', () => schedule(editor.value));
  $('sites').addEventListener('change', () => schedule(editor.value));
  for (const id of ['dipole-size', 'wavelength', 'indices']) $(id).addEventListener('input', refreshUnits);
  $('measures-box').addEventListener('toggle', () => $('measures-box').open && refreshUnits());
  for (const id of ['cut-on', 'cut-sign', 'cut-at']) $(id).addEventListener('input', applyCut);
  $('cut-axis').addEventListener('input', updateCutRange);
  $('fit').addEventListener('click', () => view.fit(false));
  $('reset').addEventListener('click', () => view.fit(true));
  $('projection').addEventListener('click', () => {
    view.setOrthographic(!view.isOrthographic);
    $('projection').textContent = view.isOrthographic ? 'Orthographic' : 'Perspective';
    $('projection').dataset.mode = view.isOrthographic ? 'orthographic' : 'perspective';
  });
  $('copy-link').addEventListener('click', copyLink);

  // A download asks the worker for the target it names; one abandoned
  // with its worker (a newer text) is dropped.
  const ask = async (type) => {
    try {
      return await engine.request(type, { target: lastGood.target });
    } catch (e) {
      if (!(e instanceof Cancelled)) showFailure(String(e.message || e));
      return null;
    }
  };
  $('download-shape').addEventListener('click', async () => {
    const r = await ask('shapeFile');
    if (r && r.text) download('target.out', r.text);
  });
  $('download-adda').addEventListener('click', async () => {
    const r = await ask('adda');
    if (r && r.text) download('target.geom', r.text);
    else if (r) showFailure(r.messages.trim());
  });
  $('download-vti').addEventListener('click', async () => {
    const r = await ask('vti');
    if (r && r.bytes && r.bytes.length) download('target.vti', r.bytes, 'application/octet-stream');
    else if (r) showFailure(r.messages.trim());
  });
  $('download-png').addEventListener('click', async () => download('target.png', await view.png(annotate)));
  $('files').addEventListener('change', (event) => loadFiles(event.target.files));
  setUpDropping();

  document.body.dataset.ready = 'yes';
  schedule(editor.value);
}

start().catch((e) => showFailure(String(e.message || e)));
