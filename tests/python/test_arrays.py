"""Targets from one's own arrays, compared, pickled and copied; the stubs
name what the module has."""
import ast
import copy
import json
import pathlib
import pickle
import re

import numpy as np
import pytest

import ddatools
from conftest import SOURCE_DIR, run_program


@pytest.fixture(scope="module")
def built():
    return ddatools.build("Ellipsoid(z,4,3,2,0) OVER Ellipsoid(z,6,5,4,0)&Compose(2,3,2);")


def test_points_with_their_vectors_give_a_target_equal_to_the_one_they_came_from(built):
    again = ddatools.Target.from_points(built.points[::-1], built.compositions[::-1], built.angle_index, built.a1,
                                        built.a2, built.dx, built.x0)
    assert again == built and not (again != built)
    np.testing.assert_array_equal(again.points, built.points)  # kept in point order
    assert (again.anisotropy, again.ncomp) == (built.anisotropy, built.ncomp)


@pytest.mark.parametrize("change", [
    lambda a: dict(a, x0=(0.5, 0, 0)),
    lambda a: dict(a, a1=(0, 0, 1)),
    lambda a: dict(a, a2=(1, 0, 0)),
    lambda a: dict(a, dx=(1, 1, 2)),
    lambda a: dict(a, compositions=np.where(np.arange(len(a["points"]))[:, None] == 0, 3, 1) * np.ones(3, int)),
    lambda a: dict(a, angle_index=np.r_[0, np.full(len(a["points"]) - 1, -1)]),
    lambda a: dict(a, points=a["points"][1:], compositions=None),
])
def test_any_field_that_differs_makes_targets_unequal(change):
    base = dict(points=[[1, 1, 1], [2, 1, 1], [2, 2, 1]], compositions=None, angle_index=None, a1=(1, 0, 0),
                a2=(0, 1, 0), dx=(1, 1, 1), x0=(0, 0, 0))
    assert ddatools.Target.from_points(**change(base)) != ddatools.Target.from_points(**base)


def test_a_stored_target_equals_the_built_one_and_no_other_object():
    t = ddatools.build("Brick(z,2,2,2,0)&ShiftA(9,0,0);")
    assert ddatools.Target.from_points(t.points, x0=t.x0) == t
    assert t != "a target" and t != None  # noqa: E711
    with pytest.raises(TypeError):
        hash(t)


@pytest.mark.parametrize("make", [
    lambda b: ddatools.Target.from_points(b.points, b.compositions, b.angle_index, b.a1, b.a2, b.dx, b.x0),
    lambda b: ddatools.Target.from_occupancy(b.occupancy()),
])
def test_targets_from_arrays_round_trip_through_save_and_load(tmp_path, built, make):
    t = make(built)
    t.save(tmp_path / "t.out")
    back = ddatools.load(tmp_path / "t.out")
    assert back == t
    np.testing.assert_array_equal(back.occupancy(), t.occupancy())


def test_occupancy_with_compositions_per_cell_or_per_direction(built):
    occ = built.occupancy()
    per_cell = np.zeros(occ.shape, np.uint8)
    per_cell[tuple((built.points - 1).T)] = built.compositions[:, 0]
    t = ddatools.Target.from_occupancy(occ, per_cell)
    np.testing.assert_array_equal(t.points, built.points)
    np.testing.assert_array_equal(t.compositions, np.repeat(built.compositions[:, :1], 3, axis=1))
    per_direction = np.zeros(occ.shape + (3,), np.uint8)
    per_direction[tuple((built.points - 1).T)] = built.compositions[:, ::-1]
    np.testing.assert_array_equal(ddatools.Target.from_occupancy(occ, per_direction).compositions,
                                  built.compositions[:, ::-1])
    # Default: composition 1, the box's centre at the origin.
    u = ddatools.Target.from_occupancy(np.ones((3, 2, 1), bool))
    assert len(u) == 6 and (u.compositions == 1).all() and u.x0 == (-2.0, -1.5, -1.0)
    assert (u.a1, u.a2, u.dx) == ((1, 0, 0), (0, 1, 0), (1, 1, 1))


@pytest.mark.parametrize("kwargs, error, text", [
    (dict(points=[[1.5, 1, 1]]), TypeError, "points"),
    (dict(points=[[1, 1]]), ValueError, "points"),
    (dict(points=[[40000, 1, 1]]), ValueError, "points"),
    (dict(points=[[1, 1, 1], [1, 1, 1]]), ValueError, "Two dipoles lie at the point 1 1 1"),
    (dict(points=[[1, 1, 1]], compositions=[0]), ValueError, "compositions"),
    (dict(points=[[1, 1, 1]], compositions=[[1, 2]]), ValueError, "compositions"),
    (dict(points=[[1, 1, 1]], compositions=["a"]), TypeError, "compositions"),
    (dict(points=[[1, 1, 1]], angle_index=[-2]), ValueError, "angle_index"),
    (dict(points=[[1, 1, 1]], a1=(1, 0)), ValueError, "a1"),
    (dict(points=[[1, 1, 1]], a2="xyz"), TypeError, "a2"),
    (dict(points=[[1, 1, 1]], dx=(1, 0, 1)), ValueError, "dx"),
    (dict(points=[[1, 1, 1]], x0=(0, float("inf"), 0)), ValueError, "x0"),
    (dict(points=[[-30000, 1, 1], [30000, 1, 1]]), ValueError, "do not fit a target"),
])
def test_from_points_refusals_name_the_parameter(kwargs, error, text):
    with pytest.raises(error, match=text):
        ddatools.Target.from_points(**kwargs)


@pytest.mark.parametrize("args, error, text", [
    ((np.ones((2, 2), bool),), ValueError, "mask"),
    ((np.ones((2, 2, 2)) * 0.5,), TypeError, "mask"),
    ((np.ones((2, 2, 2), bool), np.ones((2, 2), int)), ValueError, "compositions"),
    ((np.ones((2, 2, 2), bool), np.zeros((2, 2, 2), int)), ValueError, "compositions"),
])
def test_from_occupancy_refusals_name_the_parameter(args, error, text):
    with pytest.raises(error, match=text):
        ddatools.Target.from_occupancy(*args)


def test_an_empty_target_from_no_points():
    t = ddatools.Target.from_points(np.zeros((0, 3), int))
    assert len(t) == 0 and t.points.shape == (0, 3) and t.x0 == (0, 0, 0)
    assert ddatools.Target.from_occupancy(np.zeros((2, 2, 2), bool)) == t


def test_pickle_and_copy_give_equal_targets_with_their_text_angles_and_messages(built):
    aggregate = ddatools.build("Aggregate(1,{}/Misc/aggregate.txt);".format(SOURCE_DIR))
    for t in (built, aggregate, ddatools.Target.from_points([[1, 2, 3]])):
        for again in (pickle.loads(pickle.dumps(t)), copy.copy(t), copy.deepcopy(t)):
            assert again == t and again is not t
            assert (again.text, again.angles, again.anisotropy, again.ncomp) == (t.text, t.angles, t.anisotropy,
                                                                              t.ncomp)
            assert again.messages[:len(t.messages)] == t.messages
    assert aggregate.anisotropy == "disoriented"


def test_the_stubs_name_every_public_name_of_the_module():
    stub = ast.parse((pathlib.Path(ddatools.__file__).parent / "_ddatools.pyi").read_text())
    declared = {n.name for n in stub.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    declared |= {t.id for n in stub.body if isinstance(n, ast.AnnAssign) for t in [n.target]}
    public = {n for n in dir(ddatools._ddatools) if not n.startswith("_")}
    assert public <= declared, public - declared
    target = next(n for n in stub.body if isinstance(n, ast.ClassDef) and n.name == "Target")
    members = {n.name for n in target.body if isinstance(n, ast.FunctionDef)}
    members |= {n.target.id for n in target.body if isinstance(n, ast.AnnAssign)}
    assert {n for n in dir(ddatools.Target) if not n.startswith("_")} <= members
    # Each function and method takes the parameters the module's own
    # signature names, in its order.
    for scope, nodes in ((ddatools._ddatools, stub.body), (ddatools.Target, target.body)):
        for node in nodes:
            if not isinstance(node, ast.FunctionDef) or node.name.startswith("_") or node.name.startswith("from_"):
                continue
            signature = getattr(scope, node.name).__doc__.split("\n")[0]
            given = re.findall(r"(\w+): ", signature[signature.index("(") + 1:signature.rindex(")")])
            stubbed = [a.arg for a in node.args.args + node.args.kwonlyargs]
            assert [a for a in given if a != "self"] == [a for a in stubbed if a not in ("self", "cls")], node.name


@pytest.mark.parametrize("options, kwargs", [
    ([], {}),
    (["--dipole-size", "0.05", "--wavelength", "0.5", "--m", "1.5,0.01", "--m", "1.33"],
     dict(dipole_size=0.05, wavelength=0.5, m=[1.5 + 0.01j, 1.33])),
    (["--equivalent-radius", "1", "--direction", "1,1,0"], dict(equivalent_radius=1.0, directions=[(1, 1, 0)])),
])
def test_info_is_what_the_front_door_program_reports_as_json(tmp_path, options, kwargs):
    text = "Ellipsoid(z,4,3,2,0) OVER Ellipsoid(z,6,5,4,0)&Compose(2,2,2);"
    result = run_program("ddatarget", ["info", text, "--json", "-q"] + options, tmp_path)
    assert result.returncode == 0, result.stderr
    assert ddatools.build(text).info(**kwargs) == json.loads(result.stdout)
    # A target of the same points reports the same, but for the sampling
    # rule that made them, which points alone do not tell.
    t = ddatools.build(text)
    built = t.info(**kwargs)
    assert built.pop("sites") == "centre"
    assert ddatools.Target.from_points(t.points, t.compositions, x0=t.x0).info(**kwargs) == built
