// The page: the editor, the view and the buttons around one worker that
// runs the module. Each edit is built after a short pause; while a build
// runs, only the latest text waits for the next one.
import { Language } from './language.js';
import { Editor } from './editor.js';
import { View } from './view.js';

const DebounceMillis = 150;
const DrawLimit = 4000000;
const $ = (id) => document.getElementById(id);
const worker = new Worker('worker.js', { type: 'module' });
const pending = new Map();
let nextId = 1;

worker.onmessage = (event) => {
  const { id, result, error } = event.data;
  const p = pending.get(id);
  pending.delete(id);
  if (error !== undefined) p.reject(new Error(error));
  else p.resolve(result);
};
worker.onerror = (event) => showFailure('The module could not be started: ' + (event.message || 'unknown error'));

function request(type, args = {}, transfer = []) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, type, ...args }, transfer);
  });
}

function showFailure(text) {
  $('error').hidden = false;
  $('error-line').textContent = '';
  $('error-caret').textContent = '';
  $('error-text').textContent = text;
}

const view = new View($('view'));
let editor = null;
let building = false;
let queued = null; // { text, stamp } waiting for the running build
let timer = 0;
let drawn = 0;
let lastBounds = null;

// "auto" (the target's bounds widened by one), N, or X0:X1,Y0:Y1,Z0:Z1.
function limits() {
  return $('limits').value.trim() || 'auto';
}

// The body's data-state is "idle" once the text in the editor is shown
// (drawn or refused) and nothing waits; data-text is the text shown.
function schedule(text) {
  const stamp = performance.now();
  clearTimeout(timer);
  document.body.dataset.state = 'waiting';
  timer = setTimeout(() => {
    timer = 0;
    submit({ text, stamp });
  }, DebounceMillis);
}

async function submit(job) {
  if (building) {
    queued = job;
    return;
  }
  building = true;
  document.body.dataset.state = 'building';
  try {
    const result = await request('build', { text: job.text, limits: limits(), sites: $('sites').value });
    job.received = performance.now();
    await present(job, result);
  } catch (e) {
    showFailure(String(e.message || e));
  }
  building = false;
  document.body.dataset.text = job.text;
  if (queued) {
    const next = queued;
    queued = null;
    submit(next);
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
function showWarnings(result) {
  const warnings = (result.check && result.check.warnings) || [];
  $('warnings').hidden = warnings.length === 0;
  $('warnings').textContent = warnings.map((w) => 'Warning: ' + w).join('\n');
}

async function present(job, result) {
  $('messages').textContent = (result.messages || '') + (result.printed || '');
  $('program').textContent = (result.check && result.check.listing) || '';
  showWarnings(result);
  const downloadable = result.ok === true;
  $('download-shape').disabled = !downloadable;
  $('download-adda').disabled = !downloadable;
  if (!result.ok) {
    showError(result);
    $('count').textContent = 'error';
    $('timing').textContent = '';
    document.body.dataset.result = 'error';
    return;
  }
  $('error').hidden = true;
  editor.markError(-1);
  document.body.dataset.result = 'ok';
  const count = result.count;
  lastBounds = { min: result.min, max: result.max };
  updateCutRange();
  if (count > DrawLimit) {
    view.show(new Int16Array(0), new Uint8Array(0), new Uint8Array(0), result.min, result.max);
    $('count').textContent = `${count.toLocaleString('en')} dipoles (not drawn: more than ${DrawLimit.toLocaleString('en')})`;
  } else {
    view.show(result.xyz, result.comp, result.faces, result.min, result.max);
    $('count').textContent = `${count.toLocaleString('en')} dipole${count === 1 ? '' : 's'}`;
  }
  $('count').dataset.count = String(count);
  const shown = performance.now();
  // Drawn once the frame with the new target has been presented.
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const total = performance.now() - job.stamp;
  $('timing').textContent = `built in ${result.buildMillis.toFixed(0)} ms, drawn ${total.toFixed(0)} ms after the last keystroke`;
  $('timing').dataset.build = result.buildMillis.toFixed(1);
  $('timing').dataset.total = total.toFixed(1);
  $('timing').dataset.debounce = String(DebounceMillis);
  $('timing').dataset.received = (job.received - job.stamp).toFixed(1);
  $('timing').dataset.shown = (shown - job.stamp).toFixed(1);
  $('timing').dataset.cubes = String(view.drawnCount);
  document.body.dataset.drawn = String(++drawn);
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

function download(name, text) {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function start() {
  const words = await request('init');
  const language = new Language(words);
  document.body.dataset.figures = String(words.figures.length);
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
  for (const id of ['cut-on', 'cut-sign', 'cut-at']) $(id).addEventListener('input', applyCut);
  $('cut-axis').addEventListener('input', updateCutRange);

  $('download-shape').addEventListener('click', async () => {
    const { text } = await request('shapeFile');
    if (text) download('target.out', text);
  });
  $('download-adda').addEventListener('click', async () => {
    const r = await request('adda');
    if (r.text) download('target.geom', r.text);
    else showFailure(r.messages.trim());
  });
  $('files').addEventListener('change', async (event) => {
    const names = [];
    for (const file of event.target.files) {
      const bytes = await file.arrayBuffer();
      const r = await request('file', { name: file.name, bytes }, [bytes]);
      if (r.ok) names.push(r.name);
    }
    if (names.length) $('loaded').textContent = 'Loaded: ' + names.join(', ') + ' (name them in the string as they are)';
    schedule(editor.value);
  });

  document.body.dataset.ready = 'yes';
  schedule(editor.value);
}

start().catch((e) => showFailure(String(e.message || e)));
