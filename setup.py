"""Builds the extension of the package ddatools with CMake (see
pyproject.toml): the libraries and the extension are installed into a
staging folder, and the wheel takes the package from there with the shared
libraries it loads, in ddatools/lib/ (the extension's run path names
$ORIGIN/lib).

DDA_BUILD_DIR names a configured build tree to reuse; without it the
project is configured in the build's temporary folder (Release, no tests).
DDA_BUILD_JOBS sets the build's parallel jobs (default: the CPUs)."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(\w+ VERSION ([0-9.]+)", text).group(1)


def run(*args):
    print(" ".join(str(a) for a in args), flush=True)
    subprocess.run([str(a) for a in args], check=True)


def needed_libraries(module, stage):
    """The shared libraries of the staging folder that the module loads
    (directly or through each other), by the dynamic loader's own answer."""
    out = subprocess.run(["ldd", str(module)], check=True, capture_output=True, text=True,
                         env={k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}).stdout
    found = []
    for line in out.splitlines():
        parts = line.split("=>")
        if len(parts) == 2 and parts[1].split():
            path = pathlib.Path(parts[1].split()[0])
            if stage in path.resolve().parents:
                found.append((parts[0].strip(), path))
    return found


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        jobs = os.environ.get("DDA_BUILD_JOBS", str(os.cpu_count() or 2))
        temp = pathlib.Path(self.build_temp).resolve()
        tree = os.environ.get("DDA_BUILD_DIR")
        if tree:
            tree = pathlib.Path(tree).resolve()
            if not (tree / "CMakeCache.txt").exists():
                sys.exit(f"DDA_BUILD_DIR={tree} holds no configured build tree")
        else:
            tree = temp / "cmake"
            run("cmake", "-S", SOURCE, "-B", tree, "-DCMAKE_BUILD_TYPE=Release", "-DDDA_BUILD_TESTS=OFF",
                f"-DDDA_PYTHON_EXECUTABLE={sys.executable}")
        run("cmake", "--build", tree, "--target", "ddatools_wheel", "-j", jobs)
        stage = temp / "stage"
        shutil.rmtree(stage, ignore_errors=True)
        for component in ("Runtime", "python"):
            run("cmake", "--install", tree, "--prefix", stage, "--component", component)
        modules = list(stage.glob("**/ddatools/_ddatools*.so"))
        if len(modules) != 1:
            sys.exit(f"the staging folder {stage} holds {len(modules)} extensions ddatools._ddatools")
        package = modules[0].parent
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        target.parent.mkdir(parents=True, exist_ok=True)
        for f in package.iterdir():
            if f.is_file() and f.suffix != ".py":  # the Python files come from the sources
                shutil.copyfile(f, target.parent / f.name)
        shutil.copymode(modules[0], target.parent / modules[0].name)
        libs = target.parent / "lib"
        shutil.rmtree(libs, ignore_errors=True)
        libs.mkdir()
        for name, path in needed_libraries(modules[0], stage.resolve()):
            shutil.copyfile(path, libs / name)
            shutil.copymode(path, libs / name)


# setuptools' own folders stay out of the sources' build/ (a CMake tree):
# in the reused tree, or in build-pip/.
tree = os.environ.get("DDA_BUILD_DIR")
base = pathlib.Path(tree).resolve() / "pip" if tree else SOURCE / "build-pip"
base.mkdir(parents=True, exist_ok=True)
setup(version=version(), ext_modules=[Extension("ddatools._ddatools", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": str(base)}, "egg_info": {"egg_base": str(base)}})
