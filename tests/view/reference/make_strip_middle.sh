#!/bin/sh
# Makes strip_middle_bare.png and strip_middle_openbox.png: a comic of twenty pages in
# continuous mode, paged down with Page Down to its middle, where two pages meet with the gap
# between them, on a bare X server and under openbox. Runs the real-window test that checks
# it; needs a built tests_app_gui with Xvfb, xdotool, ImageMagick's import, zip and openbox:
#   tests/view/reference/make_strip_middle.sh BUILD_DIR
set -eu
build=${1:?usage: make_strip_middle.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
GLANC_STRIP_SCREENSHOT="$here/strip_middle" "$build/tests/tests_app_gui" \
  --gtest_filter='*AComicStripScrollsFromTheFirstPageToTheLastWithPageDown*'
