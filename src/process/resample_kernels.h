// The reconstruction kernels of the resampler, in the order of the method lists; their
// indices are what the settings store.
#pragma once

#include <string_view>

namespace glanc {

struct ResampleKernel {
  const char* name;
  double (*function)(double x);
  double support;  // the kernel is zero for |x| beyond this
};

constexpr int kKernelCount = 11;
// The kernel whose lists the dialog starts from the first time: "sinc".
constexpr int kDefaultKernel = kKernelCount - 1;
constexpr int kTriangleKernel = 2;

const ResampleKernel& KernelAt(int index);  // index in 0..kKernelCount-1
// Index of the kernel named name (case-insensitively); -1 when none.
int FindKernel(std::string_view name);

}  // namespace glanc
