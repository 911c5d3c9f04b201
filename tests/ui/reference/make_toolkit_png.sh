#!/bin/sh
# Remakes toolkit.png, the reference picture of the toolkit: the demo window of the toolkit
# tests (three bars, an open menu, a docked and a floating pane) on a 1024 x 768 Xvfb screen.
# Usage: tests/ui/reference/make_toolkit_png.sh <build folder>
set -e
build=${1:?usage: $0 <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
# The X platform's session bus library keeps a buffer to the end; that is not ours.
GLANC_TOOLKIT_SCREENSHOT="$here/toolkit.png" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/tests_ui_gui" \
  --gtest_filter='ToolkitScreenshot.*'
