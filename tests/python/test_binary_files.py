"""The binary target files read back by their own readers: the .vti file by
VTK's XML reader."""
import warnings

import numpy as np
import pytest

import ddatools
from conftest import SOURCE_DIR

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

