#!/usr/bin/env bash
# Time and peak memory per process of slab builds on 1, 2 and 4 MPI
# processes (examples/mpi), by default for a sphere of radius 256:
#   bench/mpi_slabs.sh [BUILD_DIR] [-- mpi_slabs options]
# The build directory is installed into a private prefix and the example is
# built against it; every process prints its line.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
shift || true
[ "${1:-}" = "--" ] && shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--text "Ellipsoid(z,256,256,256,0);" --limit 256)
work=$build/mpi-bench
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$src/examples/mpi" -B "$work/example" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example" -j 4 >/dev/null
root=()
[ "$(id -u)" = 0 ] && root=(--allow-run-as-root)
for p in 1 2 4; do
  echo "== $p process(es)"
  mpirun --oversubscribe --bind-to none "${root[@]}" -n "$p" "$work/example/mpi_slabs" "${args[@]}" 2>/dev/null
done
