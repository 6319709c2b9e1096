"""The package as a user installs it: a wheel built by pip from the sources
(reusing the build tree, DDA_BUILD_DIR), installed into a fresh virtual
environment (with the system's packages: numpy, matplotlib, mypy), then
imported and used from a folder outside the build tree: the docs' session
runs and prints what the page shows, and mypy --strict accepts it and the
docs' notebook against the installed stubs.

    check_pip.py SOURCE_DIR BUILD_DIR
"""
import email.parser
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import zipfile

source, build = (pathlib.Path(a).resolve() for a in sys.argv[1:3])
sys.path.insert(0, str(source / "docs"))
import python_session  # noqa: E402 (the docs' own session runner)


def run(args, cwd, env=None, **kw):
    result = subprocess.run([str(a) for a in args], cwd=cwd, env=env, capture_output=True, text=True, **kw)
    if result.returncode != 0:
        sys.exit("{} failed ({}):\n{}{}".format(" ".join(map(str, args)), result.returncode, result.stdout,
                                                result.stderr))
    return result.stdout


# Nothing of the build tree's package may leak in; the sanitizer's run time
# (an ASan build) is kept for the interpreter only, not for pip's CMake.
env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_PRELOAD")}
run_env = dict(env)
if "LD_PRELOAD" in os.environ:
    run_env["LD_PRELOAD"] = os.environ["LD_PRELOAD"]
build_env = dict(env, DDA_BUILD_DIR=str(build), DDA_BUILD_JOBS="2", PIP_NO_INPUT="1")

with tempfile.TemporaryDirectory(prefix="ddatools-pip-") as tmp:
    tmp = pathlib.Path(tmp)
    assert build not in tmp.parents and source not in tmp.parents
    venv = tmp / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", venv], tmp, env)
    python = venv / "bin" / "python"
    run([python, "-m", "pip", "wheel", "--no-build-isolation", "--no-index", "--no-deps", "-w", tmp / "wheels",
         source], tmp, build_env)
    wheels = list((tmp / "wheels").glob("ddatools-*.whl"))
    assert len(wheels) == 1, wheels
    with zipfile.ZipFile(wheels[0]) as wheel:
        names = set(wheel.namelist())
        for needed in ("ddatools/__init__.py", "ddatools/py.typed", "ddatools/__init__.pyi", "ddatools/_ddatools.pyi",
                       "ddatools/lib/libshapegen.so.1", "ddatools/lib/libGeneral.so.1"):
            assert needed in names, (needed, sorted(names))
        if (build / "python" / "ddatools" / "viewer.js").is_file():  # the notebook's viewer, when built
            assert "ddatools/viewer.js" in names, sorted(names)
        metadata = next(n for n in names if n.endswith(".dist-info/METADATA"))
        version = email.parser.Parser().parsestr(wheel.read(metadata).decode())["Version"]
    run([python, "-m", "pip", "install", "--no-index", "--no-deps", wheels[0]], tmp, env)

    # Imported from the environment, with the libraries the wheel carries.
    work = tmp / "work"
    work.mkdir()
    probe = ("import ddatools, sys\n"
             "print(ddatools.__version__)\n"
             "assert ddatools.__file__.startswith(sys.argv[1]), ddatools.__file__\n"
             "maps = {l.split()[-1] for l in open('/proc/self/maps') if 'libshapegen' in l}\n"
             "assert maps and all(p.startswith(sys.argv[1]) for p in maps), maps\n"
             "assert len(ddatools.build('Ellipsoid(z,3,3,3,0);')) == 123\n")
    printed = run([python, "-c", probe, venv], work, run_env)
    assert printed == version + "\n", (printed, version)

    # The docs' session, and its code under mypy --strict.
    page = source / "docs" / "python.md"
    run([python, source / "docs" / "python_session.py", page, work / "session"], work,
        dict(run_env, MPLBACKEND="Agg"))
    code = "".join(body for kind, body in python_session.blocks(page.read_text()) if kind == "python")
    (work / "session.py").write_text(code)
    cells = json.loads((source / "docs" / "python_notebook.ipynb").read_text())["cells"]
    (work / "notebook.py").write_text("\n".join("".join(c["source"]) + "\n" for c in cells
                                                if c["cell_type"] == "code"))
    (work / "mypy.ini").write_text("[mypy]\ncache_dir = {}\n[mypy-matplotlib.*]\nignore_missing_imports = True\n"
                                   .format(tmp / "mypy-cache"))
    run([python, "-m", "mypy", "--strict", "--config-file", "mypy.ini", "session.py", "notebook.py"], work, env)
print("pip package Ok")
