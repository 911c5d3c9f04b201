#!/usr/bin/env bash
# Times the thumbnails of the 24 pictures of a view of a 1000-JPEG folder (4000 x 3000 each,
# hard links to one file, so only the disk space of one is used), made by our workers on
# every core but one, cold (no disk cache) and warm (from the cache), against vipsthumbnail
# over the same 24 files on every core (xargs -P), and prints the times and the ratio.
#
#   bench/thumbnails_vs_vips.sh [path/to/thumbnail_bench]
#
# Without an argument it uses build/release/bench/thumbnail_bench, building it when missing.
set -euo pipefail

. "$(dirname "$0")/lib.sh"
bench=${1:-$bench_root/build/release/bench/thumbnail_bench}
if [ ! -x "$bench" ]; then
  cmake -S "$bench_root" -B "$bench_root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGLANC_BUILD_TESTS=OFF -DGLANC_BUILD_BENCH=ON -DGLANC_BUILD_FUZZ=OFF >/dev/null
  cmake --build "$bench_root/build/release" --target thumbnail_bench >/dev/null
fi
command -v vipsthumbnail >/dev/null || { echo "thumbnails_vs_vips: no vipsthumbnail" >&2; exit 1; }

bench_work glanc-thumb-vips
pgmnoise 4000 3000 | pgmtoppm rgb:c0/60/20 | cjpeg -quality 90 > "$work/big.jpg"
for i in $(seq 0 999); do ln "$work/big.jpg" "$work/p$i.jpg"; done

ours=$(GLANC_THUMB_JPEG=$work/big.jpg "$bench" --benchmark_filter='BM_VisibleThumbnails' \
  --benchmark_format=csv 2>/dev/null | awk -F, '/warm:0/ {cold=$3} /warm:1/ {warm=$3} END {print cold, warm}')
read -r cold warm <<<"$ours"

mkdir -p "$work/vips"
vips_view() {
  for i in $(seq 0 23); do echo "$work/p$i.jpg"; done |
    xargs -P "$(nproc)" -n 1 vipsthumbnail -s 128 -o "$work/vips/%s.png"
}
best=$(runs=3 best_ms vips_view)
printf 'view of 24 pictures, 4000x3000 JPEG\n'
printf '  glancerly cold  %8.1f ms\n' "$cold"
printf '  glancerly warm  %8.1f ms\n' "$warm"
printf '  vipsthumbnail   %8d ms (best of 3)\n' "$best"
awk -v a="$cold" -v b="$best" 'BEGIN {printf "  cold / vipsthumbnail = %.2f\n", a / b}'
