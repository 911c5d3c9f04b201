// The edit operations of glanc convert: the exact transforms, gray scale, increase depth,
// colour adjustment, blur, sharpen and edge maps, each running the registry entry or the
// transform the Edit menu runs. They take their place among --resample, --colors and
// --dither in the order given.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "image/plugins/glanc_plugin.h"
#include "main/cli/convert_ops.h"
#include "settings/options.h"

namespace glanc::cli {

struct ConvertEditStep {
  size_t after = 0;                // runs after this many of ConvertOps' steps
  CommandId transform = kCmdNone;  // a transform, or kCmdNone for a registry entry
  std::string operation;           // the entry's name
  OperationStrings strings;        // its parameters
  bool nextDepth = false;          // "Increase Bpp": the depth above the picture's own
};

struct ConvertEditOps {
  std::vector<ConvertEditStep> steps;
};

// Takes argv[*i] (and its value) when it is one of these options: 1 taken, 0 not one of
// ours, -1 a bad value (the message is printed). placed is the count of ConvertOps steps
// taken so far.
int TakeConvertEditOption(int argc, char** argv, int* i, size_t placed, ConvertEditOps* edits);

// Runs the steps of both lists on picture in the order they were given.
int ApplyConvertSteps(const ConvertOps& ops, const ConvertEditOps& edits, Image* picture,
                      std::string* error);

extern const char kConvertEditUsage[];

}  // namespace glanc::cli
