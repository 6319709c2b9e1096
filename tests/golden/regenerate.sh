#!/bin/sh
# Records the results of the golden corpus from the code as it is now.
# Run it on purpose only, after a deliberate change of targets or messages,
# and say in the commit which entries changed and why.
#   tests/golden/collect.py          # when the corpus' sources changed
#   tests/golden/regenerate.sh [BUILD_DIR]
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target golden_tests -j 8
DDA_REGENERATE_GOLDEN=1 "$build/bin/golden_tests" --gtest_filter=GoldenCorpusRecord.Regenerate
git -C "$here" diff --stat -- expected.txt || true
