#!/usr/bin/env bash
# Reads every member of a 300-page CBZ into memory with glanc (glanc list --read, the way
# the viewer reads members of up to 4 MiB) against unzip -p and bsdtar -xO writing them to
# /dev/null, for a stored and a deflated archive. Prints the best of several runs and the
# ratio to unzip; the target is a ratio of 1.00 or less.
#
#   bench/cbz_read_vs_unzip.sh [GLANC]     (default: build/release/glanc, built when missing)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_build_glanc "${1:-}"
bench_need zip unzip bsdtar convert
runs=${RUNS:-7}
bench_work glanc-cbz-bench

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
printf "%-10s %10s %10s %10s %14s\n" archive "glanc ms" "unzip ms" "bsdtar ms" "glanc/unzip"
for kind in stored deflated; do
  a="$work/$kind.cbz"
  "$glanc" list --read "$a" >/dev/null  # warm the page cache, check every member reads
  g=$(best_ms "$glanc" list --read "$a")
  u=$(best_ms unzip -p "$a")
  b=$(best_ms bsdtar -xOf "$a")
  printf "%-10s %10d %10d %10d %14s\n" "$kind" "$g" "$u" "$b" "$(ratio "$g" "$u")"
done
printf "members: 300, archive sizes: stored %s bytes, deflated %s bytes\n" \
  "$(stat -c %s "$work/stored.cbz")" "$(stat -c %s "$work/deflated.cbz")"
