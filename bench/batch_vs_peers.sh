#!/usr/bin/env bash
# Batch conversion side by side, in one run on the same input: COUNT JPEGs of WIDTHxHEIGHT
# (4:2:0 as a camera writes them) made 1600x1200 and written as PNG by
#   glanc batch --jobs N --fit 1600x1200 against  mogrify -limit thread N -path out
#                                                   -resize 1600x1200! -format png
#                                                 xargs -P N vips resize (one vips per file)
#   glanc batch --jobs 1                 against  mogrify -limit thread 1 (the same one-core run)
# and glanc's speed-up from 1 to N workers. Prints wall times (best of RUNS), the ratios
# glanc/peer and the bytes each wrote; the target is below 1.00 against both peers.
# BEFORE=another glanc times that build's N-job run too, for a change measured in one run.
#
#   bench/batch_vs_peers.sh [GLANC]   (default build/release/glanc, built when missing)
#   COUNT=500 WIDTH=4000 HEIGHT=3000 JOBS=$(nproc) RUNS=1   (the defaults)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_build_glanc "${1:-}"
bench_need convert mogrify vips xargs
count=${COUNT:-500}
width=${WIDTH:-4000}
height=${HEIGHT:-3000}
jobs=${JOBS:-$(nproc)}
runs=${RUNS:-1}
bench_work glanc-batch-bench "${BENCH_DIR:-/var/tmp}"

# Eight distinct photographs-like pictures, copied to COUNT files.
mkdir "$work/in"
for i in $(seq 0 7); do
  convert -seed "$i" -size "${width}x${height}" plasma:fractal -blur 0x2 -quality 90 \
    -sampling-factor 2x2 "$work/seed$i.jpg" 2>/dev/null &
done
wait
for n in $(seq -w 1 "$count"); do cp "$work/seed$((10#$n % 8)).jpg" "$work/in/p$n.jpg"; done

# Best wall time of $runs runs of "$@" (after a LABEL) into an emptied $work/out, in
# milliseconds; the bytes written go to $work/bytes.LABEL.
best_ms() {
  local label=$1 best=""
  shift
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
  du -sb "$work/out" | cut -f1 >"$work/bytes.$label"
  echo "$best"
}

# The triangle kernel (bilinear) by default, close to what the peers use for a reduction
# (mogrify: Lanczos-like, vips: lanczos3); KERNEL=name overrides. --fit as the first step lets
# the JPEG be decoded at 1/2 (4000x3000 -> 2000x1500) before the resample.
kernel=${KERNEL:-triangle}
glanc_run() {
  local binary=$1
  shift
  "$binary" batch --type PNG --jobs "$1" ${2:+--settings "$2"} --fit "1600x1200,$kernel" \
    --out "$work/out" "$work"/in/*.jpg
}
glanc_batch() { glanc_run "$glanc" "$@"; }
glanc_before() { glanc_run "$BEFORE" "$@"; }
vips_one() { vips resize "$1" "$2/$(basename "${1%.jpg}").png" "$3"; }
export -f vips_one
scale=$(awk -v w="$width" 'BEGIN { printf "%.6f", 1600 / w }')
vips_all() {
  find "$work/in" -name '*.jpg' -print0 |
    xargs -0 -P "$jobs" -I{} bash -c 'vips_one "$1" "$2" "$3"' _ {} "$work/out" "$scale"
}
mogrify_all() {
  mogrify -limit thread "$jobs" -path "$work/out" -resize '1600x1200!' -format png "$work"/in/*.jpg
}
mogrify_one() {
  mogrify -limit thread 1 -path "$work/out" -resize '1600x1200!' -format png "$work"/in/*.jpg
}

g_n=$(best_ms g_n glanc_batch "$jobs")
ls "$work/out" | grep -c '\.png$' | grep -qx "$count" || { echo "glanc wrote too few" >&2; exit 1; }
# Our PNG writer filters rows (Paeth) by default, which makes files far smaller and costs
# time; vips writes unfiltered rows. Level 6 without filters ("6,1,0") is vips's choice.
g_f=$(best_ms g_f glanc_batch "$jobs" 6,1,0)
g_b=""
if [ -n "${BEFORE:-}" ]; then g_b=$(best_ms g_b glanc_before "$jobs"); fi
m_n=$(best_ms m_n mogrify_all)
v_n=$(best_ms v_n vips_all)
g_1=$(best_ms g_1 glanc_batch 1)
m_1=$(best_ms m_1 mogrify_one)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { awk -v b="$(cat "$work/bytes.$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }
printf "%d JPEGs %dx%d -> PNG 1600x1200, %d jobs\n" "$count" "$width" "$height" "$jobs"
printf "%-36s %10s %10s %8s\n" run "ms" "glanc/peer" "MiB"
printf "%-36s %10d %10s %8s\n" "glanc batch --jobs $jobs" "$g_n" "" "$(mb g_n)"
printf "%-36s %10d %10s %8s\n" "  the same, PNG rows unfiltered" "$g_f" "(vips $(ratio "$g_f" "$v_n"))" "$(mb g_f)"
if [ -n "$g_b" ]; then
  printf "%-36s %10d %10s %8s\n" "  the same with BEFORE" "$g_b" "(now $(ratio "$g_n" "$g_b"))" "$(mb g_b)"
fi
printf "%-36s %10d %10s %8s\n" "mogrify -limit thread $jobs" "$m_n" "$(ratio "$g_n" "$m_n")" "$(mb m_n)"
printf "%-36s %10d %10s %8s\n" "xargs -P $jobs vips resize" "$v_n" "$(ratio "$g_n" "$v_n")" "$(mb v_n)"
printf "%-36s %10d %10s %8s\n" "glanc batch --jobs 1" "$g_1" "" "$(mb g_1)"
printf "%-36s %10d %10s %8s\n" "mogrify -limit thread 1" "$m_1" "$(ratio "$g_1" "$m_1")" "$(mb m_1)"
printf "%-36s %10s\n" "glanc speed-up 1 -> $jobs workers" "$(ratio "$g_1" "$g_n")"
