#!/bin/sh
# glanc thumb against djpeg -scale 1/8 (the reduced decode alone, written nowhere) and
# vipsthumbnail (when installed), on one 6000 x 4000 JPEG to a 256-pixel thumbnail, and on
# 16 of them in one call; also the nearest route before the command, convert --resample to
# the 1/8 size. Each row runs glanc and the peers one after the other, RUNS times; medians
# of the seconds and of the peak memory (MiB) are printed with the ratios glanc / peer.
#   bench/thumb_vs_peers.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (scripts/run.sh builds it).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-7}
bench_magick
vips=$(command -v vipsthumbnail || true)
bench_work glanc-bench
bench_magick_room
"$magick" -size 6000x4000 plasma:fractal -seed 1 -blur 0x1 -quality 90 "$work/in.jpg"
mkdir "$work/many" "$work/out" "$work/vout"
i=0
while [ $i -lt 16 ]; do
  cp "$work/in.jpg" "$work/many/p$i.jpg"
  i=$((i + 1))
done

# row NAME: runs the commands in the functions g, d and v RUNS times each, in turns.
row() {
  : >"$work/g" && : >"$work/d" && : >"$work/v"
  i=0
  while [ $i -lt "$runs" ]; do
    g >>"$work/g"
    d >>"$work/d"
    [ -n "$vips" ] && v >>"$work/v"
    i=$((i + 1))
  done
  gs=$(cut -d' ' -f1 <"$work/g" | median)
  gm=$(cut -d' ' -f2 <"$work/g" | median)
  ds=$(cut -d' ' -f1 <"$work/d" | median)
  dm=$(cut -d' ' -f2 <"$work/d" | median)
  if [ -n "$vips" ]; then
    vs=$(cut -d' ' -f1 <"$work/v" | median)
    vm=$(cut -d' ' -f2 <"$work/v" | median)
    printf '  %-24s %6.3f %4.0f | %6.3f %4.0f %5.2f | %6.3f %4.0f %5.2f\n' "$1" "$gs" \
      "$(echo "$gm / 1024" | bc -l)" "$ds" "$(echo "$dm / 1024" | bc -l)" \
      "$(echo "$gs / $ds" | bc -l)" "$vs" "$(echo "$vm / 1024" | bc -l)" "$(echo "$gs / $vs" | bc -l)"
  else
    printf '  %-24s %6.3f %4.0f | %6.3f %4.0f %5.2f | (no vipsthumbnail)\n' "$1" "$gs" \
      "$(echo "$gm / 1024" | bc -l)" "$ds" "$(echo "$dm / 1024" | bc -l)" "$(echo "$gs / $ds" | bc -l)"
  fi
}

echo "6000x4000 JPEG to a 256-pixel thumbnail, medians of $runs runs: seconds, peak MiB, ratio"
printf '  %-24s %11s | %18s | %18s\n' "" glanc "djpeg -scale 1/8" vipsthumbnail
g() { measure "$glanc" thumb --size 256 "$work/in.jpg" --out "$work/out"; }
d() { measure djpeg -scale 1/8 -outfile /dev/null "$work/in.jpg"; }
v() { measure "$vips" "$work/in.jpg" -s 256 -o "$work/vout/%s.png"; }
row "thumb, one picture"
g() { measure "$glanc" thumb --size 256 --type BMP "$work/in.jpg" --out "$work/out"; }
row "thumb, one, BMP out"
g() { measure "$glanc" convert --resample 750x500,box "$work/in.jpg" "$work/out/r.bmp"; }
row "convert --resample 1/8"
g() { measure "$glanc" thumb --size 256 "$work/many/"*.jpg --out "$work/out"; }
d() { measure sh -c "for f in $work/many/*.jpg; do djpeg -scale 1/8 -outfile /dev/null \$f; done"; }
v() { measure "$vips" "$work/many/"*.jpg -s 256 -o "$work/vout/%s.png"; }
row "thumb, 16 pictures"
