"""A target in a notebook: the 3-D view (the playground's viewer embedded
whole) up to the stated number of dipoles, a matplotlib picture beyond it or
without the viewer; the docs' notebook executed by nbconvert."""
import base64
import json
import re
import shutil
import subprocess

import numpy as np
import pytest

import ddatools
from ddatools import _notebook
from conftest import SOURCE_DIR

HAS_VIEWER = _notebook.VIEWER.is_file()
needs_viewer = pytest.mark.skipif(not HAS_VIEWER, reason="the package carries no viewer (make web, then build)")


@pytest.mark.parametrize("points, faces", [
    ([[1, 1, 1]], [63]),
    ([[1, 1, 1], [2, 1, 1]], [0b111110, 0b111101]),          # +x of the first, -x of the second hidden
    ([[5, 5, 5], [5, 6, 5], [5, 5, 6]], [0b101011, 0b110111, 0b011111]),
])
def test_exposed_faces_are_those_without_a_neighbour(points, faces):
    np.testing.assert_array_equal(_notebook.exposed(np.array(points)), faces)


def view_data(html):
    data = json.loads(re.search(r"const d = (\{.*?\});", html).group(1))
    return {k: np.frombuffer(base64.b64decode(data[k]), t) for k, t in
            (("xyz", "<i2"), ("comp", np.uint8), ("faces", np.uint8))}, data


@needs_viewer
def test_the_view_holds_the_viewer_and_the_dipoles_that_show_a_face():
    t = ddatools.build("Ellipsoid(z,5,4,3,0) OVER Ellipsoid(z,7,6,5,0)&Compose(2,3,2);")
    html = t._repr_html_()
    assert t._repr_png_() is None
    assert _notebook.VIEWER.read_text() in html
    assert not re.search(r"<script[^>]+src=|<link", html)   # nothing fetched
    arrays, data = view_data(html)
    faces = _notebook.exposed(t.points)
    seen = faces != 0
    assert 0 < seen.sum() < len(t)
    np.testing.assert_array_equal(arrays["xyz"].reshape(-1, 3), t.points[seen])
    np.testing.assert_array_equal(arrays["comp"].reshape(-1, 3), t.compositions[seen])
    np.testing.assert_array_equal(arrays["faces"], faces[seen])
    assert (data["min"], data["max"]) == (t.points.min(axis=0).tolist(), t.points.max(axis=0).tolist())
    assert f"{len(t)} dipoles" in html
    # Two views in one notebook draw on canvases of their own.
    ids = re.findall(r'<canvas id="([^"]+)"', html + t._repr_html_())
    assert len(set(ids)) == 2


def test_beyond_the_limit_or_without_the_viewer_the_target_is_a_picture(monkeypatch, tmp_path):
    t = ddatools.build("Ellipsoid(z,5,4,3,0);")
    for name, value in (("VIEW_LIMIT", len(t) - 1), ("VIEWER", tmp_path / "none.js")):
        with monkeypatch.context() as m:
            m.setattr(_notebook, name, value)
            assert t._repr_html_() is None
            png = t._repr_png_()
            assert png.startswith(b"\x89PNG\r\n\x1a\n") and len(png) > 1000
    empty = ddatools.Target.from_points(np.zeros((0, 3), int))
    assert (empty._repr_html_() is not None) == HAS_VIEWER
    monkeypatch.setattr(_notebook, "VIEW_LIMIT", -1)
    assert empty._repr_png_().startswith(b"\x89PNG")


def test_the_docs_notebook_executes_and_its_html_holds_the_view_and_the_picture(tmp_path):
    if shutil.which("jupyter") is None:
        pytest.skip("jupyter-nbconvert is not installed")
    result = subprocess.run(["jupyter", "nbconvert", "--to", "html", "--execute", "--output-dir", str(tmp_path),
                             str(SOURCE_DIR / "docs" / "python_notebook.ipynb")],
                            capture_output=True, text=True, check=False)
    assert result.returncode == 0, result.stderr
    html = (tmp_path / "python_notebook.html").read_text()
    views = html.count('<div class="ddatools-view"')
    pictures = len(re.findall(r'<img src="data:image/png;base64,', html))
    assert (views, pictures) == ((1, 1) if HAS_VIEWER else (0, 2))
    assert "7153 dipoles, box 25 × 25 × 25" in html
    assert "257165 dipoles" in html and "257165 0.188" in html
