#!/usr/bin/env bash
# Faults the slab writer must survive without replacing the old file:
#   faults.sh CASE PROGRAM LAUNCHER...
# CASE is full-disk (a 64 kB tmpfs, where mounting is allowed), one-rank-fails
# (the second process under an address-space cap too small for its slab) or
# arguments-differ (the processes name different targets). Each case puts an
# old file in place, runs two processes and checks that the run fails with
# its message, the old file is intact and no temporary is left. Exit 77 when
# the case cannot be set up here.
set -u
case=$1 program=$2
shift 2
launch=("$@")
work=$(mktemp -d)
cleanup() {
  mountpoint -q "$work/tiny" 2>/dev/null && umount "$work/tiny"
  rm -rf "$work"
}
trap cleanup EXIT
dir=$work
text='Ellipsoid(z,14,10,9,0) AND NOT Brick(z,6,6,6,0);'
limit=24
case $case in
  full-disk)
    mkdir "$work/tiny"
    mount -t tmpfs -o size=64k tmpfs "$work/tiny" 2>/dev/null || { echo "cannot mount a tmpfs here"; exit 77; }
    dir=$work/tiny
    first=(--text "$text" --limit "$limit")
    second=("${first[@]}")
    expect="is left as it was"
    ;;
  one-rank-fails)
    command -v prlimit >/dev/null || { echo "prlimit is not installed"; exit 77; }
    # The body lies in the second process's slabs only; the first builds
    # nothing and would write the heading alone.
    text='Brick(z,500,500,500,0)&ShiftB(260,0,260);'
    limit=520
    first=(--text "$text" --limit "$limit")
    second=("${first[@]}")
    cap=(prlimit --as=1500000000)
    expect="not every process built its slab"
    ;;
  arguments-differ)
    first=(--text "$text" --limit "$limit")
    second=(--text 'Brick(z,4,4,4,0);' --limit "$limit")
    expect="were given different arguments"
    ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
out=$dir/s.out
echo "the old file" > "$out"
"${launch[@]}" -n 1 "$program" "${first[@]}" --out "$out" : -n 1 ${cap[@]+"${cap[@]}"} "$program" "${second[@]}" --out "$out" \
  > "$work/log" 2>&1
rc=$?
fail=0
[ "$rc" -ne 0 ] || { echo "the run exited 0"; fail=1; }
grep -q "$expect" "$work/log" || { echo "no message \"$expect\""; fail=1; }
[ "$(cat "$out")" = "the old file" ] || { echo "the old file was replaced"; fail=1; }
[ ! -e "$out.part" ] || { echo "the temporary $out.part is left"; fail=1; }
[ "$fail" -eq 0 ] || { cat "$work/log"; exit 1; }
echo "$case: exit $rc, old file intact"
