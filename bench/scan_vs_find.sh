#!/usr/bin/env bash
# Times `glanc scan --sort name` on a folder of 100,000 empty files (pictures, archives and
# other names) against `find DIR -maxdepth 1 -printf '%s %T@ %f\n' | sort`, best of 3 each
# after one warm-up run, and prints both times and their ratio.
#
#   bench/scan_vs_find.sh [path/to/glanc]
#
# Without an argument it uses build/release/glanc, configuring and building it when missing.
# COUNT=n changes the number of files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
glanc=${1:-}
if [ -z "$glanc" ]; then
  glanc=$source_dir/build/release/glanc
  if [ ! -x "$glanc" ]; then
    cmake -S "$source_dir" -B "$source_dir/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DGLANC_BUILD_TESTS=OFF -DGLANC_BUILD_BENCH=OFF -DGLANC_BUILD_FUZZ=OFF >/dev/null
    cmake --build "$source_dir/build/release" --target glanc >/dev/null
  fi
fi
[ -x "$glanc" ] || { echo "scan_vs_find: no glanc binary at $glanc" >&2; exit 1; }
count=${COUNT:-100000}

work=$(mktemp -d "${TMPDIR:-/tmp}/glanc-scan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/pictures
mkdir -p "$folder" "$work/config"
# The bench's own settings folder: the default filters and name order, whatever the user set.
export GLANCERLY_CONFIG_DIR=$work/config

# Names in no particular order, mixed case, with picture, archive and other extensions.
python3 - "$folder" "$count" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
extensions = ['jpg', 'JPG', 'png', 'gif', 'tif', 'bmp', 'zip', 'cbz', 'txt', 'nfo']
stems = ['IMG_', 'img', 'Scan ', 'page', 'DSC', 'photo-']
rng = random.Random(1)
for i in rng.sample(range(count), count):
    name = '%s%d.%s' % (stems[i % len(stems)], i, extensions[(i * 7) % len(extensions)])
    os.close(os.open(os.path.join(folder, name), os.O_CREAT | os.O_WRONLY, 0o644))
PY

# Milliseconds of the fastest of 3 runs (after one warm-up) of the command in $1.
best_of_3() {
  local best='' start end ms
  bash -c "$1" >/dev/null
  for _ in 1 2 3; do
    start=$(date +%s%N)
    bash -c "$1" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

rows=$("$glanc" scan --sort name "$folder" | wc -l)
glanc_ms=$(best_of_3 "'$glanc' scan --sort name '$folder'")
find_ms=$(best_of_3 "find '$folder' -maxdepth 1 -printf '%s %T@ %f\n' | sort")

echo "files: $count (glanc lists $rows rows; locale for sort: ${LC_ALL:-${LC_COLLATE:-${LANG:-C}}})"
echo "glanc scan --sort name: $glanc_ms ms"
echo "find | sort:            $find_ms ms"
awk -v g="$glanc_ms" -v f="$find_ms" 'BEGIN {
  if (f == 0) f = 1
  printf "ratio glanc/find:       %.2f\n", g / f
}'
