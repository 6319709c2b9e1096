"""The module under a process-count cap, as an unprivileged user: a build
whose threads cannot all start runs on fewer and says so once as a warning;
the interpreter goes on."""
import os
import resource
import subprocess
import sys

import pytest

BUILD = """
import warnings, hashlib, ddatools
with warnings.catch_warnings(record=True) as seen:
    warnings.simplefilter("always")
    t = ddatools.build("Ellipsoid(z,40,40,40,0);", threads=64)
    again = ddatools.build("Ellipsoid(z,40,40,40,0);", threads=64)
for w in seen:
    print("warning:", w.message)
print("points:", hashlib.sha256(t.points.tobytes()).hexdigest(), len(t.points))
print("same again:", (again.points == t.points).all())
"""


def run(capped):
    def cap():
        # A user of its own, so that no other process counts against it.
        user = 300000 + os.getpid() % 100000
        resource.setrlimit(resource.RLIMIT_NPROC, (10, 10))
        os.setgroups([])
        os.setgid(user)
        os.setuid(user)
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    return subprocess.run([sys.executable, "-c", BUILD], capture_output=True, text=True, env=env,
                          preexec_fn=cap if capped else None, cwd="/", check=False)


@pytest.mark.skipif(os.geteuid() != 0, reason="changing the user needs root")
def test_a_build_under_a_process_cap_runs_on_fewer_threads():
    free = run(False)
    assert free.returncode == 0, free.stderr
    capped = run(True)
    assert capped.returncode == 0, capped.stderr
    lines = capped.stdout.splitlines()
    notes = [l for l in lines if l.startswith("warning: ThreadPool.")]
    assert len(notes) == 1, capped.stdout
    assert notes[0].startswith("warning: ThreadPool. A thread cannot start (Resource temporarily unavailable): "
                               "working with ")
    assert notes[0].endswith(" of the 64 threads asked for.")
    points = [l for l in lines if not l.startswith("warning:")]
    assert points == [l for l in free.stdout.splitlines() if not l.startswith("warning:")]
    assert "same again: True" in points


MEMORY = """
import resource, ddatools
resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
for threads in (1, 3):
    try:
        ddatools.build("Brick(z,1200,1200,1200,0);", threads=threads)
        print("built")
    except MemoryError as e:
        print("MemoryError:", str(e).splitlines()[-1])
t = ddatools.build("Ellipsoid(z,10,10,10,0);")
print("then:", len(t.points))
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""), reason="a sanitizer's runtime maps more than the cap")
def test_dipoles_beyond_the_memory_are_a_memory_error():
    # 2 * 10^9 dipoles under an address-space cap of 1 GiB, on one thread and
    # on several: MemoryError, and the interpreter builds on.
    r = subprocess.run([sys.executable, "-c", MEMORY], capture_output=True, text=True, cwd="/", check=False)
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == [
        "MemoryError: The dipoles of the target do not fit in the memory this process may use.",
        "MemoryError: The dipoles of the target do not fit in the memory this process may use.",
        "then: 4169",
    ], r.stdout
