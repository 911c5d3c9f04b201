// A conversion whose first step is "Resample" to a smaller size needs no more of the picture
// than that size: the decoder may read it reduced (JPEG at 1/2, 1/4 or 1/8 through the
// library's accurate scaled transform, JPEG 2000 at a lower resolution level), and the step
// then makes exactly the size the whole picture would have given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "settings/options.h"

namespace glanc {

class PictureLoader;

struct ReducedResample {
  // What the decoder is asked for: the picture divided by the largest of 2, 4 and 8 that
  // still leaves at least the step's size each way.
  int32_t wantedWidth = 0;
  int32_t wantedHeight = 0;
  OperationStrings exact;  // the step's strings for the size the whole picture gives
};

// The plan for a width x height picture whose first step is a resample with strings: none
// when the step does not halve the picture each way, its strings are not valid (the step
// then says why on the whole picture), or its kernel is "point", which picks pixels of the
// picture itself that a reduced decode does not hold.
std::optional<ReducedResample> PlanReducedResample(const OperationStrings& strings, int32_t width,
                                                   int32_t height);

// Reads the picture's header through load and, where a plan applies, asks loader for the
// reduced picture and sets *strings to the exact size. The loader is left released, ready
// for the real load through the same load. True when the reduced load was set up.
bool PrepareReducedResample(PictureLoader& loader, const std::function<bool(PictureLoader&)>& load,
                            OperationStrings* strings);

}  // namespace glanc
