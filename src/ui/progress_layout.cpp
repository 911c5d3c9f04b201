/*
 * Works out pixel positions in integers alone, apart from any widget.
 */
#include "ui/progress_layout.h"

#include <algorithm>

namespace glanc {

IntRect ProgressFilledRect(int width, int height, long long position, long long maximum) {
  int right = 0;
  if (maximum > 0) {
    position = std::clamp(position, 0LL, maximum);
    // The product is formed in 64 bits, since width times a large position would overflow an int.
    right = static_cast<int>(static_cast<long long>(width) * position / maximum) - 1;
    right = std::max(right, 0);
  }
  return {1, 1, right, height - 1};
}

std::vector<int> ProgressButtonLefts(int windowWidth, const std::vector<int>& widths) {
  std::vector<int> lefts;
  int k = static_cast<int>(widths.size());
  if (k == 0) return lefts;
  int total = 0;
  for (int w : widths) total += w;
  // Two 80 pixel buttons in a 300 pixel window: 140 / 2 is held to 20, giving lefts 60 and 160.
  int gap = std::clamp((windowWidth - total) / k, 2, 20);
  int x = (windowWidth - (k - 1) * gap - total) / 2;
  for (int w : widths) {
    lefts.push_back(x);
    x += w + gap;
  }
  return lefts;
}

}  // namespace glanc
