# shellcheck shell=sh disable=SC2034,SC2154
# The timing loops the side-by-side scripts share; sourced (POSIX sh, so the sh and the bash
# scripts both take it):
#   . "$(dirname "$0")/lib.sh"
# Set runs before calling best, best_ms or a loop of your own. Every timed command runs with
# its output thrown away, so what is timed is the work, not the terminal.

bench_root=$(cd "$(dirname "$0")/.." && pwd)

# bench_glanc [PATH]: sets glanc to PATH or build/release/glanc; stops when there is none.
bench_glanc() {
  glanc=${1:-$bench_root/build/release/glanc}
  [ -x "$glanc" ] || { echo "no glanc at $glanc (cmake -DCMAKE_BUILD_TYPE=Release -B build/release)" >&2; exit 1; }
}

# bench_build_glanc [PATH]: as bench_glanc, but builds build/release/glanc when it is missing.
bench_build_glanc() {
  glanc=${1:-$bench_root/build/release/glanc}
  if [ -z "${1:-}" ] && [ ! -x "$glanc" ]; then
    cmake -S "$bench_root" -B "$bench_root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      >/dev/null
    cmake --build "$bench_root/build/release" --target glanc >/dev/null
  fi
  bench_glanc "$glanc"
}

# bench_work NAME [FOLDER]: sets work to a new folder under FOLDER (TMPDIR or /tmp), removed
# when the script ends.
bench_work() {
  work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/$1.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
}

# Sets magick to ImageMagick 6's convert.
bench_magick() {
  magick=$(command -v convert-im6.q16 || command -v convert)
}

# Debian's ImageMagick policy caps its memory at 256 MiB, which sends a 24-megapixel picture
# to a disk cache (and makes some operations abort): the peer gets room to work in memory.
# Needs work.
bench_magick_room() {
  cat >"$work/policy.xml" <<POLICY
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="area" value="1GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
POLICY
  export MAGICK_CONFIGURE_PATH="$work"
}

# bench_need TOOL...: stops when one is not installed.
bench_need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
  done
}

now_ns() { date +%s%N; }

# ms_since START_NS: whole milliseconds since a now_ns.
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# Wall-clock seconds of one run of a command; the script stops when it fails.
seconds() {
  _s=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  _e=$(date +%s.%N)
  echo "$_e - $_s" | bc
}

# Seconds and peak KiB of one run, "S K"; the script stops when it fails. Needs work.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  cat "$work/time"
}

# Best of runs wall-clock seconds of a command; "failed" when a run fails.
best() {
  _best=""
  _run=0
  while [ $_run -lt "$runs" ]; do
    _s=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo failed; return 0; }
    _e=$(date +%s.%N)
    _t=$(echo "$_e - $_s" | bc)
    if [ -z "$_best" ] || [ "$(echo "$_t < $_best" | bc)" = 1 ]; then _best=$_t; fi
    _run=$((_run + 1))
  done
  echo "$_best"
}

# Best of runs whole milliseconds of a command. When the function bench_prepare exists it
# runs before each timed run, untimed (emptying an output folder, sync).
best_ms() {
  _best=""
  _run=0
  while [ $_run -lt "$runs" ]; do
    if command -v bench_prepare >/dev/null 2>&1; then bench_prepare; fi
    _s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    _ms=$((($(date +%s%N) - _s) / 1000000))
    if [ -z "$_best" ] || [ "$_ms" -lt "$_best" ]; then _best=$_ms; fi
    _run=$((_run + 1))
  done
  echo "$_best"
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# ratio A B: A / B to two places; 0 when B is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
