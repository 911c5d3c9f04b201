#!/bin/sh
# Remakes quick_start.png, the reference picture of the quick-start page: `glancerly` without a
# path and with the default options on a 1280 x 1024 Xvfb screen of its own (the bare server).
# The test starts the X server itself.
# Usage: tests/app/reference/make_quick_start_png.sh <build folder>
set -e
build=${1:?usage: $0 <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
GLANC_QUICK_START_SCREENSHOT="$here/quick_start.png" QT_QPA_PLATFORM=offscreen \
  "$build/tests/tests_app_gui" --gtest_filter='*ViewerXvfbTest.AStartWithoutAPathShowsTheQuickStartPage/Bare'
