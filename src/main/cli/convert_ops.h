// The picture operations of glanc convert: --resample, --colors, --dither and --threads,
// applied to the loaded picture in the order given, before it is saved.
#pragma once

#include <string>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc::cli {

struct ConvertStep {
  enum Kind { kResample, kColours, kDither } kind;
  int a = 0, b = 0, c = 0;  // resample: width, height, kernel; colours: depth, method,
                            // diffusion; dither: method
};

struct ConvertOps {
  std::vector<ConvertStep> steps;
  int threads = 0;  // 0: every core
};

// Takes argv[*i] (and its value) when it is one of these options, advancing *i past the
// value: 1 taken, 0 not one of ours, -1 a bad value (the message is printed).
int TakeConvertOption(int argc, char** argv, int* i, ConvertOps* ops);

// Runs the steps on picture; 0 with the reason in error.
int ApplyConvertOps(const ConvertOps& ops, Image* picture, std::string* error);

// The usage lines of the options, for the help text.
extern const char kConvertOpsUsage[];

}  // namespace glanc::cli
