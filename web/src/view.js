// The 3-D view: every dipole a unit cube at its lattice point, coloured by
// its x-composition index, drawn as one instanced mesh of the cube faces
// that can be seen (a position, a face and a colour per instance), with a
// cut plane that hides the cubes beyond it, the dipoles' box, and labels in
// lattice units drawn on a canvas of their own over the view, beside the
// box and never over the body.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

// Composition colours, index 1 first; later indices repeat the cycle.
export const Palette = [
  [0.85, 0.55, 0.2], [0.25, 0.55, 0.85], [0.35, 0.75, 0.35], [0.85, 0.3, 0.35],
  [0.6, 0.45, 0.8], [0.9, 0.8, 0.3], [0.3, 0.75, 0.75], [0.7, 0.7, 0.7],
];

// The colour of composition index `index` as a CSS colour.
export function compositionColour(index) {
  const c = Palette[(index + Palette.length - 1) % Palette.length];
  return `rgb(${c.map((v) => Math.round(v * 255)).join(',')})`;
}

// The share of the canvas's width or height the fitted target's box spans
// along its tighter direction.
const FitShare = 0.8;
// The direction the camera looks from, toward the target, before the user turns it.
const DefaultDirection = new THREE.Vector3(1.1, -1.7, 1.1).normalize();
const Fov = 40;
const Background = 0x1c1f24;
const AxisColours = ['#e06060', '#60c060', '#6f8fe8'];

// One unit square per visible cube face: the square of the plane geometry
// (x, y in -0.5..0.5) is laid on face `face` (0..5: +x, -x, +y, -y, +z, -z)
// of the cube at `offset`, its two edges u, v chosen so that u x v is the
// outward normal (the face is front-facing from outside).
const vertexShader = `
attribute vec3 offset;
attribute float face;
attribute vec3 icolor;
varying vec3 vColor;
varying vec3 vNormal;
varying vec2 vSquare;
void main() {
  vec3 n; vec3 u; vec3 v;
  if (face < 0.5) { n = vec3(1.0, 0.0, 0.0); u = vec3(0.0, 1.0, 0.0); v = vec3(0.0, 0.0, 1.0); }
  else if (face < 1.5) { n = vec3(-1.0, 0.0, 0.0); u = vec3(0.0, 0.0, 1.0); v = vec3(0.0, 1.0, 0.0); }
  else if (face < 2.5) { n = vec3(0.0, 1.0, 0.0); u = vec3(0.0, 0.0, 1.0); v = vec3(1.0, 0.0, 0.0); }
  else if (face < 3.5) { n = vec3(0.0, -1.0, 0.0); u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 0.0, 1.0); }
  else if (face < 4.5) { n = vec3(0.0, 0.0, 1.0); u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 1.0, 0.0); }
  else { n = vec3(0.0, 0.0, -1.0); u = vec3(0.0, 1.0, 0.0); v = vec3(1.0, 0.0, 0.0); }
  vColor = icolor;
  vSquare = position.xy + 0.5;
  vNormal = normalize(normalMatrix * n);
  vec3 p = offset + 0.5 * n + position.x * u + position.y * v;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(p, 1.0);
}`;

// Lit by one light from the viewer's upper right; the rim of every square
// is darkened a little, so that the cubes stay apart where faces meet. A
// dimmed target (the last good one, kept while the string has an error) is
// greyed and darkened.
const fragmentShader = `
uniform float dim;
varying vec3 vColor;
varying vec3 vNormal;
varying vec2 vSquare;
void main() {
  vec3 light = normalize(vec3(0.4, 0.7, 1.0));
  float diffuse = max(dot(normalize(vNormal), light), 0.0);
  float rim = min(min(vSquare.x, 1.0 - vSquare.x), min(vSquare.y, 1.0 - vSquare.y));
  float edge = mix(0.78, 1.0, smoothstep(0.0, 0.07, rim));
  vec3 colour = vColor * (0.35 + 0.65 * diffuse) * edge;
  float grey = dot(colour, vec3(0.3, 0.5, 0.2));
  gl_FragColor = vec4(mix(colour, vec3(grey * 0.45), dim), 1.0);
}`;

// A step of 1, 2 or 5 times a power of ten giving at most about `count` ticks.
function tickStep(extent, count) {
  const raw = Math.max(extent, 1) / count;
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) if (m * p >= raw) return Math.max(1, m * p);
  return 10 * p;
}

// The twelve edges of a box as pairs of corner numbers (bit k of a corner
// number set: the upper end along axis k), four along each axis.
function edgesAlong(axis) {
  const others = [0, 1, 2].filter((k) => k !== axis);
  const edges = [];
  for (let s = 0; s < 4; ++s) {
    const base = ((s & 1) << others[0]) | ((s >> 1) << others[1]);
    edges.push([base, base | (1 << axis)]);
  }
  return edges;
}

export class View {
  // labels: the canvas the labels are drawn on, laid over `canvas`; without
  // one (the notebook's viewer) the view lays its own over it.
  constructor(canvas, labels) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.ownLabels = !labels;
    this.labels = labels || View.overlay(canvas);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(Background);
    this.perspective = new THREE.PerspectiveCamera(Fov, 1, 0.1, 10000);
    this.orthographic = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.1, 10000);
    for (const c of [this.perspective, this.orthographic]) {
      c.up.set(0, 0, 1);
      c.position.copy(DefaultDirection).multiplyScalar(100);
    }
    this.camera = this.perspective;
    this.halfHeight = 10; // of the orthographic view, at zoom 1
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.render());
    this.material = new THREE.ShaderMaterial({ vertexShader, fragmentShader, uniforms: { dim: { value: 0 } } });
    this.mesh = null;
    this.boxLines = null;
    this.target = null;
    this.box = null; // { min, max } of the dipoles, lattice units
    this.fittedBox = '';
    this.cut = { on: false, axis: 2, at: 0, sign: 1 };
    this.drawnCount = 0;
    new ResizeObserver(() => this.resize()).observe(canvas);
    this.resize();
  }

  // A canvas over `canvas` for the labels, in the same parent.
  static overlay(canvas) {
    const labels = document.createElement('canvas');
    Object.assign(labels.style, { position: 'absolute', pointerEvents: 'none' });
    const parent = canvas.parentNode;
    if (parent) {
      if (getComputedStyle(parent).position === 'static') parent.style.position = 'relative';
      parent.insertBefore(labels, canvas.nextSibling);
    }
    return labels;
  }

  get isOrthographic() {
    return this.camera === this.orthographic;
  }

  resize() {
    const c = this.renderer.domElement;
    const w = c.clientWidth || 1;
    const h = c.clientHeight || 1;
    this.renderer.setSize(w, h, false);
    const ratio = this.renderer.getPixelRatio();
    this.labels.width = Math.round(w * ratio);
    this.labels.height = Math.round(h * ratio);
    if (this.ownLabels)
      Object.assign(this.labels.style, {
        left: `${c.offsetLeft}px`,
        top: `${c.offsetTop}px`,
        width: `${w}px`,
        height: `${h}px`,
      });
    this.updateProjection();
    this.render();
  }

  updateProjection() {
    const c = this.renderer.domElement;
    const aspect = (c.clientWidth || 1) / (c.clientHeight || 1);
    this.perspective.aspect = aspect;
    this.perspective.updateProjectionMatrix();
    const o = this.orthographic;
    o.top = this.halfHeight;
    o.bottom = -this.halfHeight;
    o.left = -this.halfHeight * aspect;
    o.right = this.halfHeight * aspect;
    o.updateProjectionMatrix();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
    if (!window.noLabels) this.drawLabels();
  }

  // xyz: Int16Array (three per dipole), comp: Uint8Array (three per
  // dipole), faces: Uint8Array (per dipole, bit k set when its neighbour
  // across face k is empty); min, max: the dipoles' box. The camera is
  // fitted to a target whose box differs from the one last fitted.
  show(xyz, comp, faces, min, max) {
    this.target = { xyz, comp, faces, n: xyz.length / 3 };
    this.box = min && max ? { min: [...min], max: [...max] } : null;
    this.setDimmed(false);
    this.update();
    this.showBox();
    const key = this.box ? JSON.stringify(this.box) : '';
    if (this.box && key !== this.fittedBox) {
      this.fit();
      this.fittedBox = key;
    }
    this.render();
  }

  // The target kept while the string has an error is drawn greyed.
  setDimmed(dimmed) {
    this.material.uniforms.dim.value = dimmed ? 1 : 0;
    this.dimmed = dimmed;
    this.render();
  }

  // Only the faces that can be seen are drawn: those without a neighbour,
  // and with the cut on, the faces toward the cut of the cubes in its own
  // layer; the cubes beyond the cut are left out.
  update() {
    if (this.mesh) {
      this.scene.remove(this.mesh);
      this.mesh.geometry.dispose();
      this.mesh = null;
    }
    this.drawnCount = 0;
    const t = this.target;
    if (!t || t.n === 0) return;
    const { on, axis, at, sign } = this.cut;
    const cutFace = 1 << (2 * axis + (sign > 0 ? 0 : 1));
    const masks = new Uint8Array(t.n);
    let m = 0;
    for (let i = 0; i < t.n; ++i) {
      let mask = t.faces[i];
      if (on) {
        const c = t.xyz[3 * i + axis];
        if (c * sign > at * sign) continue;
        if (c === at) mask |= cutFace;
      }
      masks[i] = mask;
      for (let k = mask; k; k &= k - 1) ++m;
    }
    this.drawnCount = m;
    if (m === 0) return;
    const offsets = new Int16Array(m * 3);
    const faceOf = new Uint8Array(m);
    const colours = new Uint8Array(m * 3);
    let j = 0;
    for (let i = 0; i < t.n; ++i) {
      const mask = masks[i];
      if (!mask) continue;
      const colour = Palette[(t.comp[3 * i] + Palette.length - 1) % Palette.length];
      for (let f = 0; f < 6; ++f) {
        if (!(mask & (1 << f))) continue;
        for (let k = 0; k < 3; ++k) {
          offsets[3 * j + k] = t.xyz[3 * i + k];
          colours[3 * j + k] = colour[k] * 255;
        }
        faceOf[j++] = f;
      }
    }
    const square = new THREE.PlaneGeometry(1, 1);
    const geometry = new THREE.InstancedBufferGeometry();
    geometry.index = square.index;
    geometry.setAttribute('position', square.getAttribute('position'));
    geometry.setAttribute('offset', new THREE.InstancedBufferAttribute(offsets, 3, false));
    geometry.setAttribute('face', new THREE.InstancedBufferAttribute(faceOf, 1, false));
    geometry.setAttribute('icolor', new THREE.InstancedBufferAttribute(colours, 3, true));
    geometry.instanceCount = m;
    this.mesh = new THREE.Mesh(geometry, this.material);
    this.mesh.frustumCulled = false;
    this.scene.add(this.mesh);
  }

  // The corners of the box the cubes fill (each cube spans its lattice
  // point ± 0.5), corner number c having bit k set for the upper end along k.
  corners() {
    const { min, max } = this.box;
    const out = [];
    for (let c = 0; c < 8; ++c)
      out.push(new THREE.Vector3(...[0, 1, 2].map((k) => (c & (1 << k) ? max[k] + 0.5 : min[k] - 0.5))));
    return out;
  }

  showBox() {
    if (this.boxLines) {
      this.scene.remove(this.boxLines);
      this.boxLines.geometry.dispose();
      this.boxLines = null;
    }
    if (!this.box) return;
    const corners = this.corners();
    const points = [];
    for (let a = 0; a < 3; ++a) for (const [p, q] of edgesAlong(a)) points.push(corners[p], corners[q]);
    this.boxLines = new THREE.LineSegments(
      new THREE.BufferGeometry().setFromPoints(points),
      new THREE.LineBasicMaterial({ color: 0x5a6270 }),
    );
    this.scene.add(this.boxLines);
  }

  // Fits the camera to the target, looking from where it looks now (or,
  // with `reset`, from the starting direction): the projection of the
  // dipoles' box spans FitShare of the view along its tighter direction,
  // which leaves room for the labels around it.
  fit(reset = false) {
    if (!this.box) return;
    const corners = this.corners();
    const centre = corners[0].clone().add(corners[7]).multiplyScalar(0.5);
    const reach = corners[0].distanceTo(corners[7]) / 2;
    const dir = this.camera.position.clone().sub(this.controls.target);
    if (reset || dir.lengthSq() < 1e-12) dir.copy(DefaultDirection);
    dir.normalize();
    // The camera's axes for that direction (it looks along -dir, z up).
    const probe = this.perspective.clone();
    probe.position.copy(centre).add(dir);
    probe.up.set(0, 0, 1);
    probe.lookAt(centre);
    probe.updateMatrixWorld();
    const e = probe.matrixWorld.elements; // columns: right, up, back
    const c = this.renderer.domElement;
    const aspect = (c.clientWidth || 1) / (c.clientHeight || 1);
    const tanV = Math.tan(THREE.MathUtils.degToRad(Fov / 2));
    const tanH = tanV * aspect;
    let distance = 0; // from the centre, for the perspective camera
    let half = 0; // the orthographic view's half height
    for (const p of corners) {
      const d = p.clone().sub(centre);
      const px = Math.abs(d.x * e[0] + d.y * e[1] + d.z * e[2]);
      const py = Math.abs(d.x * e[4] + d.y * e[5] + d.z * e[6]);
      const pz = d.x * e[8] + d.y * e[9] + d.z * e[10];
      distance = Math.max(distance, pz + px / (FitShare * tanH), pz + py / (FitShare * tanV));
      half = Math.max(half, py / FitShare, px / (FitShare * aspect));
    }
    this.controls.target.copy(centre);
    this.perspective.position.copy(centre).addScaledVector(dir, distance);
    this.perspective.near = Math.max(0.05, (distance - reach) * 0.5);
    this.perspective.far = (distance + reach) * 20 + 100;
    this.halfHeight = Math.max(half, 1);
    this.orthographic.zoom = 1;
    this.orthographic.position.copy(centre).addScaledVector(dir, reach * 3 + 10);
    this.orthographic.near = 0.1;
    this.orthographic.far = reach * 60 + 100;
    this.updateProjection();
    this.controls.update();
    this.render();
  }

  // Orthographic (true) or perspective projection, keeping what is framed.
  setOrthographic(on) {
    if (on === this.isOrthographic) return;
    const target = this.controls.target;
    const dir = this.camera.position.clone().sub(target);
    const tanV = Math.tan(THREE.MathUtils.degToRad(Fov / 2));
    const reach = this.box ? this.corners()[0].distanceTo(this.corners()[7]) / 2 : 10;
    if (on) {
      // The height seen at the target's distance becomes the orthographic one.
      this.halfHeight = Math.max(dir.length() * tanV, 1);
      this.orthographic.zoom = 1;
      this.orthographic.position.copy(target).addScaledVector(dir.normalize(), reach * 3 + 10);
      this.orthographic.far = reach * 60 + 100;
      this.camera = this.orthographic;
    } else {
      const distance = this.halfHeight / this.orthographic.zoom / tanV;
      this.perspective.position.copy(target).addScaledVector(dir.normalize(), distance);
      this.perspective.near = Math.max(0.05, (distance - reach) * 0.5);
      this.perspective.far = (distance + reach) * 20 + 100;
      this.camera = this.perspective;
    }
    this.updateProjection();
    this.controls.object = this.camera;
    this.controls.update();
    this.render();
  }

  // Pixel position (CSS pixels) of a point of the scene.
  project(p) {
    const c = this.renderer.domElement;
    const v = p.clone().project(this.camera);
    return { x: ((v.x + 1) / 2) * c.clientWidth, y: ((1 - v.y) / 2) * c.clientHeight, z: v.z };
  }

  // The box's rectangle on the view, in CSS pixels: { x0, y0, x1, y1 }.
  projectedBox() {
    if (!this.box) return null;
    const ps = this.corners().map((p) => this.project(p));
    return {
      x0: Math.min(...ps.map((p) => p.x)),
      y0: Math.min(...ps.map((p) => p.y)),
      x1: Math.max(...ps.map((p) => p.x)),
      y1: Math.max(...ps.map((p) => p.y)),
    };
  }

  // Tick labels along one edge of the box for each axis, the edge whose
  // middle lies farthest from the box's projected centre (an edge of its
  // outline), each label pushed outward from the centre, off the body; the
  // axis name past the edge's middle; a small axis cross in the corner.
  drawLabels() {
    const g = this.labels.getContext('2d');
    const ratio = this.renderer.getPixelRatio();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, this.labels.width, this.labels.height);
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.font = '12px system-ui, sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    const c = this.renderer.domElement;
    this.drawCross(g, c.clientWidth - 48, c.clientHeight - 48);
    if (!this.box) return;
    const corners = this.corners();
    const centre = this.project(corners[0].clone().add(corners[7]).multiplyScalar(0.5));
    const { min, max } = this.box;
    for (let a = 0; a < 3; ++a) {
      let best = null;
      for (const [p, q] of edgesAlong(a)) {
        const P = this.project(corners[p]);
        const Q = this.project(corners[q]);
        const mid = { x: (P.x + Q.x) / 2, y: (P.y + Q.y) / 2 };
        const d = Math.hypot(mid.x - centre.x, mid.y - centre.y);
        if (!best || d > best.d) best = { p, q, P, Q, mid, d };
      }
      let ox = best.mid.x - centre.x;
      let oy = best.mid.y - centre.y;
      const len = Math.hypot(ox, oy) || 1;
      ox /= len;
      oy /= len;
      const pixels = Math.hypot(best.Q.x - best.P.x, best.Q.y - best.P.y);
      g.strokeStyle = AxisColours[a];
      g.lineWidth = 2;
      g.beginPath();
      g.moveTo(best.P.x, best.P.y);
      g.lineTo(best.Q.x, best.Q.y);
      g.stroke();
      const from = corners[best.p];
      const step = tickStep(max[a] - min[a] + 1, Math.max(1, Math.min(6, Math.floor(pixels / 45))));
      g.fillStyle = '#cfd3da';
      for (let t = Math.ceil(min[a] / step) * step; t <= max[a]; t += step) {
        const at = from.clone().setComponent(a, t);
        const s = this.project(at);
        g.fillText(String(t), s.x + ox * 16, s.y + oy * 16);
      }
      g.fillStyle = AxisColours[a];
      g.font = 'bold 14px system-ui, sans-serif';
      g.fillText('xyz'[a], best.mid.x + ox * 34, best.mid.y + oy * 34);
      g.font = '12px system-ui, sans-serif';
    }
  }

  // The directions of x, y and z as the camera sees them, at (x, y).
  drawCross(g, x, y) {
    const e = this.camera.matrixWorldInverse.elements;
    for (let a = 0; a < 3; ++a) {
      const dx = e[4 * a];
      const dy = e[4 * a + 1];
      g.strokeStyle = AxisColours[a];
      g.fillStyle = AxisColours[a];
      g.lineWidth = 2;
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(x + dx * 26, y - dy * 26);
      g.stroke();
      g.fillText('xyz'[a], x + dx * 36, y - dy * 36);
    }
  }

  // axis 0..2, keep the cubes with coordinate * sign <= at * sign.
  setCut(on, axis, at, sign) {
    this.cut = { on, axis, at, sign };
    this.update();
    this.render();
  }

  // The view as drawn now, labels included, with `annotate(g, width,
  // height)` drawing on top (the legend): a PNG blob.
  async png(annotate) {
    this.render();
    const c = this.renderer.domElement;
    const out = document.createElement('canvas');
    out.width = c.width;
    out.height = c.height;
    const g = out.getContext('2d');
    g.drawImage(c, 0, 0);
    g.drawImage(this.labels, 0, 0);
    const ratio = this.renderer.getPixelRatio();
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    if (annotate) annotate(g, c.clientWidth, c.clientHeight);
    return new Promise((resolve) => out.toBlob(resolve, 'image/png'));
  }
}
