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
for h in "$build"/bin/fuzz_*; do
  name=$(basename "$h"); short=${name#fuzz_}
  [ -n "$only" ] && [ "$only" != "$short" ] && continue
  work="$build/corpus/$short"; mkdir -p "$work"
  [ -d "fuzz/corpus/$short" ] && cp -n "fuzz/corpus/$short"/* "$work"/ 2>/dev/null || true
  echo "== $short ($seconds s)"
  (cd "$build/crashes" && "../bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict=../../fuzz/dda.dict -close_fd_mask=3 -print_final_stats=1 "../corpus/$short") 2>&1 | tail -n 12
done
