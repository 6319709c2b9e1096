#!/usr/bin/env python3
"""Both transform engines of the benchmark (bench_fft) on 1, 2, 4 and 8 threads, as medians of alternating rounds.

For every size and thread count the GPFA engine and FFTW (FFTW_MEASURE plans,
FFTW's threads at the same count) are timed one after the other, each in its
own short process, and the round is repeated over every case before the next
begins, so that a change of the machine's load falls on both engines alike.
Threads are not pinned. A round's ratio is GPFA / FFTW of that round; the
table gives the medians of the rounds' times and ratios, and each engine's
scaling (its one-thread median over its median on t threads). The load
average is printed before and after the rounds: on a busy machine the
figures at several threads say more about the load than about the engines.
With --baseline naming a bench_fft built from another commit, its GPFA is
timed in the same rounds, so before and after are compared under the same
load.

    python3 bench/bench_fft_ratios.py --bench build-bench/bin/bench_fft --runs 7
    python3 bench/bench_fft_ratios.py --markdown   # the README's table
    python3 bench/bench_fft_ratios.py --cpus 11-14 --threads 1 2 4   # on four of the cores

With --cpus the benchmarks run on those CPUs only (their threads still
unpinned among them), so that a run can keep off cores others are using.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

SIZES = [(32, 64, 64), (64, 64, 64), (128, 128, 128), (60, 90, 150), (256, 256, 64)]
THREADS = [1, 2, 4, 8]
MIN_RUNS = 5


def time_one(binary, name, min_time, env):
    out = subprocess.run(
        [binary, "--benchmark_filter=^" + name + "$", "--benchmark_format=json",
         "--benchmark_min_time=%g" % min_time],
        check=True, capture_output=True, text=True, env=env).stdout
    rows = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if len(rows) != 1:
        sys.exit("bench_fft_ratios: %s matched %d benchmarks" % (name, len(rows)))
    return rows[0]["real_time"]


def names(binary):
    out = subprocess.run([binary, "--benchmark_list_tests=true"], check=True, capture_output=True, text=True).stdout
    return set(out.split())


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def cpu_list(text):
    """CPUs as 0-3,8,10-11."""
    cpus = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        try:
            first, last = int(lo), int(hi or lo)
        except ValueError:
            raise argparse.ArgumentTypeError("not a CPU list: %r" % text)
        if first < 0 or last < first:
            raise argparse.ArgumentTypeError("not a CPU list: %r" % text)
        cpus.update(range(first, last + 1))
    return cpus


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bench", default="build-bench/bin/bench_fft")
    ap.add_argument("--baseline", help="a bench_fft built from an earlier commit")
    ap.add_argument("--runs", type=int, default=7, help="rounds (at least %d)" % MIN_RUNS)
    ap.add_argument("--min-time", type=float, default=0.2, help="seconds per benchmark and round")
    ap.add_argument("--threads", type=int, nargs="*", default=THREADS)
    ap.add_argument("--sizes", nargs="*", help="sizes as MXxMYxMZ (default: the five of the table)")
    ap.add_argument("--markdown", action="store_true", help="print the table in Markdown")
    ap.add_argument("--cpus", type=cpu_list, help="run on these CPUs only, as 0-3,8 (default: all this process may use)")
    args = ap.parse_args()
    if args.cpus:
        try:
            os.sched_setaffinity(0, args.cpus)
        except OSError as e:
            sys.exit("bench_fft_ratios: cannot run on CPUs %s: %s" % (sorted(args.cpus), e))
    if args.runs < MIN_RUNS:
        sys.exit("bench_fft_ratios: at least %d rounds" % MIN_RUNS)
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes] if args.sizes else SIZES
    env = dict(os.environ)
    for pinning in ("GOMP_CPU_AFFINITY", "OMP_PROC_BIND", "OMP_PLACES"):
        env.pop(pinning, None)
    wisdom = tempfile.NamedTemporaryFile(prefix="fftw-wisdom-", delete=False)
    wisdom.close()
    env["BENCH_FFTW_WISDOM"] = wisdom.name

    cases = [(s, t) for s in sizes for t in args.threads]
    known = names(args.baseline) if args.baseline else set()
    gpfa = {c: [] for c in cases}
    fftw = {c: [] for c in cases}
    ratios = {c: [] for c in cases}
    before = {c: [] for c in cases}
    speedup = {c: [] for c in cases}
    load_before = load()
    for r in range(args.runs):
        # Alternate which engine goes first, so that neither always meets
        # the other's aftermath.
        for (mx, my, mz), t in cases:
            suffix = "/mx:%d/my:%d/mz:%d/threads:%d" % (mx, my, mz, t)
            if r % 2 == 0:
                g = time_one(args.bench, "BM_Gpfa" + suffix, args.min_time, env)
                f = time_one(args.bench, "BM_FftwMeasure" + suffix, args.min_time, env)
            else:
                f = time_one(args.bench, "BM_FftwMeasure" + suffix, args.min_time, env)
                g = time_one(args.bench, "BM_Gpfa" + suffix, args.min_time, env)
            c = ((mx, my, mz), t)
            gpfa[c].append(g)
            fftw[c].append(f)
            ratios[c].append(g / f)
            if args.baseline:
                # The earlier benchmark may not know the thread count: its
                # one-thread transform is what the users had then.
                name = "BM_Gpfa" + suffix
                if name not in known:
                    name = "BM_Gpfa/mx:%d/my:%d/mz:%d/threads:1" % (mx, my, mz)
                b = time_one(args.baseline, name, args.min_time, env)
                before[c].append(b / f)
                speedup[c].append(b / g)
        print("round %d of %d done (load %s)" % (r + 1, args.runs, load()), file=sys.stderr)
    os.unlink(wisdom.name)
    load_after = load()

    med = statistics.median
    cpus = sorted(os.sched_getaffinity(0))
    where = "%d cores" % len(cpus)
    if args.cpus:
        where += " (CPUs %s)" % ",".join(map(str, cpus))
    print("median of %d alternating rounds, %s, threads unpinned; load average %s before, %s after"
          % (args.runs, where, load_before, load_after))
    cols = ["size", "threads", "GPFA ms", "FFTW ms", "GPFA/FFTW", "GPFA scaling", "FFTW scaling"]
    if args.baseline:
        cols += ["before/FFTW", "before/after"]
    rows = []
    for (s, t) in cases:
        one = (s, args.threads[0])
        row = ["x".join(map(str, s)), "%d" % t, "%.3f" % med(gpfa[(s, t)]), "%.3f" % med(fftw[(s, t)]),
               "%.3f" % med(ratios[(s, t)]), "%.2f" % (med(gpfa[one]) / med(gpfa[(s, t)])),
               "%.2f" % (med(fftw[one]) / med(fftw[(s, t)]))]
        if args.baseline:
            row += ["%.3f" % med(before[(s, t)]), "%.3f" % med(speedup[(s, t)])]
        rows.append(row)
    if args.markdown:
        print("| " + " | ".join(cols) + " |")
        print("|" + "---|" * len(cols))
        for row in rows:
            print("| " + " | ".join(row) + " |")
    else:
        widths = [max(len(c), max(len(r[i]) for r in rows)) for i, c in enumerate(cols)]
        print("  ".join(c.rjust(w) for c, w in zip(cols, widths)))
        for row in rows:
            print("  ".join(v.rjust(w) for v, w in zip(row, widths)))


if __name__ == "__main__":
    main()
