#!/usr/bin/env bash
# Batch conversion side by side, in one run on the same input: COUNT JPEGs of WIDTHxHEIGHT
# resampled to 1600x1200 and written as PNG by
#   glanc batch --jobs N                 against  mogrify -path out -resize 1600x1200! -format png
#                                                 xargs -P N vips resize (one vips per file)
#   glanc batch --jobs 1                 against  mogrify -limit thread 1 (the same one-core run)
# and glanc's speed-up from 1 to N workers. Prints wall times (best of RUNS) and the ratios
# glanc/peer; the target is below 1.00 against both peers.
#
#   bench/batch_vs_peers.sh [GLANC]   (default build/release/glanc, built when missing)
#   COUNT=500 WIDTH=4000 HEIGHT=3000 JOBS=$(nproc) RUNS=1   (the defaults)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
glanc=${1:-$top/build/release/glanc}
if [ ! -x "$glanc" ]; then
  cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$top/build/release" --target glanc >/dev/null
  glanc=$top/build/release/glanc
fi
for tool in convert mogrify vips xargs; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
count=${COUNT:-500}
width=${WIDTH:-4000}
height=${HEIGHT:-3000}
jobs=${JOBS:-$(nproc)}
runs=${RUNS:-1}
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/glanc-batch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Eight distinct photographs-like pictures, copied to COUNT files.
mkdir "$work/in"
for i in $(seq 0 7); do
  convert -seed "$i" -size "${width}x${height}" plasma:fractal -blur 0x2 -quality 90 \
    "$work/seed$i.jpg" 2>/dev/null
done
for n in $(seq -w 1 "$count"); do cp "$work/seed$((10#$n % 8)).jpg" "$work/in/p$n.jpg"; done

# Best wall time of $runs runs of "$@" into an emptied $work/out, in milliseconds.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# Resample 0 is the point kernel; 3 the triangle (bilinear), close to what the peers use by
# default for a reduction (mogrify: Lanczos-like, vips: lanczos3); KERNEL overrides.
kernel=${KERNEL:-3}
glanc_batch() {
  "$glanc" batch --type PNG --jobs "$1" ${2:+--settings "$2"} --op "Resample=$kernel,0,1600,1200" \
    --out "$work/out" "$work"/in/*.jpg
}
vips_one() { vips resize "$1" "$2/$(basename "${1%.jpg}").png" "$3"; }
export -f vips_one
scale=$(awk -v w="$width" 'BEGIN { printf "%.6f", 1600 / w }')
vips_all() {
  find "$work/in" -name '*.jpg' -print0 |
    xargs -0 -P "$jobs" -I{} bash -c 'vips_one "$1" "$2" "$3"' _ {} "$work/out" "$scale"
}
mogrify_all() { mogrify -path "$work/out" -resize '1600x1200!' -format png "$work"/in/*.jpg; }
mogrify_one() {
  mogrify -limit thread 1 -path "$work/out" -resize '1600x1200!' -format png "$work"/in/*.jpg
}

g_n=$(best_ms glanc_batch "$jobs")
# Our PNG writer filters rows (Paeth) by default, which makes files far smaller and costs
# time; vips writes unfiltered rows. Level 6 without filters ("6,1,0") is vips's choice.
g_f=$(best_ms glanc_batch "$jobs" 6,1,0)
ls "$work/out" | grep -c '\.png$' | grep -qx "$count" || { echo "glanc wrote too few" >&2; exit 1; }
m_n=$(best_ms mogrify_all)
v_n=$(best_ms vips_all)
g_1=$(best_ms glanc_batch 1)
m_1=$(best_ms mogrify_one)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf "%d JPEGs %dx%d -> PNG 1600x1200, %d jobs\n" "$count" "$width" "$height" "$jobs"
printf "%-34s %10s %10s\n" run "ms" "glanc/peer"
printf "%-34s %10d\n" "glanc batch --jobs $jobs" "$g_n"
printf "%-34s %10d %10s\n" "  the same, PNG rows unfiltered" "$g_f" "(vips $(ratio "$g_f" "$v_n"))"
printf "%-34s %10d %10s\n" "mogrify (its own threads)" "$m_n" "$(ratio "$g_n" "$m_n")"
printf "%-34s %10d %10s\n" "xargs -P $jobs vips resize" "$v_n" "$(ratio "$g_n" "$v_n")"
printf "%-34s %10d\n" "glanc batch --jobs 1" "$g_1"
printf "%-34s %10d %10s\n" "mogrify -limit thread 1" "$m_1" "$(ratio "$g_1" "$m_1")"
printf "%-34s %10s\n" "glanc speed-up 1 -> $jobs workers" "$(ratio "$g_1" "$g_n")"
