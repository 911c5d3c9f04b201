#!/usr/bin/env bash
# Times `glanc dups --recursive` against `fdupes -r`, `jdupes -r` and `rmlint` (duplicate
# files only, fdupes-style output) on one generated tree in the same run: COUNT files
# (20,000) of 1 KB to 2 MB (log-uniform), 10 % of them duplicated in groups of 2 to 5,
# 15 % in groups of equal size that differ only in their last byte, the rest unique. Each
# tool runs once to warm the page cache, then 3 times; the fastest run counts. The groups
# every tool found are checked to be the same sets; the times and the ratios to glanc's
# are printed. A peer that is not installed is left out.
#
#   bench/dups_vs_peers.sh [path/to/glanc]
#
# Without an argument it uses build/release/glanc, configuring and building it when missing.
# COUNT=n changes the number of files, THREADS=n the threads of the second glanc row (4).
set -euo pipefail

. "$(dirname "$0")/lib.sh"
bench_build_glanc "${1:-}"
count=${COUNT:-20000}
threads=${THREADS:-4}

bench_work glanc-dups-bench
tree=$work/tree
mkdir -p "$tree" "$work/out"

python3 - "$tree" "$count" <<'PY'
import math, os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(20260101)
pool = rng.randbytes(4 << 20)
made = 0

def size():
    return int(math.exp(rng.uniform(math.log(1024), math.log(2 << 20))))

def content(n):
    # A unique stamp first, so that unique files of one size differ from their first bytes.
    stamp = b'%016d' % rng.randrange(10 ** 16)
    start = rng.randrange(len(pool) - n) if n < len(pool) else 0
    return (stamp + pool[start:start + n])[:n]

def place(data):
    global made
    folder = os.path.join(root, 'd%02d' % rng.randrange(40), 'e%d' % rng.randrange(5))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'f%05d.bin' % made), 'wb') as f:
        f.write(data)
    made += 1

duplicated, near = count // 10, count * 15 // 100
while made < duplicated:
    data = content(size())
    for _ in range(rng.randint(2, 5)):
        place(data)
while made < duplicated + near:
    data = bytearray(content(size()))
    for k in range(rng.randint(2, 5)):
        data[-1] = k
        place(bytes(data))
while made < count:
    place(content(size()))
PY

# Milliseconds of the fastest of 3 runs (after one warm-up) of the command in $1, whose
# output goes to $2.
# A first run whose output is kept (the groups are compared below), then the best of 3.
best_of_3() {
  bash -c "$1" >"$2" 2>/dev/null
  runs=3 best_ms bash -c "$1"
}

names=("glanc dups -r" "glanc dups -r --threads $threads")
commands=("'$glanc' dups -r '$tree'" "'$glanc' dups -r --threads $threads '$tree'")
command -v fdupes >/dev/null && names+=("fdupes -r") && commands+=("fdupes -r '$tree'")
command -v jdupes >/dev/null && names+=("jdupes -r") && commands+=("jdupes -r '$tree'")
command -v rmlint >/dev/null && names+=("rmlint -T df") &&
  commands+=("cd '$work' && rmlint -T df -o fdupes:stdout '$tree'")

times=()
for i in "${!commands[@]}"; do
  times+=("$(best_of_3 "${commands[$i]}" "$work/out/$i")")
done

bytes=$(du -sb "$tree" | cut -f1)
echo "files: $count, $(( bytes >> 20 )) MiB"
python3 - "$work/out" "${#commands[@]}" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
def groups(path):
    out, group = set(), []
    for line in open(path, 'rb').read().split(b'\n') + [b'']:
        if line:
            group.append(line)
        elif group:
            out.add(frozenset(group))
            group = []
    return out
found = [groups(os.path.join(folder, str(i))) for i in range(n)]
same = all(g == found[0] for g in found)
print('groups: %d (%d files); every tool found the same groups: %s'
      % (len(found[0]), sum(len(g) for g in found[0]), 'yes' if same else 'NO'))
PY
for i in "${!commands[@]}"; do
  awk -v name="${names[$i]}" -v t="${times[$i]}" -v g="${times[0]}" 'BEGIN {
    if (g == 0) g = 1
    printf "%-28s %7d ms   %6.2fx glanc\n", name ":", t, t / g
  }'
done
