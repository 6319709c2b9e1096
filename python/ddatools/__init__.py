"""DDA targets from construction strings, shape files, OBJ models and
arrays, as numpy arrays; the GPFA transform. A thin layer over the C++
libraries: every point, message and file comes from the same code as the
programs'."""
from ._ddatools import *  # noqa: F401,F403 (the extension's names are the package's)
from ._ddatools import Target, __version__  # noqa: F401
from . import _notebook, _targets

Target.from_points = classmethod(_targets.from_points)  # type: ignore[assignment]
Target.from_occupancy = classmethod(_targets.from_occupancy)  # type: ignore[assignment]
Target._repr_html_ = _notebook.repr_html  # type: ignore[attr-defined]
Target._repr_png_ = _notebook.repr_png  # type: ignore[attr-defined]
