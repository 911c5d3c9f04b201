#!/bin/sh
# Remakes viewer.png, the reference picture of the viewer: `glancerly FOLDER` on a 1024 x 768
# Xvfb screen of its own, showing the folder's first picture (a red 200 x 150 PNG) below the
# menu bar, the toolbar and the secondary toolbar. The test starts the X server itself.
# Usage: tests/app/reference/make_viewer_png.sh <build folder>
set -e
build=${1:?usage: $0 <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
GLANC_VIEWER_SCREENSHOT="$here/viewer.png" QT_QPA_PLATFORM=offscreen \
  "$build/tests/tests_app_gui" --gtest_filter='*ViewerXvfbTest.ShowsSteps*/Bare'
