#!/bin/sh
# glanc convert (the JPEG 2000 plug-in) against opj_decompress on the same decode of a
# 6000 x 4000 lossless JP2 to PPM, in the same run: full size, and reduced by 2^3 as a
# thumbnail asks for it (glanc convert --fit, first in the chain), with the ratio (glanc /
# opj_decompress).
# Both run on the same library; the aim is a ratio of at most 1.1 for the full decode.
#   bench/jpeg2000_vs_opj.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (cmake -DCMAKE_BUILD_TYPE=Release -B build/release).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-3}
bench_magick
bench_work glanc-bench
command -v opj_decompress >/dev/null || { echo "opj_decompress missing (libopenjp2-tools)" >&2; exit 1; }
"$magick" -size 6000x4000 gradient:red-blue -fx 'u + 0.1*sin(i/7)*cos(j/11)' \
  -type TrueColor "$work/src.ppm" 2>/dev/null ||
  "$magick" -size 6000x4000 gradient:red-blue -type TrueColor "$work/src.ppm"
opj_compress -i "$work/src.ppm" -o "$work/big.jp2" >/dev/null


threads=$(nproc)
g=$(best "$glanc" convert "$work/big.jp2" "$work/out_glanc.ppm")
o=$(best opj_decompress -threads "$threads" -i "$work/big.jp2" -o "$work/out_opj.ppm")
printf 'JP2 6000x4000 -> PPM: glanc %.3f s, opj_decompress %.3f s, ratio %.2f\n' "$g" "$o" \
  "$(echo "$g / $o" | bc -l)"
g=$(best "$glanc" convert --fit 750x500 "$work/big.jp2" "$work/thumb_glanc.ppm")
o=$(best opj_decompress -threads "$threads" -r 3 -i "$work/big.jp2" -o "$work/thumb_opj.ppm")
printf 'JP2 6000x4000 reduced to 750x500 -> PPM: glanc %.3f s, opj_decompress -r 3 %.3f s, ratio %.2f\n' \
  "$g" "$o" "$(echo "$g / $o" | bc -l)"
