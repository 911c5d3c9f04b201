#!/bin/sh
# TIFF decoding by glanc convert against tiffcp -c none (libtiff's own decode and plain
# write) on one 6000 x 4000 photo-like RGB picture, LZW with the horizontal predictor and
# uncompressed, in the same run: glanc writes BMP, tiffcp an uncompressed TIFF (the same
# 72 MB). Each pair runs glanc and tiffcp one after the other, RUNS times; the medians of
# the seconds and of the peak memory are printed with the ratio glanc / tiffcp and glanc's
# peak per megapixel.
#   bench/tiff_vs_peers.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (scripts/run.sh builds it).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-5}
bench_magick
bench_work glanc-bench
bench_need tiffcp
bench_magick_room
"$magick" -size 6000x4000 plasma:fractal -seed 1 -blur 0x1 -depth 8 -compress none "$work/raw.tif"
tiffcp -c lzw:2 "$work/raw.tif" "$work/lzw.tif"

pair() {
  : >"$work/g" && : >"$work/p"
  i=0
  while [ $i -lt "$runs" ]; do
    measure "$glanc" convert "$2" "$work/g.bmp" >>"$work/g"
    measure tiffcp -c none "$2" "$work/p.tif" >>"$work/p"
    i=$((i + 1))
  done
  gs=$(cut -d' ' -f1 <"$work/g" | median)
  gm=$(cut -d' ' -f2 <"$work/g" | median)
  ps=$(cut -d' ' -f1 <"$work/p" | median)
  pm=$(cut -d' ' -f2 <"$work/p" | median)
  printf '  %-22s %7.3f %6.0f | %7.3f %6.0f | %6.2f %9.2f\n' "$1" "$gs" "$(echo "$gm / 1024" | bc -l)" \
    "$ps" "$(echo "$pm / 1024" | bc -l)" "$(echo "$gs / $ps" | bc -l)" "$(echo "$gm / 1024 / 24" | bc -l)"
}

echo "6000x4000 RGB TIFF, medians of $runs paired runs: seconds, peak MiB"
printf '  %-22s %14s | %14s | %6s %9s\n' "" glanc "tiffcp -c none" ratio "MiB/MP"
pair "LZW with predictor" "$work/lzw.tif"
pair "uncompressed" "$work/raw.tif"
