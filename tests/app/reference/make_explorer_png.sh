#!/bin/sh
# Remakes explorer.png, the reference picture of the explorer: `glancerly FOLDER` on a
# 1280 x 1024 Xvfb screen of its own, Esc to Explorer mode, a folder of 200 purple 160 x 120
# PNGs shown as thumbnails after "..", the folder "inner". The test starts the X server itself.
# Usage: tests/app/reference/make_explorer_png.sh <build folder> [bare|openbox]
set -e
build=${1:?usage: $0 <build folder> [bare|openbox]}
desktop=Bare
[ "${2:-bare}" = openbox ] && desktop=Openbox
here=$(cd "$(dirname "$0")" && pwd)
GLANC_EXPLORER_SCREENSHOT="$here/explorer.png" QT_QPA_PLATFORM=offscreen \
  "$build/tests/tests_app_gui" --gtest_filter="*ViewerXvfbTest.TheExplorerShows*/$desktop"
