// Series: runs of neighbouring pictures whose names differ only in their digits
// ("chap01_p003.jpg", "chap02_p001.jpg").
#pragma once

#include <cstdint>
#include <string_view>

namespace glanc {

struct ListLevel;

// True when candidate belongs to the series of current: candidate has an extension (a '.'
// after its first character); over the shorter of the two stems (names without extension)
// each pair of characters is equal ignoring case or both are digits; and every character by
// which the longer stem is longer is a digit.
bool SameSeries(std::string_view current, std::string_view candidate);

// The first picture after index that is not in its series; -1 when the series runs to the
// last picture (or index is not a picture).
int32_t NextSeriesIndex(const ListLevel& level, int32_t index);
// The first picture before index that is not in its series (the last picture of the series
// before); -1 when the series runs back to the first picture.
int32_t PreviousSeriesIndex(const ListLevel& level, int32_t index);

}  // namespace glanc
