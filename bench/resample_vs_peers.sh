#!/bin/sh
# The resampler, Wu's quantizer and the dithers against the tools users would reach for
# instead, in the same run, on one thread and on every core:
#   - 6000 x 4000 -> 1500 x 1000 with lanczos, mitchell and triangle against
#     ImageMagick's -resize (target: at least 2x faster on one thread) and vips resize
#     (when libvips-tools is installed; target: no slower on every core);
#   - Wu to 256 colours against ImageMagick's -colors 256 -dither None (target: at least 3x
#     faster with no worse MSE) and pngquant --speed 10 (when installed);
#   - each dither of a 24-megapixel gray picture against ImageMagick's nearest equivalent.
# The peers read ImageMagick's own cache (.mpc) and vips's native (.v) files, which they map
# rather than decode, and glanc's figures are those of the pixel work alone (the Google
# Benchmark programs beside this script), so the times compare the computation; the
# end-to-end glanc convert times (reading and writing BMP files) are shown as well.
#   bench/resample_vs_peers.sh [BUILD] [RUNS]
# BUILD defaults to build/release (cmake -DCMAKE_BUILD_TYPE=Release -DGLANC_BUILD_TESTS=OFF
# -B build/release && cmake --build build/release).
set -eu
. "$(dirname "$0")/lib.sh"
build=${1:-$bench_root/build/release}
runs=${2:-3}
bench_magick
compare=$(command -v compare-im6.q16 || command -v compare)
bench_work glanc-peers
for p in glanc bench/resample_bench bench/quantize_bench; do
  [ -x "$build/$p" ] || { echo "no $p in $build" >&2; exit 1; }
done
cores=$(nproc)

# A photograph-like picture (seeded plasma) and a gray ramp, both 6000 x 4000.
"$magick" -seed 3 -size 6000x4000 plasma:fractal -depth 8 -type TrueColor BMP3:"$work/photo.bmp"
"$magick" "$work/photo.bmp" -depth 8 "$work/photo.mpc"
"$magick" -size 4000x6000 gradient: -rotate 90 -depth 8 -type TrueColor BMP3:"$work/gray.bmp"
"$magick" "$work/gray.bmp" -depth 8 "$work/gray.mpc"
have_vips=0
if command -v vips >/dev/null 2>&1; then
  vips copy "$work/photo.bmp" "$work/photo.v" && have_vips=1
fi


# Seconds per iteration of one Google Benchmark case (its real time in ms / 1000).
bench() {
  "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    grep '_min"\|_median"' | head -1 | cut -d, -f3 | awk '{ printf "%.4f", $1 / 1000 }'
}

echo "== resample 6000x4000 -> 1500x1000 ($cores cores)"
for k in lanczos:Lanczos:lanczos3:9 mitchell:Mitchell:mitchell:8 triangle:Triangle:linear:2; do
  ours=${k%%:*}; rest=${k#*:}; im=${rest%%:*}; rest=${rest#*:}; vk=${rest%%:*}; idx=${rest#*:}
  g1=$(bench resample_bench "BM_Reduce24MpTo1500x1000/$idx/1/")
  ga=$(bench resample_bench "BM_Reduce24MpTo1500x1000/$idx/0/")
  m1=$(MAGICK_THREAD_LIMIT=1 best "$magick" "$work/photo.mpc" -filter "$im" -resize '1500x1000!' null:)
  ma=$(best "$magick" "$work/photo.mpc" -filter "$im" -resize '1500x1000!' null:)
  ge=$(best "$build/glanc" convert --threads 1 --resample "1500x1000,$ours" "$work/photo.bmp" "$work/g.bmp")
  printf '%-9s 1 thread: glanc %.3f s, ImageMagick %.3f s (x%.1f); all: glanc %.3f s, ImageMagick %.3f s (x%.1f); glanc convert end to end %.3f s\n' \
    "$ours" "$g1" "$m1" "$(ratio "$m1" "$g1")" "$ga" "$ma" "$(ratio "$ma" "$ga")" "$ge"
  if [ $have_vips = 1 ]; then
    v1=$(VIPS_CONCURRENCY=1 best vips resize "$work/photo.v" "$work/v.v" 0.25 --kernel "$vk")
    va=$(best vips resize "$work/photo.v" "$work/v.v" 0.25 --kernel "$vk")
    printf '          vips %s: 1 thread %.3f s (x%.1f), all %.3f s (x%.1f)\n' \
      "$vk" "$v1" "$(ratio "$v1" "$g1")" "$va" "$(ratio "$va" "$ga")"
  fi
done

echo "== 256 colours of the 6000x4000 picture"
w1=$(bench quantize_bench 'BM_Reduce24MpTo256/2/0/1/')
wa=$(bench quantize_bench 'BM_Reduce24MpTo256/2/0/0/')
"$build/glanc" convert --colors 256 "$work/photo.bmp" "$work/wu.bmp"
"$magick" "$work/wu.bmp" -type TrueColor BMP3:"$work/wu24.bmp"
wmse=$("$compare" -metric MSE "$work/photo.bmp" "$work/wu24.bmp" null: 2>&1 | cut -d' ' -f1)
m1=$(MAGICK_THREAD_LIMIT=1 best "$magick" "$work/photo.mpc" -colors 256 -dither None null:)
ma=$(best "$magick" "$work/photo.mpc" -colors 256 -dither None null:)
"$magick" "$work/photo.mpc" -colors 256 -dither None -type TrueColor BMP3:"$work/im256.bmp"
mmse=$("$compare" -metric MSE "$work/photo.bmp" "$work/im256.bmp" null: 2>&1 | cut -d' ' -f1)
printf 'Wu        1 thread: glanc %.3f s, ImageMagick %.3f s (x%.1f); all: glanc %.3f s, ImageMagick %.3f s (x%.1f)\n' \
  "$w1" "$m1" "$(ratio "$m1" "$w1")" "$wa" "$ma" "$(ratio "$ma" "$wa")"
printf '          MSE (ImageMagick units): glanc %s, ImageMagick %s\n' "$wmse" "$mmse"
if command -v pngquant >/dev/null 2>&1; then
  "$magick" "$work/photo.bmp" -depth 8 "$work/photo.png"
  pq=$(best pngquant --speed 10 --nofs --force --output "$work/pq.png" 256 "$work/photo.png")
  "$magick" "$work/pq.png" -type TrueColor BMP3:"$work/pq.bmp"
  pmse=$("$compare" -metric MSE "$work/photo.bmp" "$work/pq.bmp" null: 2>&1 | cut -d' ' -f1)
  printf '          pngquant --speed 10 (PNG in and out) %.3f s, MSE %s\n' "$pq" "$pmse"
fi

echo "== dithers of a 6000x4000 gray picture"
for d in 0:average:-threshold:50% 1:floyd:-dither:FloydSteinberg 2:ordered:-ordered-dither:o4x4 3:ostromoukhov:-dither:Riemersma; do
  idx=${d%%:*}; rest=${d#*:}; name=${rest%%:*}; rest=${rest#*:}; opt=${rest%%:*}; val=${rest#*:}
  g1=$(bench quantize_bench "BM_Dither24MpGray/$idx/1/")
  ga=$(bench quantize_bench "BM_Dither24MpGray/$idx/0/")
  if [ "$opt" = -dither ]; then
    m=$(best "$magick" "$work/gray.mpc" -colorspace Gray $opt $val -monochrome null:)
  else
    m=$(best "$magick" "$work/gray.mpc" -colorspace Gray $opt $val null:)
  fi
  printf '%-13s glanc 1 thread %.3f s, all %.3f s; ImageMagick %s %s %.3f s (x%.1f)\n' \
    "$name" "$g1" "$ga" "$opt" "$val" "$m" "$(ratio "$m" "$ga")"
done
