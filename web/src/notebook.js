// The viewer a Python notebook embeds (ddatools' Target._repr_html_): the
// playground's 3-D view of one target, with no page around it. Bundled by
// itself into viewer.js (the global DdaViewer), so that a notebook's output
// holds it whole and needs no network.
import { View } from './view.js';

// xyz, comp, faces and the box corners min, max as View.show takes them.
export function showTarget(canvas, xyz, comp, faces, min, max) {
  const view = new View(canvas);
  view.show(xyz, comp, faces, min, max);
  return view;
}
