// The 3-D view: every dipole a unit cube at its lattice point, coloured by
// its x-composition index, drawn as one instanced mesh of the cube faces
// that can be seen (a position, a face and a colour per instance), with a
// cut plane that hides the cubes beyond it and axes in lattice units.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

// Composition colours, index 1 first; later indices repeat the cycle.
export const Palette = [
  [0.85, 0.55, 0.2], [0.25, 0.55, 0.85], [0.35, 0.75, 0.35], [0.85, 0.3, 0.35],
  [0.6, 0.45, 0.8], [0.9, 0.8, 0.3], [0.3, 0.75, 0.75], [0.7, 0.7, 0.7],
];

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
// is darkened a little, so that the cubes stay apart where faces meet.
const fragmentShader = `
varying vec3 vColor;
varying vec3 vNormal;
varying vec2 vSquare;
void main() {
  vec3 light = normalize(vec3(0.4, 0.7, 1.0));
  float diffuse = max(dot(normalize(vNormal), light), 0.0);
  float rim = min(min(vSquare.x, 1.0 - vSquare.x), min(vSquare.y, 1.0 - vSquare.y));
  float edge = mix(0.78, 1.0, smoothstep(0.0, 0.07, rim));
  gl_FragColor = vec4(vColor * (0.35 + 0.65 * diffuse) * edge, 1.0);
}`;

function label(text, size) {
  const canvas = document.createElement('canvas');
  canvas.width = 128;
  canvas.height = 64;
  const g = canvas.getContext('2d');
  g.font = "bold 40px sans-serif";
  g.fillStyle = '#ddd';
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(text, 64, 32);
  const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: new THREE.CanvasTexture(canvas) }));
  sprite.scale.set(size * 2, size, 1);
  return sprite;
}

// A step of 1, 2 or 5 times a power of ten giving about five ticks.
function tickStep(extent) {
  const raw = Math.max(extent, 1) / 5;
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) if (m * p >= raw) return m * p;
  return 10 * p;
}

export class View {
  constructor(canvas) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0x1c1f24);
    this.camera = new THREE.PerspectiveCamera(40, 1, 0.1, 10000);
    this.camera.up.set(0, 0, 1);
    this.camera.position.set(60, -90, 60);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.render());
    this.material = new THREE.ShaderMaterial({ vertexShader, fragmentShader });
    this.mesh = null;
    this.target = null;
    this.cut = { on: false, axis: 2, at: 0, sign: 1 };
    this.drawnCount = 0;
    this.axes = null;
    this.framed = false;
    this.onDrawn = null;
    new ResizeObserver(() => this.resize()).observe(canvas);
    this.resize();
  }

  resize() {
    const c = this.renderer.domElement;
    const w = c.clientWidth || 1;
    const h = c.clientHeight || 1;
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }

  // xyz: Int16Array (three per dipole), comp: Uint8Array (three per
  // dipole), faces: Uint8Array (per dipole, bit k set when its neighbour
  // across face k is empty).
  show(xyz, comp, faces, min, max) {
    this.target = { xyz, comp, faces, n: xyz.length / 3 };
    this.update();
    this.showAxes(min || [0, 0, 0], max || [0, 0, 0]);
    if (!this.framed && this.target.n > 0) {
      this.frame(min, max);
      this.framed = true;
    }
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

  frame(min, max) {
    const centre = new THREE.Vector3((min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2);
    const size = Math.max(max[0] - min[0], max[1] - min[1], max[2] - min[2], 4) + 1;
    this.controls.target.copy(centre);
    this.camera.position.copy(centre).add(new THREE.Vector3(1.1, -1.7, 1.1).multiplyScalar(size));
    this.controls.update();
  }

  // Axes through the origin past the target, ticked in lattice units; kept
  // while the target stays within the same whole number of ticks (the
  // labels are textures, worth keeping between edits).
  showAxes(min, max) {
    const reach = Math.max(...max.map(Math.abs), ...min.map(Math.abs), 4) + 4;
    const step = tickStep(reach);
    const extent = Math.ceil(reach / step) * step;
    if (this.axes && this.axesExtent === extent) return;
    this.axesExtent = extent;
    if (this.axes) {
      this.scene.remove(this.axes);
      this.axes.traverse((o) => {
        if (o.geometry) o.geometry.dispose();
        if (o.material) {
          if (o.material.map) o.material.map.dispose();
          o.material.dispose();
        }
      });
    }
    const group = new THREE.Group();
    const size = Math.max(extent / 12, 1.5);
    const colours = [0xe06060, 0x60c060, 0x6080e0];
    for (let a = 0; a < 3; ++a) {
      const from = new THREE.Vector3();
      const to = new THREE.Vector3();
      from.setComponent(a, -extent);
      to.setComponent(a, extent);
      const line = new THREE.Line(
        new THREE.BufferGeometry().setFromPoints([from, to]),
        new THREE.LineBasicMaterial({ color: colours[a] }),
      );
      group.add(line);
      const name = label('xyz'[a], size * 1.5);
      name.position.setComponent(a, extent + size);
      group.add(name);
      for (let t = -Math.floor(extent / step) * step; t <= extent; t += step) {
        if (t === 0) continue;
        const tick = label(String(t), size);
        tick.position.setComponent(a, t);
        tick.position.setComponent((a + 1) % 3, -size * 0.8);
        group.add(tick);
      }
    }
    this.axes = group;
    this.scene.add(group);
  }

  // axis 0..2, keep the cubes with coordinate * sign <= at * sign.
  setCut(on, axis, at, sign) {
    this.cut = { on, axis, at, sign };
    this.update();
    this.render();
  }
}
