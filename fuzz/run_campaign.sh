#!/bin/bash
# Runs every fuzz target of a clang build for a given CPU time, a few at a time, each seeded
# from its kept corpus and the test fixtures of its format, and prints one row per target:
# target, CPU seconds, executions, result. On a loaded machine a run gets less CPU than wall
# time, so a target runs again on its grown corpus until its CPU seconds are reached; running
# the script again on the same OUT adds to what is there. Crashes, hangs (-timeout) and huge
# allocations (-rss_limit_mb, -malloc_limit_mb) end a target's runs and leave the input in
# OUT/<target>/artifacts/.
#
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#     -DGLANC_SANITIZE=address,undefined -DGLANC_BUILD_TESTS=OFF -DGLANC_BUILD_BENCH=OFF \
#     -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
#   cmake --build build/fuzz -j4 --target <the *_fuzz targets>
#   fuzz/run_campaign.sh build/fuzz /tmp/fuzz-out [SECONDS [PARALLEL [TARGET...]]]
# One allocation above MALLOC_MB (default 256) counts as a fault: no input of the lowered
# pixel cap needs that much at once.
set -u
build=$(realpath "$1")
out=$(realpath -m "$2")
seconds=${3:-600}
parallel=${4:-5}
shift $(($# < 4 ? $# : 4))
here=$(dirname "$(realpath "$0")")
fixtures=$here/../tests/fixtures
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$out"

run_one() {
  local target=$1 name=${1%_fuzz}
  local dir=$out/$target
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp -n "$here/corpus/$name"/* "$dir/corpus/" 2>/dev/null
  # Fixtures of the same format are seeds too; large ones only slow the start.
  if [ -d "$fixtures/image/codecs/$name" ]; then
    find "$fixtures/image/codecs/$name" -type f -size -256k -not -name '*.py' -not -name '*.sh' \
      -exec cp -n {} "$dir/corpus/" \;
  fi
  # CPU seconds and executions so far, from earlier runs into this OUT.
  local cpu=0 runs=0 status=0 n
  local round; round=$(ls "$dir"/log.* 2>/dev/null | wc -l)
  [ -f "$dir/total" ] && read -r cpu runs <"$dir/total"
  while [ "$cpu" -lt "$seconds" ] && [ "$status" -eq 0 ]; do
    round=$((round + 1))
    /usr/bin/time -f "%U %S" -o "$dir/time" \
      "$build/fuzz/$target" "$dir/corpus" -max_total_time=$((seconds - cpu)) -rss_limit_mb=2048 \
      -malloc_limit_mb="${MALLOC_MB:-256}" -timeout=10 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
      >"$dir/log.$round" 2>&1
    status=$?
    # The last line: time puts "Command exited with non-zero status N" before it.
    cpu=$((cpu + $(tail -1 "$dir/time" | awk '{printf "%.0f", $1 + $2}')))
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.$round" | tail -1)
    runs=$((runs + ${n:-0}))
    echo "$cpu $runs" >"$dir/total"
  done
  local result=clean
  if [ "$status" -ne 0 ]; then result="FAILED ($(ls "$dir/artifacts" | tr '\n' ' '))"; fi
  printf '%s\t%s\t%s\t%s\n' "$target" "$cpu" "$runs" "$result"
}
export -f run_one
export build out seconds here fixtures

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
