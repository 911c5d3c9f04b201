// The "Resample" operation as batch conversion, plug-ins and the command line run it: its
// row (the parameter strings, the dialog) and the size rule.
#pragma once

#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"

namespace glanc {

// 1 kernel index (at or beyond the table: the last kernel), 2 preserve aspect ratio (0 or 1),
// 3 width and 4 height (1-100000; empty: the picture's own).
extern const OperationRow kResampleOperation;
constexpr int32_t kMaxResampleSize = 100000;

// The size a batch run makes of a source_width x source_height picture when width x height
// is asked. With aspect the picture fits inside the box: the limiting axis (found by exact
// 64-bit cross-multiplication) gets exactly its requested size, the other is scaled and
// truncated, at least 1.
void BatchResampleSize(int32_t source_width, int32_t source_height, int32_t width, int32_t height,
                       bool aspect, int32_t* new_width, int32_t* new_height);

// The batch and plug-in run. Leaves result empty (and succeeds) when the size would not
// change; 0 with the reason in error for parameters out of range or a failed resample.
int RunResample(const OperationParams& params, const Image* source, Image* result,
                std::string* error);

}  // namespace glanc
