#!/bin/sh
# glanc extract against bsdtar over a folder that already holds every member (the second
# extraction of the same archive), on the disk of TMPDIR, in the same run: a ZIP of 300
# stored members of 200 KiB and one of 300 deflated members. Each pair runs glanc and bsdtar
# one after the other, RUNS times; the medians are printed with the ratio glanc / bsdtar.
# Into a fresh folder as well, for comparison.
#   bench/extract_overwrite_vs_bsdtar.sh [GLANC] [RUNS]
# GLANC defaults to build/release/glanc (scripts/run.sh builds it).
set -eu
. "$(dirname "$0")/lib.sh"
bench_glanc "${1:-}"
runs=${2:-5}
bench_work glanc-bench
bench_need bsdtar
mkdir "$work/src"
i=0
while [ $i -lt 300 ]; do
  head -c 204800 /dev/urandom >"$work/src/pic$i.jpg"
  i=$((i + 1))
done
(cd "$work/src" && zip -q -0 ../stored.zip ./*.jpg)
# Deflated members that compress about 3:1, like uncompressed pictures.
i=0
while [ $i -lt 300 ]; do
  head -c 70000 /dev/urandom | od -An -tx1 | head -c 204800 >"$work/src/pic$i.jpg"
  i=$((i + 1))
done
(cd "$work/src" && zip -q -6 ../deflated.zip ./*.jpg)
sync

# pair NAME ARCHIVE fresh|existing
pair() {
  : >"$work/g" && : >"$work/p"
  rm -rf "$work/g_out" "$work/p_out"
  mkdir -p "$work/g_out" "$work/p_out"
  "$glanc" extract "$2" "$work/g_out" >/dev/null
  bsdtar -xf "$2" -C "$work/p_out"
  i=0
  while [ $i -lt "$runs" ]; do
    if [ "$3" = fresh ]; then
      rm -rf "$work/g_out" "$work/p_out"
      mkdir -p "$work/g_out" "$work/p_out"
    fi
    seconds "$glanc" extract "$2" "$work/g_out" >>"$work/g"
    seconds bsdtar -xf "$2" -C "$work/p_out" >>"$work/p"
    i=$((i + 1))
  done
  g=$(median <"$work/g")
  p=$(median <"$work/p")
  printf '  %-28s %8.3f %8.3f %8.2f\n' "$1" "$g" "$p" "$(echo "$g / $p" | bc -l)"
}

echo "300 members of 200 KiB, medians of $runs paired runs, seconds"
printf '  %-28s %8s %8s %8s\n' extraction glanc bsdtar ratio
pair "stored, over existing files" "$work/stored.zip" existing
pair "deflated, over existing" "$work/deflated.zip" existing
pair "stored, fresh folder" "$work/stored.zip" fresh
pair "deflated, fresh folder" "$work/deflated.zip" fresh
