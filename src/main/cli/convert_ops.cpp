/*
 * Parses --resample, --colors, --dither and --threads, and runs the resulting steps one after
 * another on a picture. TakeConvertOption picks a parser by option name, and the parser packs its
 * checked values into the three integers of a ConvertStep, whose meaning depends on the kind.
 * ApplyConvertOps reads them back by the same layout, so a parser and its case in the switch have
 * to change together. The thread count is no step: it is kept beside the list and holds for the
 * whole run.
 */
#include "main/cli/convert_ops.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "image/image.h"
#include "process/dither.h"
#include "process/parallel.h"
#include "process/quantize.h"
#include "process/reduce.h"
#include "process/reduce_colours.h"
#include "process/resample_kernels.h"
#include "process/resample_op.h"
#include "process/resampler.h"

namespace glanc::cli {
namespace {

// Returns -1 so that the parsers can hand it straight on as their bad-value result.
int Bad(const char* option, std::string_view value, const char* why) {
  std::string line =
      "glanc convert: " + std::string(option) + " '" + std::string(value) + "': " + why + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return -1;
}

// The comma-separated parts of a value.
std::vector<std::string_view> Parts(std::string_view s) {
  // The result has at least one entry, since an empty value yields one empty part; the parsers can
  // read parts[0] without a check. A trailing comma adds an empty part: "16," gives "16" and "".
  std::vector<std::string_view> parts;
  for (;;) {
    size_t comma = s.find(',');
    parts.push_back(s.substr(0, comma));
    if (comma == s.npos) return parts;
    s = s.substr(comma + 1);
  }
}

// "WxH[,KERNEL]"
int ParseResample(std::string_view v, ConvertStep* step) {
  auto parts = Parts(v);
  if (parts.size() > 2) return Bad("--resample", v, "expected WxH[,KERNEL]");
  // Only the part ahead of the comma is searched, so the x in a kernel name such as "box" is not
  // taken for the separator. "640X480,box" splits into 640, 480 and "box".
  size_t x = parts[0].find_first_of("xX");
  if (x == std::string_view::npos) return Bad("--resample", v, "expected WxH[,KERNEL]");
  auto w = ParseInt32(parts[0].substr(0, x));
  auto h = ParseInt32(parts[0].substr(x + 1));
  // The empty result is tested first, as reading a number that failed to parse would be undefined.
  // Both sides must lie in 1..kMaxResampleSize.
  if (!w || *w < 1 || *w > kMaxResampleSize) return Bad("--resample", v, "Invalid width");
  if (!h || *h < 1 || *h > kMaxResampleSize) return Bad("--resample", v, "Invalid height");
  int kernel = kDefaultKernel;
  if (parts.size() == 2) {
    kernel = FindKernel(parts[1]);
    if (kernel < 0)
      return Bad("--resample", v,
                 "unknown kernel (point, box, triangle, bell, bessel, b-spline, filter, "
                 "gaussian, mitchell, lanczos, sinc)");
  }
  *step = ConvertStep{ConvertStep::kResample, *w, *h, kernel};
  return 1;
}

// "256|16|2[,neural|octree|wu[,diffuse]]"
int ParseColours(std::string_view v, ConvertStep* step) {
  auto parts = Parts(v);
  if (parts.size() > 3) return Bad("--colors", v, "expected 256|16|2[,neural|octree|wu[,diffuse]]");
  // Turns the colour count into bits per pixel, as 2^8 = 256, 2^4 = 16 and 2^1 = 2. Zero marks any
  // other text, so "016" is refused too.
  int depth = parts[0] == "256" ? 8 : parts[0] == "16" ? 4 : parts[0] == "2" ? 1 : 0;
  if (!depth) return Bad("--colors", v, "the count must be 256, 16 or 2");
  int method = kWu;
  // The last test only rejects: "wu" is already the default, and a name that is none of the three
  // fails, including the empty one in "16,".
  if (parts.size() >= 2) {
    if (EqualsNoCase(parts[1], "neural"))
      method = kNeuralNet;
    else if (EqualsNoCase(parts[1], "octree"))
      method = kOctree;
    else if (!EqualsNoCase(parts[1], "wu"))
      return Bad("--colors", v, "the method must be neural, octree or wu");
  }
  bool diffuse = false;
  // Diffusion is recognised by position, so the method has to be spelled out before it:
  // "16,wu,diffuse" is accepted, while "16,diffuse" fails above as an unknown method.
  if (parts.size() == 3) {
    if (!EqualsNoCase(parts[2], "diffuse")) return Bad("--colors", v, "expected 'diffuse'");
    diffuse = true;
  }
  *step = ConvertStep{ConvertStep::kColours, depth, method, diffuse ? 1 : 0};
  return 1;
}

int ParseDither(std::string_view v, ConvertStep* step) {
  // The index in this table is stored in the step and passed to DitherPicture as the method, so
  // the order must agree with the method numbering there.
  static const char* const kNames[kDitherCount] = {"average", "floyd", "ordered", "ostromoukhov"};
  for (int i = 0; i < kDitherCount; i++)
    if (EqualsNoCase(v, kNames[i])) {
      *step = ConvertStep{ConvertStep::kDither, i, 0, 0};
      return 1;
    }
  return Bad("--dither", v, "the method must be average, floyd, ordered or ostromoukhov");
}

}  // namespace

const char kConvertOpsUsage[] =
    "      operations, applied in the order given before saving:\n"
    "        --resample WxH[,KERNEL]   (kernel: point, box, triangle, bell, bessel, b-spline,\n"
    "                                  filter, gaussian, mitchell, lanczos, sinc; default sinc)\n"
    "        --colors 256|16|2[,neural|octree|wu[,diffuse]]   (default wu, no diffusion)\n"
    "        --dither average|floyd|ordered|ostromoukhov\n"
    "        --threads N               (default: every core)";

// A result of 0 leaves *i where it was, so the caller can offer the argument elsewhere. A step
// joins the list only after its value has parsed.
int TakeConvertOption(int argc, char** argv, int* i, ConvertOps* ops) {
  const char* option = argv[*i];
  int (*parse)(std::string_view, ConvertStep*) = nullptr;
  if (!std::strcmp(option, "--resample"))
    parse = ParseResample;
  else if (!std::strcmp(option, "--colors"))
    parse = ParseColours;
  else if (!std::strcmp(option, "--dither"))
    parse = ParseDither;
  else if (std::strcmp(option, "--threads"))
    return 0;
  if (*i + 1 >= argc) return Bad(option, "", "a value is needed");
  const std::string_view value = argv[++*i];
  // No parser was chosen, so the option is --threads. Its count applies to the steps on either
  // side of it, and when it is given twice the later one wins.
  if (!parse) {
    auto n = ParseInt32(value);
    if (!n || *n < 1 || *n > 1024) return Bad(option, value, "expected a count of 1 to 1024");
    ops->threads = *n;
    return 1;
  }
  ConvertStep step{};
  if (parse(value, &step) < 0) return -1;
  ops->steps.push_back(step);
  return 1;
}

// Feeds the output of each step into the next. On failure it returns 0 at once, and picture keeps
// the state left by the last step that succeeded.
int ApplyConvertOps(const ConvertOps& ops, Image* picture, std::string* error) {
  InstallColourReducer();  // the writers' own reductions use it too
  SetWorkerThreads(ops.threads);
  for (const ConvertStep& s : ops.steps) {
    // Each step writes into a fresh image and not into its own source, which stays readable until
    // the step has finished.
    Image result;
    InitImage(&result);
    int ok = 0;
    switch (s.kind) {
      case ConvertStep::kResample:
        // A picture that already has the wanted size is left alone, whatever kernel was named. The
        // continue belongs to the for loop, so it also passes over the MoveImage below, which
        // would replace the picture with the empty result.
        if (s.a == picture->width && s.b == picture->height) continue;
        ok = Resample(picture, s.c, s.a, s.b, &result, error);
        break;
      case ConvertStep::kColours:
        ok = ReducePicture(picture, s.a, s.b, s.c != 0, 10, &result, error);
        break;
      case ConvertStep::kDither:
        ok = DitherPicture(picture, s.a, &result, error);
        break;
    }
    if (!ok) {
      // A failed step may have filled part of the result, so it is released here; picture was not
      // replaced.
      FreeImage(&result);
      return 0;
    }
    MoveImage(picture, &result);
  }
  return 1;
}

}  // namespace glanc::cli
