#!/bin/sh
# Colour reduction to 256 colours by glanc convert against ImageMagick on one 6000 x 4000
# photo-like picture (BMP in, BMP out), in the same run: Wu with Floyd-Steinberg diffusion
# against ImageMagick's -dither FloydSteinberg, the octree mapping and Wu without diffusion
# against its +dither, and each tool's plain copy (the reading and writing in every number).
# Each pair runs glanc and the peer one after the other, RUNS times; the medians are
# printed with the ratio glanc / peer (below 1: glanc is faster).
#   bench/quantize_vs_peers.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (scripts/run.sh builds it).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-5}
bench_magick
bench_work glanc-bench
bench_magick_room
"$magick" -size 6000x4000 plasma:fractal -seed 1 -blur 0x1 -type TrueColor BMP3:"$work/in.bmp"

# pair NAME "GLANC ARGS" "PEER ARGS": RUNS paired runs, medians and ratio.
pair() {
  : >"$work/g" && : >"$work/p"
  i=0
  while [ $i -lt "$runs" ]; do
    # shellcheck disable=SC2086
    seconds "$glanc" convert $2 "$work/in.bmp" "$work/g.bmp" >>"$work/g"
    # shellcheck disable=SC2086
    seconds "$magick" "$work/in.bmp" $3 BMP3:"$work/m.bmp" >>"$work/p"
    i=$((i + 1))
  done
  g=$(median <"$work/g")
  p=$(median <"$work/p")
  printf '  %-26s %8.3f %12.3f %8.2f\n' "$1" "$g" "$p" "$(echo "$g / $p" | bc -l)"
}

echo "6000x4000 to 256 colours, medians of $runs paired runs, seconds (reading and writing included)"
printf '  %-26s %8s %12s %8s\n' operation glanc ImageMagick ratio
pair "plain copy" "" ""
pair "Wu + Floyd-Steinberg" "--colors 256,wu,diffuse" "-dither FloydSteinberg -colors 256"
pair "octree, no diffusion" "--colors 256,octree" "+dither -colors 256"
pair "Wu, no diffusion" "--colors 256,wu" "+dither -colors 256"
