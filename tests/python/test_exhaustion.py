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
