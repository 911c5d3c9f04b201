#!/usr/bin/env bash
# Builds Glancerly (Release) and starts the viewer on PATH, or on the bundled samples.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset); start it from a desktop session or under xvfb-run." >&2
  exit 1
fi

"$top/scripts/setup-deps.sh"
build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLANC_BUILD_TESTS=OFF -DGLANC_BUILD_BENCH=OFF -DGLANC_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target glancerly glanc

# The sample folder is made once (and again when its recipe changed), beside the build.
samples="$build/samples"
if [ $# -eq 0 ] && { [ ! -f "$samples/.made" ] || [ "$top/samples/make-samples.sh" -nt "$samples/.made" ]; }; then
  echo "Making the sample pictures in $samples ..."
  rm -rf "$samples.new"
  "$top/samples/make-samples.sh" "$samples.new" "$build/glanc"
  touch "$samples.new/.made"
  rm -rf "$samples"
  mv "$samples.new" "$samples"
fi

target="${1:-$samples}"
exec "$build/glancerly" "$target"
