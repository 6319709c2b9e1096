#!/usr/bin/env python3
"""Ratios of the transform benchmark (bench_fft) as medians of alternating runs.

For every size and thread count (1 and 4) the GPFA engine and FFTW
(FFTW_MEASURE plans, FFTW's threads) are timed one after the other, each in
its own short process, and the round is repeated; a round's ratio is
GPFA / FFTW of that round, and the result is the median of the rounds'
ratios. With --baseline naming a bench_fft built from another commit, its
GPFA is timed in the same rounds, so before and after are compared under
the same load.

    python3 bench/bench_fft_ratios.py --bench build-bench/bin/bench_fft --runs 11
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

SIZES = [(32, 64, 64), (64, 64, 64), (128, 128, 128), (60, 90, 150), (256, 256, 64)]
THREADS = [1, 4]


def time_one(binary, name, min_time, env):
    out = subprocess.run(
        [binary, "--benchmark_filter=^" + name + "$", "--benchmark_format=json",
         "--benchmark_min_time=%g" % min_time],
        check=True, capture_output=True, text=True, env=env).stdout
    rows = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if len(rows) != 1:
        sys.exit("bench_fft_ratios: %s matched %d benchmarks" % (name, len(rows)))
    return rows[0]["real_time"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bench", default="build-bench/bin/bench_fft")
    ap.add_argument("--baseline", help="a bench_fft built from an earlier commit")
    ap.add_argument("--runs", type=int, default=11, help="rounds (at least 10)")
    ap.add_argument("--min-time", type=float, default=0.2, help="seconds per benchmark and round")
    ap.add_argument("--threads", type=int, nargs="*", default=THREADS)
    args = ap.parse_args()
    if args.runs < 10:
        sys.exit("bench_fft_ratios: at least 10 rounds")
    env = dict(os.environ)
    wisdom = tempfile.NamedTemporaryFile(prefix="fftw-wisdom-", delete=False)
    wisdom.close()
    env["BENCH_FFTW_WISDOM"] = wisdom.name

    cases = [(s, t) for s in SIZES for t in args.threads]
    ratios = {c: [] for c in cases}
    before = {c: [] for c in cases}
    speedup = {c: [] for c in cases}
    for r in range(args.runs):
        for (mx, my, mz), t in cases:
            suffix = "/mx:%d/my:%d/mz:%d/threads:%d" % (mx, my, mz, t)
            g = time_one(args.bench, "BM_Gpfa" + suffix, args.min_time, env)
            f = time_one(args.bench, "BM_FftwMeasure" + suffix, args.min_time, env)
            ratios[((mx, my, mz), t)].append(g / f)
            if args.baseline:
                # The earlier engine may not know the thread count: its
                # one-thread transform is what the users had.
                b = time_one(args.baseline, "BM_Gpfa/mx:%d/my:%d/mz:%d/threads:1" % (mx, my, mz),
                             args.min_time, env)
                before[((mx, my, mz), t)].append(b / f)
                speedup[((mx, my, mz), t)].append(b / g)
        print("round %d of %d done" % (r + 1, args.runs), file=sys.stderr)
    os.unlink(wisdom.name)

    cores = os.cpu_count()
    print("median of %d alternating rounds, %s cores" % (args.runs, cores))
    head = "%-14s %7s %12s" % ("size", "threads", "GPFA/FFTW")
    if args.baseline:
        head += " %14s %14s" % ("before/FFTW", "before/after")
    print(head)
    for (s, t) in cases:
        line = "%-14s %7d %12.3f" % ("x".join(map(str, s)), t, statistics.median(ratios[(s, t)]))
        if args.baseline:
            line += " %14.3f %14.3f" % (statistics.median(before[(s, t)]), statistics.median(speedup[(s, t)]))
        print(line)


if __name__ == "__main__":
    main()
