#!/usr/bin/python3
"""Reads .vtr and .pvd files back through VTK's own XML reader and prints
what it found, so that tests can check our files the way a viewer sees them.

Usage: vtk_read.py FILE...

For a .vtr file:
    file <path>
    extent <x0> <x1> <y0> <y1> <z0> <z1>
    coords X|Y|Z <n> <values...>
    array <name> <components> <tuples> <values...>   (one per point-data array)
For a .pvd file:
    collection <path> <entries>
    dataset <timestep> <part> <file> ok|missing|unreadable
    followed by the report of every file the collection names that exists.

Values are printed with "%.6g". Exit status: 0 when every file was read
without a reader error, 1 otherwise, 77 when VTK is not installed.
"""

import os
import sys
import xml.etree.ElementTree as ET

try:
    from vtkmodules.vtkCommonCore import vtkCommand
    from vtkmodules.vtkIOXML import vtkXMLRectilinearGridReader
except ImportError:
    print("VTK for Python is not installed", file=sys.stderr)
    sys.exit(77)


class ErrorWatch:
    def __init__(self):
        self.errors = []

    def __call__(self, caller, event, data=None):
        self.errors.append(event)


def fmt(values):
    return " ".join("%.6g" % v for v in values)


def array_values(arr):
    n = arr.GetNumberOfTuples() * arr.GetNumberOfComponents()
    return [arr.GetValue(i) for i in range(n)]


def read_vtr(path, out):
    reader = vtkXMLRectilinearGridReader()
    watch = ErrorWatch()
    reader.AddObserver(vtkCommand.ErrorEvent, watch)
    reader.SetFileName(path)
    reader.Update()
    grid = reader.GetOutput()
    if watch.errors or reader.GetErrorCode() != 0 or grid is None or grid.GetNumberOfPoints() == 0:
        out.append("unreadable %s" % path)
        return False
    out.append("file %s" % path)
    out.append("extent %s" % " ".join(str(e) for e in grid.GetExtent()))
    for axis, arr in (("X", grid.GetXCoordinates()), ("Y", grid.GetYCoordinates()), ("Z", grid.GetZCoordinates())):
        vals = array_values(arr) if arr is not None else []
        out.append(("coords %s %d %s" % (axis, len(vals), fmt(vals))).rstrip())
    pd = grid.GetPointData()
    for i in range(pd.GetNumberOfArrays()):
        arr = pd.GetArray(i)
        out.append(
            "array %s %d %d %s"
            % (arr.GetName(), arr.GetNumberOfComponents(), arr.GetNumberOfTuples(), fmt(array_values(arr)))
        )
    return True


def read_pvd(path, out):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError):
        out.append("unreadable %s" % path)
        return False
    sets = root.findall("./Collection/DataSet")
    out.append("collection %s %d" % (path, len(sets)))
    base = os.path.dirname(path)
    ok = True
    found = []
    for ds in sets:
        name = ds.get("file", "")
        full = os.path.join(base, name)
        state = "missing"
        if os.path.isfile(full):
            state = "ok"
            found.append(full)
        else:
            ok = False
        out.append("dataset %s %s %s %s" % (ds.get("timestep"), ds.get("part"), name, state))
    for full in found:
        ok = read_vtr(full, out) and ok
    return ok


def main(argv):
    out = []
    ok = True
    for path in argv[1:]:
        if path.endswith(".pvd"):
            ok = read_pvd(path, out) and ok
        else:
            ok = read_vtr(path, out) and ok
    print("\n".join(out))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
