"""Targets from construction strings: the points of the C++ build, every
attribute, the limits, the errors and warnings."""
import math
import warnings

import numpy as np
import pytest

import ddatools
from conftest import SOURCE_DIR

ELLIPSOID = "Ellipsoid(z,5,4,3,0)&ShiftA(9,2,1);"


def test_points_equal_the_pool_programs_moved_by_the_completion_shift(pool):
    t = ddatools.build(ELLIPSOID)
    constructed = pool(ELLIPSOID)
    assert len(t) == len(constructed) > 0
    shift = np.array(t.x0, dtype=int)
    rows = np.array(constructed)
    np.testing.assert_array_equal(t.points, rows[:, :3] - shift)
    np.testing.assert_array_equal(t.compositions, rows[:, 3:])


def test_attributes_of_a_built_target():
    with pytest.warns(ddatools.LibraryWarning):  # composition 1 is not used
        t = ddatools.build("Brick(z,2,1,1,0)&Compose(2,3,2);", limits=4)
    np.testing.assert_array_equal(t.points, [[1, 1, 1], [2, 1, 1], [3, 1, 1]])
    assert t.points.dtype == np.int16 and t.points.shape == (3, 3)
    np.testing.assert_array_equal(t.compositions, [[2, 3, 2]] * 3)
    assert t.compositions.dtype == np.uint8
    np.testing.assert_array_equal(t.angle_index, [-1, -1, -1])
    assert t.angle_index.dtype == np.int16
    assert t.box == (3, 1, 1)
    assert t.a1 == (1.0, 0.0, 0.0) and t.a2 == (0.0, 1.0, 0.0) and t.dx == (1.0, 1.0, 1.0)
    assert t.x0 == (-2.0, -1.0, -1.0)
    assert t.anisotropy == "anisotropic"
    assert t.ncomp == 2
    assert t.angles == []
    assert t.text == "Brick(z,2,1,1,0)&Compose(2,3,2);"
    assert repr(t) == "<ddatools.Target: 3 dipoles, box (3, 1, 1)>"
    assert t.equivalent_radius() == pytest.approx((9 / (4 * math.pi)) ** (1 / 3))


def test_occupancy_holds_every_dipole_at_its_cell_and_nothing_else():
    t = ddatools.build(ELLIPSOID)
    occ = t.occupancy()
    assert occ.dtype == np.bool_ and occ.shape == t.box
    assert occ.sum() == len(t)
    assert occ[tuple((t.points - 1).T)].all()
    # Extents the transforms accept (2^p 3^q 5^r): the box grew at its upper end.
    for n in t.box:
        for f in (2, 3, 5):
            while n % f == 0:
                n //= f
        assert n == 1, t.box


def test_an_aggregate_is_disoriented_with_its_orientation_table():
    t = ddatools.build("Aggregate(1,{}/Misc/aggregate.txt);".format(SOURCE_DIR))
    assert t.anisotropy == "disoriented"
    assert len(t.angles) > 0
    assert t.angle_index.min() >= 0 and t.angle_index.max() < len(t.angles)


@pytest.mark.parametrize("limits, count", [
    (None, 123),                                # automatic: the whole ball
    (64, 123),
    (((-64, 64), (-64, 64), (-64, 64)), 123),
    (((0, 3), (-3, 3), (-3, 3)), 76),           # x >= 0: the disc x = 0 (29) and half the rest (47)
    (2, 117),                                   # clipped to -2..2: all 125 but the 8 corners
])
def test_limits_forms(limits, count):
    assert len(ddatools.build("Ellipsoid(z,3,3,3,0);", limits=limits)) == count


@pytest.mark.parametrize("limits, error", [
    (0, ValueError),
    (-3, ValueError),
    (True, TypeError),
    ("64", TypeError),
    (((0, 1), (0, 1)), ValueError),
    (((0, 1, 2), (0, 1), (0, 1)), ValueError),
])
def test_limits_refused(limits, error):
    with pytest.raises(error):
        ddatools.build("Ellipsoid(z,3,3,3,0);", limits=limits)


def test_limits_that_hold_no_target_are_the_librarys_error():
    with pytest.raises(ValueError, match=r"^The limits 3:1,0:1,0:1 hold no target: the lower limit along x is not below "
                                         r"the upper one\.$"):
        ddatools.build("Ellipsoid(z,3,3,3,0);", limits=((3, 1), (0, 1), (0, 1)))


@pytest.mark.parametrize("text, position, expected, detail, message", [
    ("Ellipsoid(z,3,3);", 15, "a valid figure text", "Figure Ellipsoid needs 4 numeric parameters, 2 given.",
     "The construction string does not parse (column 16):\n"
     "  Ellipsoid(z,3,3);\n"
     "                 ^\n"
     "  Expected a valid figure text here. Figure Ellipsoid needs 4 numeric parameters, 2 given."),
    ("Elipsoid(z,3,3,3,0);", 0, "a figure or an operator keyword",
     "Elipsoid is no figure name. Did you mean Ellipsoid? (Names are case-sensitive.)",
     "The construction string does not parse (column 1):\n"
     "  Elipsoid(z,3,3,3,0);\n"
     "  ^\n"
     "  Expected a figure or an operator keyword here. Elipsoid is no figure name. Did you mean Ellipsoid? "
     "(Names are case-sensitive.)"),
    ("(Ellipsoid(z,3,3,3,0);", 0, "", "Unmatched '(' at column 1: it is never closed.",
     "The construction string does not parse (column 1):\n"
     "  (Ellipsoid(z,3,3,3,0);\n"
     "  ^\n"
     "  Unmatched '(' at column 1: it is never closed."),
])
def test_refused_strings_raise_a_parse_error_with_the_message_and_its_parts(text, position, expected, detail,
                                                                           message):
    for call in (ddatools.build, ddatools.check):
        with pytest.raises(ddatools.ParseError) as e:
            call(text)
        assert isinstance(e.value, ValueError) and type(e.value).__module__ == "ddatools"
        assert str(e.value) == message
        assert (e.value.position, e.value.expected, e.value.detail) == (position, expected, detail)


@pytest.mark.parametrize("call, error, name", [
    (lambda: ddatools.build("Ellipsoid(z,3,3,3,0);", limits=(("a", 1), (0, 1), (0, 1))), TypeError, "limits"),
    (lambda: ddatools.build("Ellipsoid(z,3,3,3,0);", limits=((float("nan"), 1), (0, 1), (0, 1))), ValueError,
     "limits"),
    (lambda: ddatools.build("Ellipsoid(z,3,3,3,0);", limits=2 ** 80), ValueError, "limits"),
    (lambda: ddatools.build("Ellipsoid(z,3,3,3,0);", threads=1.5), TypeError, "threads"),
    (lambda: ddatools.build("Ellipsoid(z,3,3,3,0);", threads=2 ** 40), ValueError, "threads"),
    (lambda: ddatools.set_threads("4"), TypeError, "n"),
    (lambda: ddatools.build(3), TypeError, "text"),
])
def test_wrong_types_and_numbers_out_of_range_name_the_parameter(call, error, name):
    with pytest.raises(error, match=r"\b{}\b".format(name)):
        call()


def test_a_string_only_limits_bound_needs_explicit_limits():
    with pytest.raises(ValueError, match="^The target is not bounded"):
        ddatools.build("NOT Ellipsoid(z,3,3,3,0);")
    assert len(ddatools.build("NOT Ellipsoid(z,3,3,3,0);", limits=4)) == 9 ** 3 - 123


def test_automatic_limits_hold_a_target_beyond_the_pool_programs_box():
    assert len(ddatools.build("Ellipsoid(z,3,3,3,0)&ShiftA(100,0,0);")) == 123
    with pytest.warns(ddatools.LibraryWarning, match=r"^The target touches the limits at \+x; it may be clipped"):
        ddatools.build("Ellipsoid(z,3,3,3,0)&ShiftA(100,0,0);", limits=((96, 101), (-9, 9), (-9, 9)))


def test_library_warnings_reach_python_and_the_target_keeps_every_line():
    with pytest.warns(ddatools.LibraryWarning) as caught:
        t = ddatools.build("Brick(z,2,1,1,0)&Compose(2,3,2);", limits=4)
    assert [str(w.message) for w in caught] == [
        "The composition indices go up to 3 but 1 is not used; the indices must run from 1 to the number of "
        "compositions.",
        "Constructor::CollectMaterials. Material size = 2l, but 1l is not found in it.",
        "Constructor::CollectMaterials. This error will cause crach afrterward.",
    ]
    assert t.messages[:3] == ["Brick\n", "ConstructTarget::Build. Started.\n",
                              "ConstructTarget::Build. Target consist of 3 dipoles.\n"]


def test_a_clean_build_warns_nothing():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        ddatools.build("Ellipsoid(z,3,3,3,0);")


def test_check_returns_the_warnings_and_builds_nothing():
    assert ddatools.check("Ellipsoid(z,3,3,3,0);") == []
    assert ddatools.check("Ellipsoid(z,3,3,3,0); more") == [
        "column 23: the text after the first ';' is not read (the string ends there).",
        "Warning: Input line continues after EndOfString marker."]
    assert ddatools.check("Ellipsoid(q,3,3,3,0,7)&Rotate(x);") == [
        "column 11: Ellipsoid: the orientation 'q' is no axis letter (x, y or z); it is taken as z.",
        "column 11: Ellipsoid takes 4 parameters, 5 given; the extra one is ignored.",
        "column 24: Rotate takes 1 angle, 0 given; the missing one is taken as 0.",
    ]


def test_threads_give_the_same_target():
    one = ddatools.build(ELLIPSOID, threads=1)
    many = ddatools.build(ELLIPSOID, threads=4)
    np.testing.assert_array_equal(one.points, many.points)
    with pytest.raises(ValueError):
        ddatools.build(ELLIPSOID, threads=0)


def test_set_threads_sets_the_process_setting():
    default = ddatools.threads()
    try:
        ddatools.set_threads(3)
        assert ddatools.threads() == 3
        ddatools.build("Ellipsoid(z,3,3,3,0);", threads=2)
        assert ddatools.threads() == 3   # a build's own count does not stay
    finally:
        ddatools.set_threads(0)
    assert ddatools.threads() == default


def test_figures_lists_every_registered_figure_with_its_parameter_count():
    figures = ddatools.figures()
    assert len(figures) == 44
    assert figures["Ellipsoid"] == 4
    assert figures["FromFile"] == 0
    for name, count in figures.items():
        assert isinstance(count, int) and count >= 0, name


def test_a_message_repeated_at_once_is_kept_once_with_its_count():
    t = ddatools.build("Ellipsoid(z,3,3,3,0);")
    assert t.messages == ["Ellipsoid\n", "ConstructTarget::Build. Started.\n",
                          "ConstructTarget::Build. Target consist of 123 dipoles.\n",
                          "AbstractTarget: Dimension 7 changed to 8\n",
                          "(the message above was repeated 2 more times)\n"]


def test_info_is_the_library_report_with_the_derived_numbers():
    t = ddatools.build("Ellipsoid(z,20,20,20,0);")
    info = t.info(equivalent_radius=0.5, wavelength=0.5, m=[1.5 + 0.1j], directions=[(0, 0, 2)])
    assert info["dipoles"] == len(t)
    assert info["sized_by"] == {"equivalent_radius": 0.5}
    assert info["physical_radius"] == pytest.approx(0.5)
    assert info["mkd"] == pytest.approx(2 * math.pi * abs(1.5 + 0.1j) * info["dipole_size"] / 0.5)
    assert info["radius_of_gyration"] == pytest.approx(math.sqrt(0.6) * 20, rel=0.01)
    assert info["projected_areas"] == [{"direction": [0.0, 0.0, 1.0], "area": info["projected_area_axes"][2]}]
    assert info["surface_area"] == pytest.approx(4 * math.pi * 400, rel=0.03)
    # Direct over the points: the centroid and the second moment.
    r = t.points + np.array(t.x0)
    np.testing.assert_allclose(info["centroid"], r.mean(axis=0), atol=1e-9)
    second = ((r - r.mean(axis=0)) ** 2).sum(axis=1).mean() + 3 / 12
    assert info["radius_of_gyration"] == pytest.approx(math.sqrt(second))
    assert "projected_area_mean" in t.info(shadows=False) and t.info(shadows=False)["projected_area_mean"] is None
    assert t.info(all_shadows=True)["projected_area_mean"] == t.info()["projected_area_mean"]
    with pytest.raises(ValueError, match="Give one of a dipole size, a volume and an equivalent radius."):
        t.info(dipole_size=1, volume=2)
