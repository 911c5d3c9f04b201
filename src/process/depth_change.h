// The two depth changes of edit mode that make a new picture: "Gray Scale" and
// "Increase Bpp", with their rows.
#pragma once

#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"

namespace glanc {

// result becomes source at bpp (4, 8 or 24, above the source's depth): the colour table and
// indices copied for 4 and 8 bits, the table's colours for 24. The alpha plane is kept, and
// the transparent index for a palette result. 0 with "Cannot create bitmap" in error when
// memory is short, "Invalid depth" when bpp is not above the source's.
int IncreaseDepth(const Image* source, int32_t bpp, Image* result, std::string* error);

// The depth the Increase Bpp dialog offers first for a picture of depth d: 4 for d <= 3,
// 8 for 4..7, 24 from 8 up.
int32_t NextDepthAbove(int32_t depth);

// 1 target depth (4, 8 or 24).
extern const OperationRow kIncreaseBppOperation;

// The batch run: a picture already at or above the target is left alone (result empty).
int RunIncreaseBpp(const OperationParams& params, const Image* source, Image* result,
                   std::string* error);

// No strings: an 8-bit gray copy. "Cannot create bitmap" without a picture.
extern const OperationRow kGrayScaleOperation;
int RunGrayScale(const OperationParams& params, const Image* source, Image* result,
                 std::string* error);

}  // namespace glanc
