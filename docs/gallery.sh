#!/usr/bin/env bash
# Builds every target of the shipped pool (Misc/TestList.txt) and every
# example of the language reference, and renders each to docs/images/NAME.png.
#
#   bash docs/gallery.sh [BUILD_DIR]        (make gallery)
#
# Needs the built targetpool, VTK's Python module (python3-vtk9) and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pool=$build/bin/targetpool
[ -x "$pool" ] || { echo "gallery: $pool is not built (run make build first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "gallery: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }

work=$(cd "$build" && pwd)/gallery
rm -rf "$work"
mkdir -p "$work/Misc" "$work/run" docs/images
# Figures name their data files as ../Misc/NAME, seen from the run directory.
find Misc -maxdepth 1 -type f ! -name CMakeLists.txt ! -name '*.cpp' ! -name TestList.txt -exec cp {} "$work/Misc/" \;

# One pool line per picture: "construction string; NAME.out". The pictured
# examples of the docs and the README first, so that a picture shown beside
# a string is built from that string, then the pool's entries.
{
  /usr/bin/python3 docs/doc_examples.py docs/language.md README.md docs/ddatarget.md docs/aggregates.md
  grep -v '^[[:space:]]*$' Misc/TestList.txt | grep -v '^[#@]' || true
} | awk -F';' '!seen[$NF]++' > "$work/Misc/TestList.txt"

echo "gallery: building $(wc -l < "$work/Misc/TestList.txt") targets"
(cd "$work/run" && "../../bin/targetpool" >/dev/null 2>"$work/pool.log") || true

# Render every grid that was written, under one virtual display.
list=$work/render.txt
: > "$list"
while IFS= read -r line; do
  desc=${line%%;*}
  name=$(printf '%s' "${line#*;}" | awk '{print $1}')
  stem=${name%%.*}
  grid="$work/Misc/${stem}_1.vtr"
  if [ -f "$grid" ]; then
    printf '%s\t%s\t%s\n' "$grid" "docs/images/$stem.png" "$desc" >> "$list"
  else
    echo "gallery: no grid for $stem ($desc)" >&2
  fi
done < "$work/Misc/TestList.txt"

xvfb-run -a bash -c '
  status=0
  while IFS=$'"'"'\t'"'"' read -r grid png desc; do
    /usr/bin/python3 docs/render_target.py "$grid" "$png" || status=1
  done < "$1"
  exit $status' _ "$list"
echo "gallery: $(wc -l < "$list") pictures in docs/images/"

# The soot aggregate of docs/aggregates.md, grown and built by ddatarget
# (its sphere file reaches beyond the batch program's limits).
if [ -x "$build/bin/ddatarget" ]; then
  "$build/bin/ddatarget" aggregate 300 --df 1.8 --kf 1.3 --seed 1 -q --build "$work/agg_soot.out" \
    --dipoles-per-diameter 6 --vtk "$work/agg_soot"
  xvfb-run -a /usr/bin/python3 docs/render_target.py "$work/agg_soot_1.vtr" docs/images/agg_soot.png
fi

# The Python session's pictures (docs/python.md), drawn by the session itself.
if [ -d "$build/python" ]; then
  PYTHONPATH=$(cd "$build/python" && pwd) /usr/bin/python3 docs/python_session.py docs/python.md "$work/python"
  cp "$work/python"/*.png docs/images/
  echo "gallery: the Python session's pictures in docs/images/"
fi

# The rotated brick under each site rule (docs/language.md, "Sites: two
# rules"): the pool builds by the truncated rule, the Python module by either.
if [ -d "$build/python" ]; then
  mkdir -p "$work/sites"
  (cd "$work/sites" && PYTHONPATH=$(cd "$OLDPWD/$build/python" && pwd) /usr/bin/python3 -c '
import ddatools
for rule in ("centre", "truncated"):
    ddatools.build("Brick(z,10,10,4,0)&Rotate(z,45);", sites=rule).save_vtr("sites_" + rule)
')
  xvfb-run -a bash -c 'for rule in centre truncated; do
      /usr/bin/python3 docs/render_target.py "$1/sites_${rule}_1.vtr" "docs/images/sites_${rule}.png"; done' _ "$work/sites"
  echo "gallery: the site rules' pictures in docs/images/"
fi
