// The arithmetic of progress bars and progress windows: the filled part of a bar and the
// row of buttons under it.
#pragma once

#include <vector>

#include "ui/geometry.h"

namespace glanc {

inline constexpr int kProgressButtonIdBase = 9009;
inline constexpr int kProgressButtonHeight = 25;
inline constexpr int kProgressBarHeight = 27;
inline constexpr int kProgressTextTop = 35;
inline constexpr int kProgressTextHeight = 25;

// Left 1, top 1, right = width * position / maximum - 1, bottom = height - 1; right is 0
// when the maximum is 0, and the position is held to 0..maximum so that the filled part
// never leaves the bar.
IntRect ProgressFilledRect(int width, int height, long long position, long long maximum);

// Left edges of the buttons in a window of the width: the gap between them is
// (width - their total) / count, held to 2..20, and the row is centred.
std::vector<int> ProgressButtonLefts(int windowWidth, const std::vector<int>& buttonWidths);
// The top of the button row.
inline int ProgressButtonTop(int windowHeight) {
  return windowHeight - 35;
}

}  // namespace glanc
