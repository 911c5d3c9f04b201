#!/usr/bin/env bash
# What a save costs: COUNT small pictures converted to new PNG names with one glanc convert
# each and with one glanc batch run, into a folder on the disk and into one on tmpfs
# (/dev/shm). A sync per file shows as the gap between the two; a new file needs none (a
# batch run flushes its file system once at the end), a replaced one keeps its sync, which
# the last row measures. With OLD set to another glanc (an earlier build), its times are
# printed beside and the ratio new/old.
#
#   bench/save_cost.sh [GLANC]   (default build/release/glanc, built when missing)
#   COUNT=200 DISK_DIR=/var/tmp OLD=path/to/old/glanc
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_build_glanc "${1:-}"
count=${COUNT:-200}
old=${OLD:-}
disk=$(mktemp -d "${DISK_DIR:-/var/tmp}/glanc-save-cost.XXXXXX")
shm=$(mktemp -d /dev/shm/glanc-save-cost.XXXXXX)
trap 'rm -rf "$disk" "$shm"' EXIT

convert -seed 1 -size 320x240 plasma:fractal "$disk/seed.ppm" 2>/dev/null
mkdir "$disk/in"
for n in $(seq -w 1 "$count"); do cp "$disk/seed.ppm" "$disk/in/p$n.ppm"; done

# convert_each GLANC OUT: one process per file, every name new.
convert_each() {
  rm -rf "$2" && mkdir "$2" && sync
  local start; start=$(now_ns)
  for f in "$disk"/in/*.ppm; do "$1" convert "$f" "$2/$(basename "${f%.ppm}").png"; done
  ms_since "$start"
}
# replace_each GLANC OUT: the same names again, each replacing the file there.
replace_each() {
  sync
  local start; start=$(now_ns)
  for f in "$disk"/in/*.ppm; do "$1" convert "$f" "$2/$(basename "${f%.ppm}").png"; done
  ms_since "$start"
}
# batch_replace GLANC OUT: every name there already, each replaced (synced) in one process.
batch_replace() {
  sync
  local start; start=$(now_ns)
  "$1" batch --type PNG --jobs 1 --overwrite --out "$2" "$disk"/in/*.ppm >/dev/null
  ms_since "$start"
}
batch_once() {
  rm -rf "$2" && mkdir "$2" && sync
  local start; start=$(now_ns)
  "$1" batch --type PNG --jobs 1 --out "$2" "$disk"/in/*.ppm >/dev/null
  ms_since "$start"
}

row() {  # label, new ms, old ms
  if [ -n "$old" ]; then
    local r="-"
    [ "$3" -gt 0 ] && r=$(ratio "$2" "$3")
    printf "%-40s %9d %9s %9s\n" "$1" "$2" "$([ "$3" -gt 0 ] && echo "$3" || echo -)" "$r"
  else
    printf "%-40s %9d\n" "$1" "$2"
  fi
}
printf "%d pictures of 320x240 to PNG; times in ms\n" "$count"
if [ -n "$old" ]; then printf "%-40s %9s %9s %9s\n" run new old new/old; else printf "%-40s %9s\n" run new; fi
for place in disk shm; do
  dir=$disk; [ "$place" = shm ] && dir=$shm
  n=$(convert_each "$glanc" "$dir/out"); o=0
  [ -n "$old" ] && o=$(convert_each "$old" "$dir/out")
  row "glanc convert, new names, $place" "$n" "$o"
  n=$(replace_each "$glanc" "$dir/out"); o=0
  [ -n "$old" ] && o=$(replace_each "$old" "$dir/out")
  row "glanc convert, replacing, $place" "$n" "$o"
  # The earlier build has no batch command.
  n=$(batch_once "$glanc" "$dir/out")
  row "glanc batch --jobs 1, new names, $place" "$n" 0
  n=$(batch_replace "$glanc" "$dir/out")
  row "glanc batch --jobs 1 --overwrite, $place" "$n" 0
done
