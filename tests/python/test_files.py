"""Shape files and VTK series written, shape files read back, OBJ models
voxelized as the mesh converter does."""
import errno
import pathlib

import numpy as np
import pytest

import ddatools
from conftest import read_shape_points, run_program

BRICK_SHAPE = """>Brick(z,2,1,1,0)&Compose(2,3,2);  [sites: centre]
3 = NAT
     1.000000  0.000000  0.000000 = A_1 vector
     0.000000  1.000000  0.000000 = A_2 vector
     1.000000  1.000000  1.000000 = lattice spacings (d_x,d_y,d_z)/d
    -2.000000 -1.000000 -1.000000 = lattice offset x0(1-3) = (x_TF,y_TF,z_TF)/d for dipole 0 0 0
     JA  IX  IY  IZ ICOMP(x,y,z)
     0     1     1     1   2   3   2   -1
     1     2     1     1   2   3   2   -1
     2     3     1     1   2   3   2   -1
"""


@pytest.fixture
def brick():
    with pytest.warns(ddatools.LibraryWarning):
        return ddatools.build("Brick(z,2,1,1,0)&Compose(2,3,2);", limits=4)


def test_save_writes_the_completed_target_with_the_string_as_heading(brick, tmp_path):
    brick.save(str(tmp_path / "b.out"))
    assert (tmp_path / "b.out").read_text() == BRICK_SHAPE


def test_every_path_may_be_a_pathlib_path(brick, tmp_path, cube_obj):
    brick.save(tmp_path / "b.out")
    assert (tmp_path / "b.out").read_text() == BRICK_SHAPE
    assert ddatools.load(tmp_path / "b.out") == brick
    brick.save_vtr(tmp_path / "b")
    assert (tmp_path / "b.pvd").exists()
    brick.save_vtk(tmp_path / "b.vti")
    assert (tmp_path / "b.vti").exists()
    ddatools.build("Brick(z,2,1,1,0);", limits=4).save_adda(tmp_path / "b.geom")
    assert (tmp_path / "b.geom").exists()
    assert len(ddatools.voxelize(cube_obj)) == len(ddatools.voxelize(str(cube_obj))) > 0
    ddatools.aggregate(4, seed=1, path=tmp_path / "a.agg")
    assert (tmp_path / "a.agg").stat().st_size > 0
    for call in (brick.save, ddatools.load, ddatools.voxelize, lambda p: ddatools.aggregate(4, path=p)):
        with pytest.raises(TypeError, match="path"):
            call(3)


@pytest.mark.parametrize("call, path, message", [
    (lambda t, p: t.save(p), "/nonexistent/b.out",
     "AbstractTarget::Save. Cannot open file /nonexistent/b.out: No such file or directory."),
    (lambda t, p: t.save_adda(p), "/nonexistent/b.geom",
     "SaveAdda. Cannot open file /nonexistent/b.geom: No such file or directory."),
    (lambda t, p: ddatools.load(p), "/nonexistent/t.out", "FromFile::Load. Cannot open file /nonexistent/t.out."),
    (lambda t, p: ddatools.voxelize(p), "/nonexistent/m.obj", "cannot open input file /nonexistent/m.obj."),
    (lambda t, p: ddatools.aggregate(4, seed=1, path=p), "/nonexistent/a.agg",
     "WriteSphereFile. Cannot open /nonexistent/a.agg: No such file or directory."),
])
def test_a_file_that_cannot_be_opened_raises_with_the_number_the_name_and_the_librarys_message(call, path,
                                                                                               message):
    target = ddatools.build("Brick(z,2,1,1,0);", limits=4)
    for given in (path, pathlib.Path(path)):
        with pytest.raises(FileNotFoundError) as e:
            call(target, given)
        assert (e.value.errno, e.value.strerror, e.value.filename) == (errno.ENOENT, message, path)


def test_a_file_that_cannot_be_read_for_another_reason_has_its_own_number(brick, tmp_path):
    with pytest.raises(IsADirectoryError) as e:
        brick.save(tmp_path)
    assert e.value.errno == errno.EISDIR and e.value.filename == str(tmp_path)


def test_save_vtr_writes_both_series(brick, tmp_path):
    prefix = tmp_path / "b"
    brick.save_vtr(str(prefix))
    for name in ("b_1.vtr", "b.pvd", "b.Axes_1.vtr", "b.Axes.pvd"):
        assert (tmp_path / name).stat().st_size > 0, name


def test_load_gives_back_what_save_wrote(tmp_path):
    t = ddatools.build("Ellipsoid(z,5,4,3,0)&ShiftA(9,2,1);")
    t.save(str(tmp_path / "e.out"))
    back = ddatools.load(str(tmp_path / "e.out"))
    np.testing.assert_array_equal(back.points, t.points)
    np.testing.assert_array_equal(back.compositions, t.compositions)
    np.testing.assert_array_equal(back.occupancy(), t.occupancy())
    assert (back.box, back.a1, back.a2, back.dx, back.x0) == (t.box, t.a1, t.a2, t.dx, t.x0)
    assert (back.anisotropy, back.ncomp) == (t.anisotropy, t.ncomp)
    assert back.text == str(tmp_path / "e.out")


def test_load_keeps_points_below_the_first_cell(tmp_path):
    (tmp_path / "s.out").write_text(">\n2 = NAT\n1 0 0\n0 1 0\n1 1 1\n0.5 0 0\nJA\n"
                                    "0 -2 0 3 1 2 1 -1\n1 1 1 1 1 1 1 -1\n")
    t = ddatools.load(str(tmp_path / "s.out"))
    np.testing.assert_array_equal(t.points, [[-2, 0, 3], [1, 1, 1]])
    assert t.x0 == (0.5, 0.0, 0.0)
    assert t.box == (4, 2, 3)
    assert t.anisotropy == "anisotropic"
    occ = t.occupancy()
    assert occ.sum() == 2 and occ[0, 0, 2] and occ[3, 1, 0]


@pytest.mark.parametrize("scale", [1.0, 2.0])
def test_voxelize_gives_the_mesh_converters_points(cube_obj, tmp_path, scale):
    result = run_program("meshvox", [cube_obj, tmp_path / "cube.txt", scale], tmp_path)
    assert result.returncode == 0, result.stderr
    expected = sorted(row[:3] for row in read_shape_points(tmp_path / "cube.txt"))
    t = ddatools.voxelize(str(cube_obj), scale=scale)
    assert len(t) == len(expected) > 0
    np.testing.assert_array_equal(t.points, expected)
    assert (t.compositions == 1).all()
    assert (t.a1, t.a2, t.dx, t.x0) == ((1, 0, 0), (0, 1, 0), (1, 1, 1), (0, 0, 0))


def test_voxelize_refusals(tmp_path):
    (tmp_path / "notes.obj").write_text("these are no vertices\n")
    with pytest.raises(ValueError) as e:
        ddatools.voxelize(str(tmp_path / "notes.obj"))
    assert str(e.value) == "The model {} has no face.".format(tmp_path / "notes.obj")
    for scale in (0.0, -1.0, float("nan"), float("inf")):
        with pytest.raises(ValueError):
            ddatools.voxelize("/nonexistent/m.obj", scale=scale)


def test_save_adda_writes_the_solvers_geometry(tmp_path):
    with pytest.warns(ddatools.LibraryWarning):  # composition 1 is not used
        t = ddatools.build("Brick(z,2,1,1,0)&Compose(2,2,2);", limits=4)
    t.save_adda(str(tmp_path / "b.geom"))
    assert (tmp_path / "b.geom").read_text() == (
        "# Brick(z,2,1,1,0)&Compose(2,2,2);  [sites: centre]\nNmat=2\n1 1 1 2\n2 1 1 2\n3 1 1 2\n")


def test_save_adda_refusals(brick, tmp_path):
    with pytest.raises(ValueError) as e:
        brick.save_adda(str(tmp_path / "b.geom"))
    assert str(e.value) == ("SaveAdda. The target is anisotropic (its composition differs by direction), and the "
                            "ADDA format holds one composition per dipole: write it as a shape file. {} is not "
                            "written.".format(tmp_path / "b.geom"))
    assert not (tmp_path / "b.geom").exists()


@pytest.mark.parametrize("text", ["Ellipsoid(z,5,4,3,0)&ShiftA(9,2,1);",
                                  "Ellipsoid(z,4,4,4,0) OVER Ellipsoid(z,6,6,6,0)&Compose(2,2,2);"])
def test_save_and_save_adda_write_what_the_front_door_program_writes(tmp_path, text):
    t = ddatools.build(text)
    t.save(str(tmp_path / "py.out"))
    t.save_adda(str(tmp_path / "py.geom"))
    for args, ours in ((["-o", "prog.out"], "py.out"), (["--format", "adda", "-o", "prog.geom"], "py.geom")):
        result = run_program("ddatarget", ["build", text] + args, tmp_path)
        assert result.returncode == 0, result.stderr
        assert (tmp_path / args[-1]).read_bytes() == (tmp_path / ours).read_bytes()
