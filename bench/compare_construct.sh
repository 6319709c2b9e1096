#!/bin/bash
# Compares two builds of bench_construct on one core, the two programs run
# alternately (ROUNDS times each), and prints each benchmark's median and
# minimum time of each program and the ratio of the medians (new / old).
#
#   bench/compare_construct.sh OLD_BINARY NEW_BINARY [ROUNDS] [CORE] [FILTER]
#
# ROUNDS defaults to 9, CORE to 10, FILTER to "Scan". The machine's load is
# printed before and after.
set -euo pipefail
old=${1:?old bench_construct binary}
new=${2:?new bench_construct binary}
rounds=${3:-9}
core=${4:-10}
filter=${5:-Scan}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load before: $(cat /proc/loadavg)"
for ((i = 0; i < rounds; ++i)); do
  for side in old new; do
    bin=$old
    [ "$side" = new ] && bin=$new
    taskset -c "$core" "$bin" --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
      awk -F, -v s="$side" 'NR > 1 { gsub(/"/, "", $1); print s, $1, $3 }' >>"$out/times"
  done
done
echo "load after:  $(cat /proc/loadavg)"
python3 - "$out/times" <<'EOF'
import statistics, sys
t = {}
order = []
for line in open(sys.argv[1]):
    side, name, ms = line.split()
    if name not in order:
        order.append(name)
    t.setdefault((side, name), []).append(float(ms))
print(f"{'benchmark':40s} {'old med':>9s} {'new med':>9s} {'new/old':>8s} {'old min':>9s} {'new min':>9s}")
for n in order:
    o, w = t.get(("old", n), []), t.get(("new", n), [])
    if not o or not w:
        continue
    mo, mw = statistics.median(o), statistics.median(w)
    print(f"{n[3:]:40s} {mo:9.3f} {mw:9.3f} {mw / mo:8.3f} {min(o):9.3f} {min(w):9.3f}")
EOF
