#!/bin/sh
# glanc convert against ImageMagick on the same TGA -> BMP conversion of a 6000 x 4000
# picture, raw and run-length, in the same run; prints both times and the ratio
# (ImageMagick / glanc) for each.
#   bench/tga_vs_magick.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (cmake -DCMAKE_BUILD_TYPE=Release
# -DGLANC_BUILD_TESTS=OFF -B build/release). The target is a ratio of at least 2.
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-5}
bench_magick
bench_work glanc-bench
# A picture with some texture, so the run-length file has literals as well as runs.
"$magick" -size 6000x4000 gradient:red-blue -fx 'u + 0.1*sin(i/7)*cos(j/11)' \
  -type TrueColor "$work/src.ppm" 2>/dev/null ||
  "$magick" -size 6000x4000 gradient:red-blue -type TrueColor "$work/src.ppm"
"$magick" "$work/src.ppm" "$work/raw.tga"
"$magick" "$work/src.ppm" -compress RLE "$work/rle.tga"


for kind in raw rle; do
  g=$(best "$glanc" convert "$work/$kind.tga" "$work/out_glanc.bmp")
  m=$(best "$magick" "$work/$kind.tga" BMP3:"$work/out_magick.bmp")
  printf 'TGA (%s) ->BMP 6000x4000: glanc %.3f s, ImageMagick %.3f s, ratio %.2f\n' "$kind" "$g" \
    "$m" "$(echo "$m / $g" | bc -l)"
done
