"""Shared fixtures of the module's tests: the build tree's programs and the
repository's data, passed in by CTest."""
import os
import pathlib
import subprocess

import pytest

BIN_DIR = pathlib.Path(os.environ.get("DDA_BIN_DIR", "build/bin"))
SOURCE_DIR = pathlib.Path(os.environ.get("DDA_SOURCE_DIR", "."))


def read_shape_points(path):
    """The dipole lines of a shape file as (IX, IY, IZ, ICOMPx, ICOMPy, ICOMPz) rows."""
    rows = []
    lines = pathlib.Path(path).read_text().splitlines()
    for line in lines[7:]:
        fields = line.split()
        rows.append(tuple(int(f) for f in fields[1:7]))
    return rows


def run_program(name, args, cwd):
    return subprocess.run([str(BIN_DIR / name)] + [str(a) for a in args], cwd=cwd,
                          capture_output=True, text=True, check=False)


@pytest.fixture
def pool(tmp_path):
    """Builds construction strings with targetpool (limits -64..64) and
    returns the dipole rows of its shape file, as constructed."""
    def build(text):
        (tmp_path / "TestList.txt").write_text(text + " pool.out\n")
        run_program("targetpool", [tmp_path], tmp_path)
        return read_shape_points(tmp_path / "pool.out")
    return build


CUBE_OBJ = """v 0 0 0
v 6 0 0
v 6 6 0
v 0 6 0
v 0 0 6
v 6 0 6
v 6 6 6
v 0 6 6
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
"""


@pytest.fixture
def cube_obj(tmp_path):
    """A closed cube of edge 6 as an OBJ model."""
    path = tmp_path / "cube.obj"
    path.write_text(CUBE_OBJ)
    return path
