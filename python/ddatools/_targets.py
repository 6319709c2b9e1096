"""Targets from one's own arrays: the arguments are checked here (types and
ranges, each error naming its parameter) and the C++ library completes the
target as it completes a shape file read back."""
import numpy as np


def _integers(value, name):
    a = np.asarray(value)
    if a.dtype.kind in "iu" or (a.size == 0 and a.dtype.kind == "f"):
        return a
    raise TypeError(f"{name}: integers, not {a.dtype} values.")


def _within(a, name, lo, hi):
    if a.size and (a.min() < lo or a.max() > hi):
        raise ValueError(f"{name}: values from {lo} to {hi}; {a.min()}..{a.max()} given.")


def _per_dipole(value, n, name, lo, hi, columns):
    """A (n,) or (n, 3) integer array as an (n, columns) array."""
    a = _integers(value, name)
    if columns == 3 and a.shape == (n,):
        a = np.repeat(a.reshape(n, 1), 3, axis=1)
    if a.shape != ((n, 3) if columns == 3 else (n,)):
        form = "N or N x 3" if columns == 3 else "N"
        raise ValueError(f"{name}: {form} values for the N = {n} points, not of shape {a.shape}.")
    _within(a, name, lo, hi)
    return a


def _triple(value, name, positive=False):
    try:
        t = [float(v) for v in value]
    except TypeError:
        raise TypeError(f"{name}: three numbers, not {type(value).__name__}.") from None
    except ValueError as e:
        raise TypeError(f"{name}: three numbers ({e}).") from None
    if len(t) != 3:
        raise ValueError(f"{name}: three numbers, {len(t)} given.")
    if not all(np.isfinite(t)) or (positive and min(t) <= 0):
        raise ValueError(f"{name}: three {'positive' if positive else 'finite'} numbers, {tuple(t)} given.")
    return t


def from_points(cls, points, compositions=None, angle_index=None, a1=(1.0, 0.0, 0.0), a2=(0.0, 1.0, 0.0),
                dx=(1.0, 1.0, 1.0), x0=None):
    """The completed target of one's own lattice points.

    points: N x 3 integers (IX, IY, IZ), any order, no point twice;
    compositions: None (1 for every dipole), N indices or N x 3 (for x, y,
    z), from 1 to 255; angle_index: None (-1 for every dipole) or N indices
    from -1; a1, a2: the target vectors; dx: the lattice spacings; x0: the
    lattice offset, None for the one that puts the centre of the points'
    box at the origin. The points are kept as given and ordered as a
    target orders them; the box spans them and the cell (1, 1, 1), each
    extent rounded up to a transform size, as for a shape file read back.
    """
    p = _integers(points, "points")
    if p.ndim != 2 or p.shape[1] != 3:
        raise ValueError(f"points: an N x 3 array, not of shape {p.shape}.")
    _within(p, "points", -32768, 32767)
    n = len(p)
    c = np.ones((n, 3), np.uint8) if compositions is None else _per_dipole(compositions, n, "compositions", 1, 255, 3)
    a = np.full(n, -1, np.int16) if angle_index is None else _per_dipole(angle_index, n, "angle_index", -1,
                                                                         32767, 1)
    if x0 is None:
        x0 = -(p.min(axis=0) + p.max(axis=0)) / 2.0 if n else (0.0, 0.0, 0.0)
    return cls._from_arrays(np.ascontiguousarray(p, np.int16), np.ascontiguousarray(c, np.uint8),
                            np.ascontiguousarray(a, np.int16), _triple(a1, "a1"), _triple(a2, "a2"),
                            _triple(dx, "dx", positive=True), _triple(x0, "x0"), [], "Target.from_points", "", [])


def from_occupancy(cls, mask, compositions=None):
    """The completed target of the cells of a 3-D mask (bool, or integers:
    nonzero is occupied): element [i, j, k] is the dipole at the point
    (i + 1, j + 1, k + 1), as Target.occupancy() gives them. compositions:
    None (1 everywhere), an integer array of the mask's shape (one index per
    cell) or of its shape with a last axis of 3 (x, y, z); read at the
    occupied cells only. x0 puts the centre of the dipoles' box at the
    origin; the unit lattice."""
    m = np.asarray(mask)
    if m.dtype.kind not in "biu":
        raise TypeError(f"mask: bool or integers, not {m.dtype} values.")
    if m.ndim != 3:
        raise ValueError(f"mask: three dimensions, not {m.ndim}.")
    occupied = m != 0
    points = np.argwhere(occupied) + 1
    if compositions is not None:
        c = _integers(compositions, "compositions")
        if c.shape not in (m.shape, m.shape + (3,)):
            raise ValueError(f"compositions: of the mask's shape {m.shape} (or with a last axis of 3), not "
                             f"{c.shape}.")
        compositions = c[occupied]
    return from_points(cls, points, compositions)
