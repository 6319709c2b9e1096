#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each briefly (FUZZ_SECONDS, default 30)
# on a working copy of its seed corpus. New crashes land in build-fuzz/crashes.
# The sanitizers and coverage make a run about ten times slower than a
# release build: the 10-second timeout stands for a second of real work.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDDA_FUZZ=ON \
  -DSANITIZE=address,undefined -DDDA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
mkdir -p "$build/crashes"
only=${1:-}
# The writing harness writes into a tiny file system of its own when it can
# mount one (as root), else into a scratch folder.
full="$build/tinyfs"; mkdir -p "$full"
if [ "$(id -u)" = 0 ] && ! mountpoint -q "$full"; then
  mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null && trap 'umount "$full"' EXIT || true
fi
# Without it the harness limits its file size instead.
if mountpoint -q "$full"; then export DDA_FUZZ_FULL_DIR="$PWD/$full"; fi
for h in "$build"/bin/fuzz_*; do
  name=$(basename "$h"); short=${name#fuzz_}
  [ -n "$only" ] && [ "$only" != "$short" ] && continue
  work="$build/corpus/$short"; mkdir -p "$work"
  [ -d "fuzz/corpus/$short" ] && cp -n "fuzz/corpus/$short"/* "$work"/ 2>/dev/null || true
  echo "== $short ($seconds s)"
  (cd "$build/crashes" && "../bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict=../../fuzz/dda.dict -close_fd_mask=3 -print_final_stats=1 "../corpus/$short") 2>&1 | tail -n 12
done

# Cost bombs: the construction harnesses once more in a release build, where
# an input whose build takes longer than its budget (1.5 s plus 1.5 ms a byte
# of real work at the batch limits, four times that under the coverage
# instrumentation) aborts and is kept as a crash.
release=${FUZZ_RELEASE_BUILD:-build-fuzz-release}
CC=clang CXX=clang++ cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=Release -DDDA_FUZZ=ON -DDDA_FUZZ_COST=ON \
  -DDDA_BUILD_TESTS=OFF >/dev/null
cmake --build "$release" -j "$(nproc)" --target fuzz_construct fuzz_construct_file fuzz_figurefiles >/dev/null
mkdir -p "$release/crashes"
for short in construct construct_file figurefiles; do
  [ -n "$only" ] && [ "$only" != "$short" ] && [ "$only" != "cost" ] && continue
  work="$build/corpus/$short"; mkdir -p "$work"
  [ -d "fuzz/corpus/$short" ] && cp -n "fuzz/corpus/$short"/* "$work"/ 2>/dev/null || true
  echo "== $short, release, cost budget ($seconds s)"
  (cd "$release/crashes" && "../bin/fuzz_$short" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=1024 \
      -dict=../../fuzz/dda.dict -close_fd_mask=3 -print_final_stats=1 "../../$work") 2>&1 | tail -n 12
done
