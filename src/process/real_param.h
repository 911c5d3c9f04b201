// Real-number parameter strings (the radius of blur and of the edge smoothing), read and
// written independently of the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glanc {

// A decimal number such as "2", "2.5" or "-1.25" (spaces around it allowed); nullopt for
// anything else, infinities and NaN included.
std::optional<double> ParseReal(std::string_view text);

// "%d.%02d" of the value x 100 truncated: 2 gives "2.00", 0.125 gives "0.12".
std::string TwoDecimals(double value);
// "%f": six decimals.
std::string SixDecimals(double value);

}  // namespace glanc
