"""Run with PYTHONPATH set to an install prefix's module folder: the module
imports from there, loads the libraries installed beside it (not those of
the build tree) and builds a target."""
import sys

import ddatools

prefix = sys.argv[1]
assert ddatools.__file__.startswith(prefix), ddatools.__file__
with open("/proc/self/maps") as maps:
    libraries = {line.split()[-1] for line in maps if "libshapegen" in line}
assert libraries and all(path.startswith(prefix) for path in libraries), libraries
assert len(ddatools.build("Ellipsoid(z,3,3,3,0);")) == 123
print("installed module Ok")
