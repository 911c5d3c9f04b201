/*
 * Parses the edit options of glanc convert into an ordered list of steps, then runs that list on
 * one picture, woven together with the steps of ConvertOps. TakeConvertEditOption handles one
 * argument per call and leaves a bad value unrecorded, so a faulty command line is refused before
 * a picture is changed. A step holds either a transform command or the name of a registry entry
 * with its parameters as strings, and RunStep picks the route from that. ApplyConvertSteps
 * rebuilds the command-line order from the position stored in each step.
 */
#include "main/cli/convert_edit.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "process/colour_adjust.h"
#include "process/depth_change.h"
#include "process/edges.h"
#include "process/gaussian.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"
#include "process/parallel.h"
#include "process/real_param.h"
#include "process/transforms.h"
#include "process/undo_history.h"

namespace glanc::cli {
namespace {

// Returns -1, the bad-value result of TakeConvertEditOption, so a parser can print and give up in
// one return statement.
int Bad(const char* option, std::string_view value, std::string_view why) {
  std::string line = "glanc convert: " + std::string(option) + " '" + std::string(value) +
                     "': " + std::string(why) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return -1;
}

// An option without a value. Just one of the two targets is set: either transform is a real
// command and operation is null, or transform is kCmdNone and operation names a registry entry.
// RunStep relies on this split.
struct FlagOption {
  const char* name;
  CommandId transform;
  const char* operation;
};

constexpr FlagOption kFlags[] = {
    {"--negative", kCmdNegative, nullptr},        {"--flip-h", kCmdFlipHorizontal, nullptr},
    {"--flip-v", kCmdFlipVertical, nullptr},      {"--rotate-left", kCmdRotateLeft, nullptr},
    {"--rotate-right", kCmdRotateRight, nullptr}, {"--gray", kCmdNone, "Gray Scale"},
    {"--increase-bpp", kCmdNone, "Increase Bpp"},
};

struct SwapName {
  const char* name;
  CommandId transform;
};

// The menu's "RGB to ..." commands by the second half of their names.
constexpr SwapName kSwaps[] = {
    {"rbg", kCmdRgbToRbg}, {"bgr", kCmdRgbToBgr}, {"brg", kCmdRgbToBrg},
    {"grb", kCmdRgbToGrb}, {"gbr", kCmdRgbToGbr},
};

int ParseSwap(std::string_view v, ConvertEditStep* step) {
  for (const SwapName& s : kSwaps)
    if (EqualsNoCase(v, s.name)) {
      step->transform = s.transform;
      return 1;
    }
  return Bad("--swap", v, "expected rbg, bgr, brg, grb or gbr");
}

// "B,C,G[,R,G,B]"
int ParseAdjust(std::string_view v, ConvertEditStep* step) {
  std::vector<std::string_view> parts;
  // Splits on commas and keeps empty parts, so "1,,3" still counts as three and the empty one is
  // left for ReadAdjustStrings to judge.
  for (std::string_view s = v;;) {
    const size_t comma = s.find(',');
    parts.push_back(s.substr(0, comma));
    if (comma == s.npos) break;
    s.remove_prefix(comma + 1);
  }
  if (parts.size() != 3 && parts.size() != 6)
    return Bad("--adjust", v, "expected BRIGHTNESS,CONTRAST,GAMMA[,RED,GREEN,BLUE]");
  step->operation = "Adjust color";
  auto join = [&](size_t first) {
    return std::string(parts[first]) + "," + std::string(parts[first + 1]) + "," +
           std::string(parts[first + 2]);
  };
  // The entry takes its values as two strings of three: "10,0,100,5,0,0" becomes "10,0,100" and
  // "5,0,0". With only three values the second string stays empty.
  step->strings[0] = join(0);
  if (parts.size() == 6) step->strings[1] = join(3);
  // A trial read whose values are thrown away. It brings a bad number to light while the option is
  // parsed, with the reader's own message, and not later when the step runs.
  const OperationParams params{{step->strings[0], step->strings[1], "", ""}};
  AdjustValues values;
  std::string error;
  if (!ReadAdjustStrings(params, &values, &error)) return Bad("--adjust", v, error);
  return 1;
}

int ParseRadius(const char* option, std::string_view v, bool blur, ConvertEditStep* step) {
  auto r = ParseReal(v);
  // The kernel is built only to have the radius checked and is then dropped. When the text does
  // not parse, MakeGaussianKernel is not called and the preset "not a number" stands; otherwise
  // the message is the one it leaves in error.
  GaussianKernel kernel;
  std::string error = "not a number";
  if (!r || !MakeGaussianKernel(*r, &kernel, &error)) return Bad(option, v, error);
  step->operation = "Blur";
  // Blur and sharpen share the registry entry "Blur"; this first parameter tells them apart, "1"
  // for blur and "0" for sharpen.
  step->strings[0] = blur ? "1" : "0";
  step->strings[1] = TwoDecimals(*r);
  return 1;
}

int ParseEdges(std::string_view v, ConvertEditStep* step) {
  static const char* const kNames[kEdgeMethodCount] = {"canny", "laplace", "sobel"};
  for (int m = 0; m < kEdgeMethodCount; m++)
    if (EqualsNoCase(v, kNames[m])) {
      step->operation = "Edge detector";
      // The entry gets the method as its index in kNames, so "laplace" is passed as "1". The order
      // of the names therefore matters and must not change on its own.
      step->strings[0] = IntText(m);
      return 1;
    }
  return Bad("--edges", v, "expected canny, laplace or sobel");
}

// Changes picture in place and returns 1, or returns 0 with the reason in error. A transform needs
// no parameters, so it returns before the strings and the registry are touched.
int RunStep(const ConvertEditStep& step, Image* picture, std::string* error) {
  if (step.transform != kCmdNone) {
    if (!ApplyTransform(step.transform, picture)) {
      *error = "Cannot create bitmap";
      return 0;
    }
    return 1;
  }
  // A copy, because the step is const and the depth parameter is filled in below.
  OperationStrings strings = step.strings;
  // The target depth can't be fixed while parsing, since an earlier step may change the picture's
  // depth. It is worked out here from the depth the picture has when its turn comes.
  if (step.nextDepth) {
    // Counts as success with the picture unchanged, so --increase-bpp on a 24-bit picture does not
    // stop the conversion.
    if (picture->bpp > 8) return 1;  // nothing deeper to go to
    strings[0] = IntText(NextDepthAbove(picture->bpp));
  }
  EnsureOperationRegistry();
  return RunOperationBatch(FindOperation(step.operation), strings, picture, error);
}

}  // namespace

const char kConvertEditUsage[] =
    "        --negative, --gray, --flip-h, --flip-v, --rotate-left, --rotate-right\n"
    "        --swap rbg|bgr|brg|grb|gbr      (the menu's \"RGB to ...\" channel swaps)\n"
    "        --adjust B,C,G[,R,G,B]          (brightness -255..255, contrast -127..127,\n"
    "                                        gamma x 100 1..699, colour balance -255..255)\n"
    "        --blur R, --sharpen R           (radius above 0, at most 10)\n"
    "        --edges canny|laplace|sobel\n"
    "        --increase-bpp                  (to the next depth: 4, 8 or 24 bits)";

// Looks among the plain flags first, then among the options that need a value. The step is built
// locally and appended only once its value has parsed, so edits is unchanged on a 0 or -1 result.
int TakeConvertEditOption(int argc, char** argv, int* i, size_t placed, ConvertEditOps* edits) {
  const char* option = argv[*i];
  ConvertEditStep step;
  step.after = placed;
  for (const FlagOption& f : kFlags) {
    if (std::strcmp(option, f.name)) continue;
    step.transform = f.transform;
    if (f.operation) step.operation = f.operation;
    // Both --gray and --increase-bpp carry kCmdNone, so the name has to decide which of them needs
    // its depth computed at run time.
    step.nextDepth = f.transform == kCmdNone && !std::strcmp(f.name, "--increase-bpp");
    edits->steps.push_back(step);
    return 1;
  }
  const bool swap = !std::strcmp(option, "--swap");
  const bool adjust = !std::strcmp(option, "--adjust");
  const bool blur = !std::strcmp(option, "--blur");
  const bool sharpen = !std::strcmp(option, "--sharpen");
  const bool edges = !std::strcmp(option, "--edges");
  // Returns with *i unmoved, so the caller can try the same argument against its own options.
  if (!swap && !adjust && !blur && !sharpen && !edges) return 0;
  if (*i + 1 >= argc) return Bad(option, "", "a value is needed");
  // The next argument is taken as the value even when it starts with a dash, which lets --adjust
  // -10,0,100 darken a picture.
  const std::string_view value = argv[++*i];
  int ok = swap     ? ParseSwap(value, &step)
           : adjust ? ParseAdjust(value, &step)
           : edges  ? ParseEdges(value, &step)
                    : ParseRadius(option, value, blur, &step);
  if (ok < 0) return -1;
  edits->steps.push_back(step);
  return 1;
}

// Walks the edit steps and, before each one, runs the ConvertOps steps that were given ahead of
// it. For --resample 800x600 --negative --colors 16 the negative step has after = 1: run_ops(1)
// resamples, the negative runs, and the closing run_ops(2) reduces the colours. The first failure
// ends the walk, and the steps already done stay applied to picture.
int ApplyConvertSteps(const ConvertOps& ops, const ConvertEditOps& edits, Image* picture,
                      std::string* error) {
  // Set here as well as in ApplyConvertOps, because an edit step may run before that function is
  // called, or without it being called at all.
  SetWorkerThreads(ops.threads);
  size_t done = 0;
  // Runs the steps from done up to upto, leaving out upto itself, and moves done on so that none
  // runs twice. An empty range is a success: two edit steps in a row share the same after, and the
  // second finds nothing left to run.
  auto run_ops = [&](size_t upto) {
    if (upto <= done) return 1;
    ConvertOps part;
    part.threads = ops.threads;
    part.steps.assign(ops.steps.begin() + ptrdiff_t(done), ops.steps.begin() + ptrdiff_t(upto));
    done = upto;
    return ApplyConvertOps(part, picture, error);
  };
  for (const ConvertEditStep& step : edits.steps) {
    if (!run_ops(step.after)) return 0;
    if (!RunStep(step, picture, error)) return 0;
  }
  return run_ops(ops.steps.size());
}

}  // namespace glanc::cli
