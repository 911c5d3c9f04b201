// "Blur" (command "Blur/sharpen"): the picture, or the selection, smoothed with a separable
// Gaussian kernel, or sharpened by unsharp masking with it. Results are 24-bit.
#pragma once

#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/gaussian.h"
#include "process/operation_row.h"
#include "process/selection.h"

namespace glanc {

// result becomes source (any depth) as 24 bits with region (the whole picture when null)
// blurred; pixels outside it are copied, and so is an alpha plane. 0 with "Not enough
// memory" or "Cannot create bitmap" in error.
int BlurPicture(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                Image* result, std::string* error);
// The same blur, then each channel 1.8 x source - 0.8 x blurred, clamped to 0..255.
int SharpenPicture(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                   Image* result, std::string* error);

// Blur or sharpen with a radius (0 < radius <= 10); the kernel's errors otherwise.
int BlurOrSharpen(const Image* source, bool blur, double radius, const PixelRect* region,
                  Image* result, std::string* error);

// 1 mode (1 blur, 0 sharpen; default 1); 2 the radius, a real number written with two
// decimals (default 2.00), read with ParseReal.
extern const OperationRow kBlurOperation;
constexpr double kDefaultBlurRadius = 2.0;

// The batch and plug-in run over the region (null: the whole picture). 0 with the reason.
int RunBlur(const OperationParams& params, const Image* source, const PixelRect* region,
            Image* result, std::string* error);

}  // namespace glanc
