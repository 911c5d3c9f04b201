#!/bin/sh
# What glanc costs before any work, against /usr/bin/true, and the small jobs where that
# shows: glanc info on a 1-megapixel JPEG, glanc convert of it against djpeg, glanc list of a
# 300-member ZIP against unzip -l. Each row runs its commands N times in turns (true, glanc,
# peer), ROUNDS rounds; the medians of the per-run milliseconds are printed, with glanc's
# time over true and the ratio glanc / peer. What the plug-ins cost at start: glanc --help
# with the build's plug-ins against glanc --plugins EMPTY --help (the "peer" of that row),
# and the viewer from its start to its first "ready" on the offscreen platform, with its
# plug-ins and as a copy of the executable in a folder without them.
#   bench/startup.sh [GLANC] [ROUNDS] [N]
# GLANC defaults to build/release/glanc (scripts/run.sh builds it).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
rounds=${2:-7}
n=${3:-40}
bench_magick
bench_work glanc-bench
"$magick" -size 1000x1000 plasma:fractal -seed 1 -quality 90 "$work/small.jpg"
mkdir "$work/m" "$work/none"
i=0
while [ $i -lt 300 ]; do
  echo "member $i" >"$work/m/f$i.txt"
  i=$((i + 1))
done
(cd "$work/m" && zip -q ../a.zip ./*.txt)

# Milliseconds per run of a command over n runs.
per_run() {
  s=$(now_ns)
  i=0
  while [ $i -lt "$n" ]; do
    "$@" >/dev/null 2>&1
    i=$((i + 1))
  done
  e=$(now_ns)
  echo "($e - $s) / $n / 1000000" | bc -l
}

# row NAME "GLANC ARGS" PEER...: true, glanc and the peer in turns.
row() {
  name=$1 args=$2
  shift 2
  : >"$work/t" && : >"$work/g" && : >"$work/p"
  r=0
  while [ $r -lt "$rounds" ]; do
    per_run /usr/bin/true >>"$work/t"
    # shellcheck disable=SC2086
    per_run "$glanc" $args >>"$work/g"
    if [ $# -gt 0 ]; then per_run "$@" >>"$work/p"; fi
    r=$((r + 1))
  done
  t=$(median <"$work/t")
  g=$(median <"$work/g")
  if [ $# -gt 0 ]; then
    p=$(median <"$work/p")
    printf '  %-26s %6.2f %7.2f %7.2f %8.2f %6.2f\n' "$name" "$t" "$g" "$(echo "$g - $t" | bc -l)" \
      "$p" "$(echo "$g / $p" | bc -l)"
  else
    printf '  %-26s %6.2f %7.2f %7.2f %8s %6s\n' "$name" "$t" "$g" "$(echo "$g - $t" | bc -l)" - -
  fi
}

echo "milliseconds per run, medians of $rounds rounds of $n runs"
printf '  %-26s %6s %7s %7s %8s %6s\n' "" true glanc "- true" peer ratio
row "glanc --help" "--help"
row "info 1 MP JPEG" "info $work/small.jpg"
row "convert 1 MP JPEG / djpeg" "convert $work/small.jpg $work/o.bmp" djpeg -bmp -outfile "$work/d.bmp" "$work/small.jpg"
row "list 300 members / unzip" "list $work/a.zip" unzip -l "$work/a.zip"
row "--help: plug-ins / none" "--help" "$glanc" --plugins "$work/none" --help

# Milliseconds from the viewer's start to its "ready" trace line (its first idle turn after
# the window and the start picture), offscreen, in a runtime folder of its own so that no
# running instance takes the start over.
viewer_ready() {
  rm -f "$work/fifo" && mkfifo "$work/fifo"
  mkdir -p "$work/run" "$work/home" && chmod 700 "$work/run"
  s=$(date +%s%N)
  GLANCERLY_TRACE=1 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" HOME="$work/home" \
    "$1" "$work/small.jpg" >/dev/null 2>"$work/fifo" &
  pid=$!
  grep -q -m1 '^ready$' <"$work/fifo"
  e=$(date +%s%N)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  echo "($e - $s) / 1000000" | bc -l
}
viewer=$(dirname "$glanc")/glancerly
if [ -x "$viewer" ]; then
  mkdir "$work/bare" && cp "$viewer" "$work/bare/glancerly"
  : >"$work/vp" && : >"$work/vn"
  r=0
  while [ $r -lt "$rounds" ]; do
    viewer_ready "$viewer" >>"$work/vp"
    viewer_ready "$work/bare/glancerly" >>"$work/vn"
    r=$((r + 1))
  done
  p=$(median <"$work/vp")
  b=$(median <"$work/vn")
  printf '  %-26s %6s %7.2f %7s %8.2f %6.2f\n' "viewer ready: plug-ins / none" - "$p" - "$b" \
    "$(echo "$p / $b" | bc -l)"
fi
