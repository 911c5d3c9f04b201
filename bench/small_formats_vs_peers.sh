#!/bin/sh
# glanc convert against ImageMagick and netpbm on reading and writing the small formats
# (PNM, SGI, Sun raster, PSD, ILBM) for a 6000 x 4000 picture, in the same run; prints the
# best wall-clock time of each and the ratio of the faster peer to glanc.
#   bench/small_formats_vs_peers.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (cmake -DCMAKE_BUILD_TYPE=Release
# -DGLANC_BUILD_TESTS=OFF -B build/release).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-3}
bench_magick
bench_work glanc-bench
"$magick" -size 6000x4000 gradient:red-blue -fx 'u + 0.1*sin(i/7)*cos(j/11)' -type TrueColor \
  -depth 8 "$work/in.ppm" 2>/dev/null ||
  "$magick" -size 6000x4000 gradient:red-blue -depth 8 "$work/in.ppm"
"$magick" "$work/in.ppm" -depth 16 "$work/in16.ppm"
"$magick" "$work/in.ppm" -compress RLE "$work/in.sgi"
"$magick" "$work/in.ppm" -compress RLE "$work/in.psd"
pnmtorast -standard "$work/in.ppm" > "$work/in.ras" 2>/dev/null
ppmtoilbm -24force "$work/in.ppm" > "$work/in.iff" 2>/dev/null


# label, glanc command, ImageMagick command, netpbm command ("" when the peer has none)
row() {
  g=$(best sh -c "$2")
  line=$(printf '%-22s glanc %6.3f s' "$1" "$g")
  peer=""
  if [ -n "$3" ]; then
    m=$(best sh -c "$3")
    line=$(printf '%s  ImageMagick %6.3f s' "$line" "$m")
    peer=$m
  fi
  if [ -n "$4" ]; then
    n=$(best sh -c "$4")
    line=$(printf '%s  netpbm %6.3f s' "$line" "$n")
    if [ -z "$peer" ] || [ "$(echo "$n < $peer" | bc)" = 1 ]; then peer=$n; fi
  fi
  printf '%s  ratio %.2f\n' "$line" "$(echo "$peer / $g" | bc -l)"
}

w=$work
row "PPM -> PPM" "$glanc convert --settings 1 $w/in.ppm $w/g.ppm" "$magick $w/in.ppm $w/m.ppm" \
  "pnmtopnm $w/in.ppm > $w/n.ppm"
row "PPM 16-bit -> PPM" "$glanc convert --settings 1 $w/in16.ppm $w/g.ppm" \
  "$magick $w/in16.ppm -depth 8 $w/m.ppm" "pamdepth 255 $w/in16.ppm > $w/n.ppm"
row "PPM -> plain PPM" "$glanc convert $w/in.ppm $w/g.ppm" "$magick $w/in.ppm -compress none $w/m.ppm" \
  "pnmtoplainpnm $w/in.ppm > $w/n.ppm"
row "SGI RLE -> PPM" "$glanc convert --settings 1 $w/in.sgi $w/g.ppm" "$magick $w/in.sgi $w/m.ppm" \
  "sgitopnm $w/in.sgi > $w/n.ppm"
row "PPM -> SGI" "$glanc convert $w/in.ppm $w/g.sgi" "$magick $w/in.ppm -compress none $w/m.sgi" \
  "pnmtosgi -verbatim $w/in.ppm > $w/n.sgi"
row "PSD RLE -> PPM" "$glanc convert --settings 1 $w/in.psd $w/g.ppm" \
  "$magick '$w/in.psd[0]' $w/m.ppm" ""
row "RAS -> PPM" "$glanc convert --settings 1 $w/in.ras $w/g.ppm" "$magick $w/in.ras $w/m.ppm" \
  "rasttopnm $w/in.ras > $w/n.ppm"
row "PPM -> RAS" "$glanc convert $w/in.ppm $w/g.ras" "$magick $w/in.ppm $w/m.ras" \
  "pnmtorast -standard $w/in.ppm > $w/n.ras"
row "ILBM 24 planes -> PPM" "$glanc convert --settings 1 $w/in.iff $w/g.ppm" "" \
  "ilbmtoppm $w/in.iff > $w/n.ppm"
