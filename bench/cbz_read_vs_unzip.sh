#!/usr/bin/env bash
# Reads every member of a 300-page CBZ into memory with glanc (glanc list --read, the way
# the viewer reads members of up to 4 MiB) against unzip -p and bsdtar -xO writing them to
# /dev/null, for a stored and a deflated archive. Prints the best of several runs and the
# ratio to unzip; the target is a ratio of 1.00 or less.
#
#   bench/cbz_read_vs_unzip.sh [GLANC]     (default: build/release/glanc, built when missing)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
glanc=${1:-$top/build/release/glanc}
if [ ! -x "$glanc" ]; then
  cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$top/build/release" --target glanc >/dev/null
  glanc=$top/build/release/glanc
fi
for tool in zip unzip bsdtar convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten distinct pages, each used thirty times: members are compressed one by one, so
# repeats cost the reader as much as new pages would.
mkdir "$work/pages"
for i in $(seq 0 9); do
  convert -size 1000x1400 "plasma:fractal" -seed "$i" -quality 88 "$work/p$i.jpg" 2>/dev/null ||
    convert -size 1000x1400 "xc:gray$((i * 9))" +noise Random -quality 88 "$work/p$i.jpg"
done
for n in $(seq -w 1 300); do cp "$work/p$((10#$n % 10)).jpg" "$work/pages/page$n.jpg"; done
(cd "$work/pages" && zip -q -0 ../stored.cbz ./*.jpg && zip -q -6 ../deflated.cbz ./*.jpg)

# Best wall time of $runs runs, in milliseconds.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

printf "%-10s %10s %10s %10s %14s\n" archive "glanc ms" "unzip ms" "bsdtar ms" "glanc/unzip"
for kind in stored deflated; do
  a="$work/$kind.cbz"
  "$glanc" list --read "$a" >/dev/null  # warm the page cache, check every member reads
  g=$(best_ms "$glanc" list --read "$a")
  u=$(best_ms unzip -p "$a")
  b=$(best_ms bsdtar -xOf "$a")
  ratio=$(awk -v g="$g" -v u="$u" 'BEGIN { printf "%.2f", (u > 0 ? g / u : 0) }')
  printf "%-10s %10d %10d %10d %14s\n" "$kind" "$g" "$u" "$b" "$ratio"
done
printf "members: 300, archive sizes: stored %s bytes, deflated %s bytes\n" \
  "$(stat -c %s "$work/stored.cbz")" "$(stat -c %s "$work/deflated.cbz")"
