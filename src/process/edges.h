// "Edge detector": the picture turned into an edge map by Canny's method (black edges on
// white, 1 bit), a 5 x 5 Laplace kernel or the 3 x 3 Sobel kernels (both dark edges on
// white, 8-bit gray).
#pragma once

#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"

namespace glanc {

enum EdgeMethod { kEdgeCanny = 0, kEdgeLaplace = 1, kEdgeSobel = 2 };
constexpr int kEdgeMethodCount = 3;

// Laplace: 255 - clamp(24 x centre - the 24 neighbours), gray values, edges repeated.
int LaplaceEdges(const Image* source, Image* result, std::string* error);
// Sobel: 255 - |vertical response| - |horizontal response| (each at most 255), at least 0.
// "Image too small" below 3 x 3.
int SobelEdges(const Image* source, Image* result, std::string* error);
// Canny: gray smoothed with the Gaussian of radius, gradient magnitudes, thinned to the
// local maxima across the edge (along the gradient), kept when at least high or when at
// least low and connected through such pixels to one of at least high. The thresholds may
// come in either order. "Image too small" below 3 x 3.
int CannyEdges(const Image* source, double radius, int32_t high, int32_t low, Image* result,
               std::string* error);

// 1 method (0 Canny, 1 Laplace, 2 Sobel; default Canny), 2 the blur radius, a real number
// written with six decimals (default 1), 3 high and 4 low threshold (0-255; 80 and 40).
extern const OperationRow kEdgeOperation;
constexpr double kDefaultEdgeRadius = 1.0;

int RunEdges(const OperationParams& params, const Image* source, Image* result, std::string* error);
// One run with the values themselves.
int DetectEdges(const Image* source, int method, double radius, int32_t high, int32_t low,
                Image* result, std::string* error);

}  // namespace glanc
