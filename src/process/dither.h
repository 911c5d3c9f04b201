// Black-and-white dithering: any picture to a 1-bit picture with the table black, white, by
// one of four methods. Also the "Dither" operation's row and its batch run.
#pragma once

#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"

namespace glanc {

enum DitherMethod {
  kDitherAverage = 0,       // white at or above the picture's mean gray
  kDitherFloyd = 1,         // Floyd-Steinberg error diffusion, serpentine
  kDitherOrdered = 2,       // 4 x 4 threshold matrix
  kDitherOstromoukhov = 3,  // Ostromoukhov's variable-coefficient error diffusion
};
constexpr int kDitherCount = 4;

// 0 with "Cannot allocate memory", "Cannot create bitmap" or "Invalid method" in error.
int DitherPicture(const Image* source, int method, Image* result, std::string* error);

// 1 method (0-3, default Ostromoukhov).
extern const OperationRow kDitherOperation;
int RunDither(const OperationParams& params, const Image* source, Image* result,
              std::string* error);

}  // namespace glanc
