"""The binary target files read back by their own readers: the .vti file by
VTK's XML reader, the HDF5 file by h5py."""
import json
import subprocess
import warnings

import numpy as np
import pytest

import ddatools
from conftest import BIN_DIR, SOURCE_DIR, run_program

vtk_xml = pytest.importorskip("vtkmodules.vtkIOXML")
from vtkmodules.util.numpy_support import vtk_to_numpy  # noqa: E402

TARGETS = [
    # compositions that differ on the three axes
    "Brick(z,5,3,3,0)&Compose(1,2,3) OR Ellipsoid(z,3,3,3,0)&ShiftA(4,0,0)&Compose(4,4,5);",
    # an aggregate whose particles carry orientations
    "Aggregate(1,{}/Misc/aggregate.txt);".format(SOURCE_DIR),
    "Ellipsoid(z,6,4,3,0)&ShiftA(9,2,1);",
]


def dense(t):
    """The target's cells over its dipoles' box, z fastest, as the file holds them."""
    p = t.points.astype(int)
    lo = p.min(axis=0)
    size = p.max(axis=0) - lo + 1
    comp = np.zeros(tuple(size) + (3,), dtype=np.uint8)
    orient = np.full(tuple(size), -1, dtype=np.int16)
    q = p - lo
    comp[q[:, 0], q[:, 1], q[:, 2]] = t.compositions
    orient[q[:, 0], q[:, 1], q[:, 2]] = t.angle_index
    return lo, size, comp.reshape(-1, 3), orient.reshape(-1)


def read_vti(path):
    reader = vtk_xml.vtkXMLImageDataReader()
    reader.SetFileName(str(path))
    reader.Update()
    image = reader.GetOutput()
    cells = image.GetCellData()
    return image, vtk_to_numpy(cells.GetArray("composition")), vtk_to_numpy(cells.GetArray("orientation"))


@pytest.mark.parametrize("text", TARGETS)
def test_vtk_reads_every_cell_of_the_target(text, tmp_path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # compositions left unused
        t = ddatools.build(text)
    t.save_vtk(str(tmp_path / "t.vti"), dipole_size=0.5)
    image, comp, orient = read_vti(tmp_path / "t.vti")
    lo, size, expected_comp, expected_orient = dense(t)
    assert image.GetDimensions() == tuple(int(n) + 1 for n in size[::-1])
    np.testing.assert_allclose(image.GetSpacing(), np.array(t.dx)[::-1] * 0.5)
    np.testing.assert_allclose(image.GetOrigin(), (np.array(t.x0) + lo - 0.5) * np.array(t.dx) * 0.5)
    np.testing.assert_array_equal(comp, expected_comp)
    np.testing.assert_array_equal(orient, expected_orient)
    # The counts per composition and orientation, as a viewer would tally them.
    for axis in range(3):
        assert dict(zip(*np.unique(comp[comp[:, axis] > 0, axis], return_counts=True))) == dict(
            zip(*np.unique(t.compositions[:, axis], return_counts=True)))
    assert dict(zip(*np.unique(orient[orient >= 0], return_counts=True))) == dict(
        zip(*np.unique(t.angle_index[t.angle_index >= 0], return_counts=True)))
    # A cell's centre, through the image's direction, is its dipole's position.
    first = int(np.flatnonzero(comp[:, 0])[0])
    bounds = image.GetCell(first).GetBounds()
    centre = [(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2]
    np.testing.assert_allclose(centre, (np.array(t.x0) + t.points[0]) * np.array(t.dx) * 0.5)



def test_vtk_reads_the_uncompressed_file_a_pipe_gets(tmp_path):
    text = TARGETS[0]
    out = tmp_path / "piped.vti"
    with open(out, "wb") as f:
        r = subprocess.run([str(BIN_DIR / "ddatarget"), "build", "-q", text, "--stream", "-o", "/dev/null",
                            "--vtk", "/dev/stdout"], stdout=f, stderr=subprocess.PIPE, check=False)
    assert r.returncode == 0, r.stderr
    assert b"compressor" not in out.read_bytes()[:400]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        t = ddatools.build(text)
    _, comp, orient = read_vti(out)
    _, _, expected_comp, expected_orient = dense(t)
    np.testing.assert_array_equal(comp, expected_comp)
    np.testing.assert_array_equal(orient, expected_orient)


h5py = pytest.importorskip("h5py")


def check_hdf5_fields(path, t, streamed):
    with h5py.File(path, "r") as f:
        np.testing.assert_array_equal(f["points"][...], t.points)
        np.testing.assert_array_equal(f["compositions"][...], t.compositions)
        np.testing.assert_array_equal(f["orientation"][...], t.angle_index)
        assert f["points"].dtype == np.int32 and f["compositions"].dtype == np.uint8
        assert f["orientation"].dtype == np.int16
        assert f["points"].compression == "gzip" and f["points"].compression_opts == 1
        if t.angles:
            np.testing.assert_array_equal(f["angles"][...], np.array(t.angles))
        else:
            assert "angles" not in f
        a = f.attrs
        for name in ("a1", "a2", "dx", "x0"):
            np.testing.assert_array_equal(a[name], getattr(t, name))
        np.testing.assert_array_equal(a["min"], t.points.min(axis=0))
        np.testing.assert_array_equal(a["max"], t.points.max(axis=0))
        assert a["construction"] == t.text
        assert a["anisotropy"] == t.anisotropy and a["ncomp"] == t.ncomp
        assert a["sampling_rule"] == "centre"  # the default of both front doors
        assert a["software_version"]
        if streamed:
            assert "fft_box" not in a and "radius_of_gyration" not in a
        else:
            np.testing.assert_array_equal(a["fft_box"], t.box)
            info = t.info(dipole_size=0.1)
            assert a["dipole_size"] == 0.1
            assert a["radius_of_gyration"] == info["radius_of_gyration"]
            np.testing.assert_array_equal(a["principal_axes"], info["principal_axes"])
            np.testing.assert_array_equal(a["projected_area_axes"], info["projected_area_axes"])
            assert a["projected_area_mean"] == info["projected_area_mean"]
            assert a["surface_area"] == info["surface_area"]
            assert json.loads(a["info_json"]) == info


@pytest.mark.parametrize("text", TARGETS)
def test_h5py_reads_every_field_of_an_in_memory_and_a_streamed_file(text, tmp_path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        t = ddatools.build(text)
    t.save_hdf5(str(tmp_path / "m.h5"), dipole_size=0.1)
    check_hdf5_fields(tmp_path / "m.h5", t, streamed=False)
    r = run_program("ddatarget", ["build", "-q", text, "--stream", "--format", "hdf5", "-o", "s.h5"], tmp_path)
    assert r.returncode == 0, r.stderr
    check_hdf5_fields(tmp_path / "s.h5", t, streamed=True)


@pytest.mark.parametrize("text", TARGETS)
def test_load_reads_every_field_of_an_hdf5_file_back(text, tmp_path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        t = ddatools.build(text)
    t.save_hdf5(str(tmp_path / "m.h5"))
    r = run_program("ddatarget", ["build", "-q", text, "--stream", "--format", "hdf5", "-o", "s.h5"], tmp_path)
    assert r.returncode == 0, r.stderr
    for name in ("m.h5", "s.h5"):
        back = ddatools.load(str(tmp_path / name))
        np.testing.assert_array_equal(back.points, t.points)
        np.testing.assert_array_equal(back.compositions, t.compositions)
        np.testing.assert_array_equal(back.angle_index, t.angle_index)
        assert back.angles == t.angles
        assert (back.a1, back.a2, back.dx, back.x0) == (t.a1, t.a2, t.dx, t.x0)
        assert back.text == t.text and back.anisotropy == t.anisotropy
        assert back.box == t.box
        # (ncomp is counted again from the indices used, as for a shape file read back.)


def test_load_refuses_an_hdf5_file_that_is_no_target(tmp_path):
    with h5py.File(tmp_path / "other.h5", "w") as f:
        f["points"] = np.zeros((2, 3), dtype=np.int32)
    with pytest.raises(OSError, match="its datasets /points, /compositions and /orientation are missing"):
        ddatools.load(str(tmp_path / "other.h5"))
