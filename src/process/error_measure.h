// How far a reduced picture is from its source: the mean over rows of each row's mean
// squared colour difference (blue, green and red added), as "Measure error" shows it.
#pragma once

#include <string>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// Both pictures of one size, any depths. -1 when the sizes differ or one is empty.
double MeasureError(const Image* before, const Image* after);

// "MSE = 12.34": the value x 100 truncated, as a whole part and two decimals.
std::string FormatError(double mse);

}  // namespace glanc
