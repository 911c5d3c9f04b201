#!/bin/sh
# glanc convert against ImageMagick on the same BMP -> BMP conversion of a 6000 x 4000
# picture, in the same run; prints both times and the ratio (ImageMagick / glanc).
#   bench/convert_vs_magick.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (cmake -DCMAKE_BUILD_TYPE=Release
# -DGLANC_BUILD_TESTS=OFF -B build/release). The target is a ratio of at least 2.
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-5}
bench_magick
bench_work glanc-bench
"$magick" -size 6000x4000 gradient:red-blue -fx 'u + 0.1*sin(i/7)*cos(j/11)' \
  -type TrueColor BMP3:"$work/in.bmp" 2>/dev/null ||
  "$magick" -size 6000x4000 gradient:red-blue -type TrueColor BMP3:"$work/in.bmp"


g=$(best "$glanc" convert "$work/in.bmp" "$work/out_glanc.bmp")
m=$(best "$magick" "$work/in.bmp" BMP3:"$work/out_magick.bmp")
printf 'BMP->BMP 6000x4000: glanc %.3f s, ImageMagick %.3f s, ratio %.2f\n' "$g" "$m" "$(echo "$m / $g" | bc -l)"
