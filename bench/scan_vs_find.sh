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

. "$(dirname "$0")/lib.sh"
bench_build_glanc "${1:-}"
count=${COUNT:-100000}

bench_work glanc-scan-bench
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
# A first run to warm the caches, then the best of 3.
best_of_3() {
  bash -c "$1" >/dev/null
  runs=3 best_ms bash -c "$1"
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
