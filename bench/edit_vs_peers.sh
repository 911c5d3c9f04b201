#!/bin/sh
# The edit operations of glanc convert against ImageMagick (convert-im6.q16) and, when it is
# installed, libvips (vips), on one 6000 x 4000 picture in the same run, on one thread and
# on every core. Each tool reads and writes its fastest uncompressed form (BMP for glanc and
# ImageMagick, the .v format for vips); each tool's plain copy in that form is timed too, as
# the part of every number that is reading and writing. Best of RUNS.
#   bench/edit_vs_peers.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (cmake -DCMAKE_BUILD_TYPE=Release
# -DGLANC_BUILD_TESTS=OFF -B build/release).
# The peers' operations are the nearest each has: ImageMagick's -blur 0xR, -unsharp
# 0xR+0.8+0, -canny 0x1+16%+31%, -rotate 90 and -brightness-contrast with -gamma; vips'
# gaussblur, sharpen (its own unsharp mask), canny, rot and linear with gamma.
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-3}
bench_magick
vips=$(command -v vips || true)
bench_work glanc-bench
bench_magick_room
"$magick" -size 6000x4000 plasma:fractal -seed 1 -type TrueColor BMP3:"$work/in.bmp" 2>/dev/null
[ -n "$vips" ] && "$vips" copy "$work/in.bmp" "$work/in.v" 2>/dev/null ||
  { [ -n "$vips" ] && "$magick" "$work/in.bmp" "$work/in.ppm" && "$vips" copy "$work/in.ppm" "$work/in.v"; }


num() {
  case "$1" in
    failed | -) echo "$1" ;;
    *) printf '%.3f' "$1" ;;
  esac
}

for threads in 1 all; do
  if [ "$threads" = 1 ]; then
    gt="--threads 1"
    export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1
  else
    gt=""
    unset MAGICK_THREAD_LIMIT VIPS_CONCURRENCY
  fi
  g0=$(best "$glanc" convert $gt "$work/in.bmp" "$work/g.bmp")
  m0=$(best "$magick" "$work/in.bmp" BMP3:"$work/m.bmp")
  v0=""
  [ -n "$vips" ] && v0=$(best "$vips" copy "$work/in.v" "$work/v.v")
  echo "6000x4000, $threads thread(s): seconds, reading and writing included"
  printf '  %-12s %8s %12s %8s\n' operation glanc ImageMagick vips
  printf '  %-12s %8s %12s %8s\n' "plain copy" "$(num "$g0")" "$(num "$m0")" "$(num "${v0:--}")"
  while IFS='|' read -r name gops mops vop; do
    g=$(best "$glanc" convert $gt $gops "$work/in.bmp" "$work/g.bmp")
    m=$(best "$magick" "$work/in.bmp" $mops BMP3:"$work/m.bmp")
    v="-"
    [ -n "$vips" ] && v=$(best sh -c "$vop")
    printf '  %-12s %8s %12s %8s\n' "$name" "$(num "$g")" "$(num "$m")" "$(num "$v")"
  done <<LIST
blur 2|--blur 2|-blur 0x2|$vips gaussblur $work/in.v $work/v.v 2
blur 10|--blur 10|-blur 0x10|$vips gaussblur $work/in.v $work/v.v 10
unsharp 2|--sharpen 2|-unsharp 0x2+0.8+0|$vips sharpen $work/in.v $work/v.v --sigma 2
canny|--edges canny|-canny 0x1+16%+31%|$vips canny $work/in.v $work/v.v --sigma 1
rotate|--rotate-right|-rotate 90|$vips rot $work/in.v $work/v.v d90
adjust|--adjust 10,20,150|-brightness-contrast 4x16 -gamma 1.5|$vips linear -- $work/in.v $work/t.v 1.16 -10 && $vips gamma $work/t.v $work/v.v --exponent 1.5
LIST
done
