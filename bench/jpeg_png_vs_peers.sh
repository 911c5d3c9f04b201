#!/bin/sh
# The JPEG and PNG codecs against their peers, in the same run, on the same files:
#   1. glanc convert of a 24-megapixel JPEG to PPM against djpeg (target: at most 1.15 times
#      djpeg's time) and against ImageMagick (target: at least 2 times faster);
#   2. the reduced 1/8 decode of that JPEG (a thumbnail load, in memory through
#      bench/jpeg_png_bench) against djpeg -scale 1/8 (a whole process, for scale);
#   3. glanc convert of a 12-megapixel PNG to PNG at level 6 against ImageMagick at level 6
#      (target: no slower).
#   bench/jpeg_png_vs_peers.sh [BUILD] [RUNS]
# BUILD defaults to build/release (cmake -G Ninja -DCMAKE_BUILD_TYPE=Release
# -DGLANC_BUILD_TESTS=OFF -B build/release; ninja -C build/release glanc
# jpeg_png_bench). Times are the best of RUNS (default 5) wall-clock runs.
set -eu
. "$(dirname "$0")/lib.sh"
build=${1:-$bench_root/build/release}
runs=${2:-5}
glanc=$build/glanc
bench=$build/bench/jpeg_png_bench
bench_magick
# In memory (tmpfs) when there is one: glanc syncs each file it writes before renaming it
# into place, djpeg does not, and on a disk that sync would be most of what is timed.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
bench_work glanc-bench "${GLANC_BENCH_DIR:-$shm}"
bench_glanc "$glanc"
bench_need djpeg cjpeg bc

# A photo-like 6000 x 4000 picture: a plasma enlarged, with grain, written by cjpeg at 90.
"$magick" -size 1500x1000 -seed 5 plasma:fractal -resize 6000x4000! -attenuate 0.4 \
  +noise Gaussian -depth 8 "$work/photo.ppm"
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
"$magick" "$work/photo.jpg" -resize 4000x3000 -define png:compression-level=6 "$work/photo.png"


# To binary PPM as djpeg writes it (the PPM writer's option string 1: "Save as binary"), and
# to BMP (the picture's block as it lies) to show what is the JPEG reader's share.
d=$(best djpeg -outfile "$work/djpeg.ppm" "$work/photo.jpg")
m=$(best "$magick" "$work/photo.jpg" "$work/magick.ppm")
for out in ppm bmp; do
  if ! "$glanc" convert --settings 1 "$work/photo.jpg" "$work/probe.$out" >/dev/null 2>&1; then
    echo "glanc has no $out writer" >&2
    continue
  fi
  g=$(best "$glanc" convert --settings 1 "$work/photo.jpg" "$work/glanc.$out")
  printf 'JPEG->%s 6000x4000: glanc %.3f s, djpeg %.3f s (glanc/djpeg %.2f, target <= 1.15), ImageMagick %.3f s (ImageMagick/glanc %.2f, target >= 2)\n' \
    "$(echo $out | tr a-z A-Z)" "$g" "$d" "$(echo "$g / $d" | bc -l)" "$m" "$(echo "$m / $g" | bc -l)"
done

if [ -x "$bench" ]; then
  r=$(GLANC_BENCH_JPEG="$work/photo.jpg" "$bench" --benchmark_filter=JpegDecodeReduced8 \
    --benchmark_format=csv 2>/dev/null | awk -F, '/JpegDecodeReduced8/ {print $3}')
  ds=$(best djpeg -scale 1/8 -outfile "$work/small.ppm" "$work/photo.jpg")
  printf 'JPEG 1/8 decode 6000x4000: glanc %.1f ms in memory, djpeg -scale 1/8 %.1f ms as a process\n' \
    "$r" "$(echo "$ds * 1000" | bc -l)"
else
  echo "no $bench: the reduced decode is not timed" >&2
fi

g=$(best "$glanc" convert "$work/photo.png" "$work/glanc.png")
m=$(best "$magick" "$work/photo.png" -define png:compression-level=6 "$work/magick.png")
printf 'PNG->PNG 4000x3000 level 6: glanc %.3f s (%s bytes), ImageMagick %.3f s (%s bytes), ImageMagick/glanc %.2f (target >= 1)\n' \
  "$g" "$(wc -c <"$work/glanc.png")" "$m" "$(wc -c <"$work/magick.png")" "$(echo "$m / $g" | bc -l)"
