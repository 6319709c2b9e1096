"""The arrays of a Target are read-only views that keep it alive."""
import gc
import weakref

import numpy as np
import pytest

import ddatools


def test_arrays_stay_valid_after_the_target_is_deleted():
    t = ddatools.build("Ellipsoid(z,5,4,3,0);")
    expected = (t.points.copy(), t.compositions.copy(), t.angle_index.copy(), t.occupancy().copy())
    arrays = (t.points, t.compositions, t.angle_index, t.occupancy())
    del t
    gc.collect()
    ddatools.build("Brick(z,30,30,30,0);")  # new allocations over any freed memory
    for a, e in zip(arrays, expected):
        np.testing.assert_array_equal(a, e)


def test_the_target_lives_as_long_as_an_array_and_no_longer():
    t = ddatools.build("Ellipsoid(z,3,3,3,0);")
    gone = weakref.ref(t)
    points = t.points
    del t
    gc.collect()
    assert gone() is not None
    del points
    gc.collect()
    assert gone() is None


@pytest.mark.parametrize("name", ["points", "compositions", "angle_index", "occupancy"])
def test_arrays_are_read_only(name):
    t = ddatools.build("Ellipsoid(z,3,3,3,0);")
    a = getattr(t, name)
    a = a() if callable(a) else a
    with pytest.raises(ValueError):
        a[0] = 0
    with pytest.raises(ValueError):
        a.setflags(write=True)


def test_an_empty_target_gives_empty_arrays():
    with pytest.raises(ValueError, match="^The target has no dipole"):
        ddatools.build("Ellipsoid(z,3,3,3,0)&ShiftA(40,0,0);", limits=4)
    t = ddatools.build("Ellipsoid(z,3,3,3,0)&ShiftA(40,0,0);", limits=4, allow_empty=True)
    assert len(t) == 0
    assert t.points.shape == (0, 3) and t.compositions.shape == (0, 3) and t.angle_index.shape == (0,)
    assert t.occupancy().shape == t.box and not t.occupancy().any()
