#!/bin/sh
# glanc convert against ImageMagick on the same TGA -> BMP conversion of a 6000 x 4000
# picture, raw and run-length, in the same run; prints both times and the ratio
# (ImageMagick / glanc) for each.
#   bench/tga_vs_magick.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (cmake -DCMAKE_BUILD_TYPE=Release
# -DGLANC_BUILD_TESTS=OFF -B build/release). The target is a ratio of at least 2.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
glanc=${1:-$root/build/release/glanc}
runs=${2:-5}
magick=$(command -v convert-im6.q16 || command -v convert)
work=$(mktemp -d "${TMPDIR:-/tmp}/glanc-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

[ -x "$glanc" ] || { echo "no glanc at $glanc" >&2; exit 1; }
# A picture with some texture, so the run-length file has literals as well as runs.
"$magick" -size 6000x4000 gradient:red-blue -fx 'u + 0.1*sin(i/7)*cos(j/11)' \
  -type TrueColor "$work/src.ppm" 2>/dev/null ||
  "$magick" -size 6000x4000 gradient:red-blue -type TrueColor "$work/src.ppm"
"$magick" "$work/src.ppm" "$work/raw.tga"
"$magick" "$work/src.ppm" -compress RLE "$work/rle.tga"

# Best of RUNS wall-clock seconds of a command.
best() {
  b=""
  i=0
  while [ $i -lt "$runs" ]; do
    s=$(date +%s.%N)
    "$@" >/dev/null
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
    i=$((i + 1))
  done
  echo "$b"
}

for kind in raw rle; do
  g=$(best "$glanc" convert "$work/$kind.tga" "$work/out_glanc.bmp")
  m=$(best "$magick" "$work/$kind.tga" BMP3:"$work/out_magick.bmp")
  printf 'TGA (%s) ->BMP 6000x4000: glanc %.3f s, ImageMagick %.3f s, ratio %.2f\n' "$kind" "$g" \
    "$m" "$(echo "$m / $g" | bc -l)"
done
