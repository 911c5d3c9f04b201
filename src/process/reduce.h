// Colour depth reduction: a picture of any depth to 256, 16 or 2 colours with one of the three
// palette builders, mapped plainly or with error diffusion. Also the "Decrease Bpp"
// operation's row and its batch run.
#pragma once

#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"
#include "process/quantize.h"

namespace glanc {

// result becomes a depth-bit palette picture (depth 1, 4 or 8) of source's size; its table has
// 2^depth entries, those the builder did not make black. A 2-colour result always has a pure
// black and white table. factor is the neural net's sampling factor (1-30; other methods
// ignore it). 0 with the reason in error.
int ReducePicture(const Image* source, int depth, int method, bool diffuse, int factor,
                  Image* result, std::string* error);

// 1 method (0 neural net, 1 octree, 2 Wu), 2 error diffusion (0 or 1), 3 sampling factor
// (1-30, checked for the neural net only), 4 target depth (1, 4 or 8).
extern const OperationRow kDecreaseBppOperation;

// The batch and plug-in run: nothing is done (result stays empty, success) when the target
// is not below the picture's depth.
int RunDecreaseBpp(const OperationParams& params, const Image* source, Image* result,
                   std::string* error);

}  // namespace glanc
