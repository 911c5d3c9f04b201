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

target="${1:-$top/samples}"
exec "$build/glancerly" "$target"
