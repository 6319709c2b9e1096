"""A target in a notebook: an interactive 3-D view (the playground's viewer,
embedded whole in the output, so it needs no network) for a target of up to
VIEW_LIMIT dipoles when the package carries the viewer; otherwise a static
picture drawn with matplotlib."""
import base64
import html
import io
import itertools
import json
import pathlib

import numpy as np

# Up to this many dipoles a target is shown in the 3-D view; the output
# holds the dipoles that have a face to show (about 4 in 10 of a 100 000-
# dipole ball: some 250 kB in the notebook, besides the viewer's 0.6 MB).
VIEW_LIMIT = 100_000
# The static picture draws at most this many of the dipoles it can see.
PICTURE_LIMIT = 60_000

VIEWER = pathlib.Path(__file__).with_name("viewer.js")
_ids = itertools.count(1)

# Composition colours, index 1 first, as the playground's view has them.
PALETTE = [(0.85, 0.55, 0.2), (0.25, 0.55, 0.85), (0.35, 0.75, 0.35), (0.85, 0.3, 0.35),
           (0.6, 0.45, 0.8), (0.9, 0.8, 0.3), (0.3, 0.75, 0.75), (0.7, 0.7, 0.7)]


def exposed(points):
    """Per dipole, bit k set when its neighbour across face k (+x, -x, +y,
    -y, +z, -z) is empty: the faces that can be seen from outside."""
    faces = np.zeros(len(points), np.uint8)
    if len(points) == 0:
        return faces
    lo = points.min(axis=0).astype(np.int64) - 1
    cells = points.astype(np.int64) - lo
    grid = np.zeros(tuple(cells.max(axis=0) + 2), bool)
    grid[tuple(cells.T)] = True
    for k, (axis, step) in enumerate((a, s) for a in range(3) for s in (1, -1)):
        n = cells.copy()
        n[:, axis] += step
        faces |= (~grid[tuple(n.T)]).astype(np.uint8) << k
    return faces


def _viewed(target):
    return len(target) <= VIEW_LIMIT and VIEWER.is_file()


def _label(target):
    return f"{len(target)} dipoles, box {target.box[0]} × {target.box[1]} × {target.box[2]}"


def repr_html(target):
    """The 3-D view, or None (the picture then) beyond VIEW_LIMIT dipoles or
    without the viewer."""
    if not _viewed(target):
        return None
    points = np.asarray(target.points)
    faces = exposed(points)
    seen = faces != 0
    xyz = np.ascontiguousarray(points[seen], "<i2")
    comp = np.ascontiguousarray(target.compositions[seen], np.uint8)
    data = {
        "xyz": base64.b64encode(xyz.tobytes()).decode(),
        "comp": base64.b64encode(comp.tobytes()).decode(),
        "faces": base64.b64encode(faces[seen].tobytes()).decode(),
        "min": points.min(axis=0).tolist() if len(points) else [0, 0, 0],
        "max": points.max(axis=0).tolist() if len(points) else [0, 0, 0],
    }
    canvas = f"ddatools-view-{next(_ids)}"
    viewer = VIEWER.read_text()
    return f"""<div class="ddatools-view" style="position:relative;width:100%;max-width:720px;height:440px">
<canvas id="{canvas}" style="width:100%;height:100%;display:block"></canvas>
<div style="position:absolute;left:8px;top:6px;color:#ddd;font:12px sans-serif;pointer-events:none">{html.escape(_label(target))}</div>
</div>
<script>
if (typeof window.DdaViewer === "undefined") {{
{viewer}
window.DdaViewer = DdaViewer;
}}
(function () {{
  const d = {json.dumps(data)};
  const bytes = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
  const xyz = new Int16Array(bytes(d.xyz).buffer);
  window.DdaViewer.showTarget(document.getElementById("{canvas}"), xyz, bytes(d.comp), bytes(d.faces), d.min, d.max);
}})();
</script>"""


def repr_png(target):
    """A picture of the target's visible dipoles (matplotlib), when the 3-D
    view is not shown; None when it is, or without matplotlib."""
    if _viewed(target):
        return None
    try:
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        from matplotlib.figure import Figure
    except ImportError:
        return None
    points = np.asarray(target.points)
    seen = exposed(points) != 0
    p = points[seen]
    comp = np.asarray(target.compositions)[seen, 0].astype(int)
    if len(p) > PICTURE_LIMIT:
        keep = np.random.default_rng(0).choice(len(p), PICTURE_LIMIT, replace=False)
        p, comp = p[np.sort(keep)], comp[np.sort(keep)]
    colours = np.array(PALETTE)[(comp - 1) % len(PALETTE)] if len(p) else np.zeros((0, 3))
    fig = Figure(figsize=(5, 4.2), dpi=80)
    FigureCanvasAgg(fig)
    ax = fig.add_subplot(projection="3d")
    if len(p):
        lo, hi = p.min(axis=0), p.max(axis=0)
        # Markers about a lattice cell wide at the picture's scale.
        size = float(np.clip((160.0 / max(int((hi - lo).max()) + 1, 1)) ** 2, 1.0, 80.0))
        ax.scatter(p[:, 0], p[:, 1], p[:, 2], c=colours, s=size, marker="s", depthshade=True, linewidths=0)
        ax.set_box_aspect(np.maximum(hi - lo, 1))
    ax.set_xlabel("x")
    ax.set_ylabel("y")
    ax.set_zlabel("z")
    ax.set_title(_label(target), fontsize=10)
    out = io.BytesIO()
    fig.savefig(out, format="png")
    return out.getvalue()
