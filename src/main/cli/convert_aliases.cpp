/*
 * Turns the short options of glanc convert into filled ConvertStep values. A constant table pairs
 * each option with a registry row's name or a menu command, plus a reader where there is something
 * to fill. TakeConvertOption finds the entry through FindOperationAlias, copies its row name and
 * transform into a new step, splits the value at commas and calls the reader. A reader either
 * writes the step's strings or flags, or leaves a reason and returns false, and the step is then
 * dropped. Strings that a reader does not write stay as the new step had them.
 */
#include "main/cli/convert_aliases.h"

#include <cstring>

#include "base/text.h"
#include "process/colour_adjust.h"
#include "process/dither.h"
#include "process/edges.h"
#include "process/quantize.h"
#include "process/real_param.h"
#include "process/resample_kernels.h"

namespace glanc::cli {
namespace {

// The index of word among names (case-insensitively); -1 when it is none of them.
template <size_t N>
int IndexOf(std::string_view word, const char* const (&names)[N]) {
  // N is deduced from the array, so the loop follows a table that grows. Callers store the
  // returned position as a method number or use it to index a second table, so the order of the
  // names matters.
  for (size_t i = 0; i < N; i++)
    if (EqualsNoCase(word, names[i])) return static_cast<int>(i);
  return -1;
}

// Sets the reason and yields false in one expression, so that a reader can refuse with a single
// return.
bool Refuse(std::string* why, const char* text) {
  *why = text;
  return false;
}

// "WxH[,KERNEL]": the exact size (no aspect ratio) with the kernel, sinc by default.
bool ReadResample(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  const char* syntax = "expected WxH[,KERNEL]";
  if (parts.size() > 2) return Refuse(why, syntax);
  // The first x or X divides the two sizes: "800x600" gives "800" and "600". In "1x2x3" the height
  // is "2x3", which passes on to the row as text because no number is parsed here.
  const size_t x = parts[0].find_first_of("xX");
  if (x == std::string_view::npos) return Refuse(why, syntax);
  const std::string_view width = parts[0].substr(0, x), height = parts[0].substr(x + 1);
  // An empty or spaced size would read as the picture's own.
  if (width.empty() || height.empty() || parts[0].find(' ') != std::string_view::npos)
    return Refuse(why, syntax);
  // Without a second part strings[0] is left alone, which leaves room for ReadFit to put its own
  // default there.
  if (parts.size() == 2) {
    const int kernel = FindKernel(parts[1]);
    if (kernel < 0)
      return Refuse(why,
                    "unknown kernel (point, box, triangle, bell, bessel, b-spline, filter, "
                    "gaussian, mitchell, lanczos, sinc)");
    step->strings[0] = IntText(kernel);
  }
  // "0" asks for exactly this width and height; ReadFit changes it to "1" to keep the proportion.
  step->strings[1] = "0";
  step->strings[2] = width;
  step->strings[3] = height;
  return true;
}

// "WxH[,KERNEL]": the largest size of the picture's proportion within W x H, triangle by
// default. As the first operation it lets the decoder read the picture reduced.
bool ReadFit(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  // The shared parser has to run first: it writes "0" to strings[1], which would undo the "1" set
  // below.
  if (!ReadResample(parts, step, why)) return false;
  if (parts.size() < 2) step->strings[0] = IntText(kTriangleKernel);
  step->strings[1] = "1";
  // Convert looks at this flag on the first step only, and then hands the step's strings to
  // PrepareReducedResample before the file is loaded.
  step->fit = true;
  return true;
}

// "256|16|2[,neural|octree|wu[,diffuse]]": Wu without diffusion by default.
bool ReadColours(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  // The two tables run in parallel: "16" is found at index 1, where the depth is "4", as 2 to the
  // 4th is 16. A new count needs an entry at the same place in both.
  static const char* const kCounts[] = {"2", "16", "256"};
  static const char* const kDepths[] = {"1", "4", "8"};
  static const char* const kMethods[] = {"neural", "octree", "wu"};
  // The position in kMethods is stored as the method number, so the build stops if the constants
  // are renumbered. The assertion does not look at the words, whose order must be kept by hand.
  static_assert(kNeuralNet == 0 && kOctree == 1 && kWu == 2);
  if (parts.size() > 3) return Refuse(why, "expected 256|16|2[,neural|octree|wu[,diffuse]]");
  const int count = IndexOf(parts[0], kCounts);
  if (count < 0) return Refuse(why, "the count must be 256, 16 or 2");
  int method = kWu;
  // With the count alone the left side is false, the assignment is skipped and the method stays
  // kWu.
  if (parts.size() >= 2 && (method = IndexOf(parts[1], kMethods)) < 0)
    return Refuse(why, "the method must be neural, octree or wu");
  if (parts.size() == 3 && !EqualsNoCase(parts[2], "diffuse"))
    return Refuse(why, "expected 'diffuse'");
  // "16,octree,diffuse" stores method 1, "1" for diffusion and depth "4"; strings[2] is not
  // written.
  step->strings[0] = IntText(method);
  step->strings[1] = parts.size() == 3 ? "1" : "0";
  step->strings[3] = kDepths[count];
  return true;
}

// A wrong number of parts is treated as an unknown name, so both get the same message. The
// position found is the method's number: "ordered" stores 2.
bool ReadDither(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  // Sizing the array by kDitherCount makes a surplus name a compile error. Too few names would
  // leave null pointers at the end for IndexOf to compare, so the list and the constant must
  // change together.
  static const char* const kNames[kDitherCount] = {"average", "floyd", "ordered", "ostromoukhov"};
  const int method = parts.size() == 1 ? IndexOf(parts[0], kNames) : -1;
  if (method < 0) return Refuse(why, "the method must be average, floyd, ordered or ostromoukhov");
  step->strings[0] = IntText(method);
  return true;
}

// "B,C,G[,R,G,B]": the row's own spelling, with the thresholds left as they are.
bool ReadAdjust(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  // The colour balance is given whole or left out; four or five values are refused before the row
  // is consulted.
  if (parts.size() != 3 && parts.size() != 6)
    return Refuse(why, "expected BRIGHTNESS,CONTRAST,GAMMA[,RED,GREEN,BLUE]");
  // The parameter types of kAdjustOperation decide which string each value lands in.
  return SpreadValues(&kAdjustOperation, parts, &step->strings, why);
}

// The radius as the Blur dialog stores it, with two decimals; text that is no number goes
// to the row as it is, which refuses it.
bool ReadRadius(const std::vector<std::string_view>& parts, ConvertStep* step, bool blur,
                std::string* why) {
  if (parts.size() != 1) return Refuse(why, "expected one radius");
  const std::optional<double> radius = ParseReal(parts[0]);
  // Blur and sharpen share the "Blur" row, and this string tells them apart.
  step->strings[0] = blur ? "1" : "0";
  step->strings[1] = radius ? TwoDecimals(*radius) : std::string(parts[0]);
  return true;
}

// The table's reader pointer has no argument for the direction, so this and ReadSharpen each fix
// it for ReadRadius.
bool ReadBlur(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  return ReadRadius(parts, step, true, why);
}

bool ReadSharpen(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  return ReadRadius(parts, step, false, why);
}

bool ReadEdges(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  // The order is the numbering of the edge methods, since the index goes to the row as it is.
  static const char* const kNames[kEdgeMethodCount] = {"canny", "laplace", "sobel"};
  const int method = parts.size() == 1 ? IndexOf(parts[0], kNames) : -1;
  if (method < 0) return Refuse(why, "expected canny, laplace or sobel");
  step->strings[0] = IntText(method);
  return true;
}

// The menu's "RGB to ..." commands by the second half of their names.
bool ReadSwap(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why) {
  static const char* const kNames[] = {"rbg", "bgr", "brg", "grb", "gbr"};
  // Parallel to kNames: "brg" is index 2 in both tables.
  static const CommandId kSwaps[] = {kCmdRgbToRbg, kCmdRgbToBgr, kCmdRgbToBrg, kCmdRgbToGrb,
                                     kCmdRgbToGbr};
  const int swap = parts.size() == 1 ? IndexOf(parts[0], kNames) : -1;
  if (swap < 0) return Refuse(why, "expected rbg, bgr, brg, grb or gbr");
  // Replaces the kCmdNone copied from the table, so RunStep takes the transform path and never
  // looks at the empty operation name.
  step->transform = kSwaps[swap];
  return true;
}

// Only marks the step. Options are read before the picture is loaded, so the depth is worked out
// in RunStep.
bool ToNextDepth(const std::vector<std::string_view>&, ConvertStep* step, std::string*) {
  step->toNextDepth = true;
  return true;
}

// The exact transforms are the Edit menu's commands, not registry rows: they run the
// transform the menu runs.
constexpr OperationAlias kAliases[] = {
    {"--resample", "Resample", kCmdNone, "WxH[,KERNEL]", ReadResample},
    {"--fit", "Resample", kCmdNone, "WxH[,KERNEL]", ReadFit},
    {"--colors", "Decrease Bpp", kCmdNone, "256|16|2[,neural|octree|wu[,diffuse]]", ReadColours},
    {"--dither", "Dither", kCmdNone, "average|floyd|ordered|ostromoukhov", ReadDither},
    {"--gray", "Gray Scale", kCmdNone, nullptr, nullptr},
    {"--increase-bpp", "Increase Bpp", kCmdNone, nullptr, ToNextDepth},
    {"--adjust", "Adjust color", kCmdNone, "B,C,G[,R,G,B]", ReadAdjust},
    {"--blur", "Blur", kCmdNone, "R", ReadBlur},
    {"--sharpen", "Blur", kCmdNone, "R", ReadSharpen},
    {"--edges", "Edge detector", kCmdNone, "canny|laplace|sobel", ReadEdges},
    {"--negative", nullptr, kCmdNegative, nullptr, nullptr},
    {"--flip-h", nullptr, kCmdFlipHorizontal, nullptr, nullptr},
    {"--flip-v", nullptr, kCmdFlipVertical, nullptr, nullptr},
    {"--rotate-left", nullptr, kCmdRotateLeft, nullptr, nullptr},
    {"--rotate-right", nullptr, kCmdRotateRight, nullptr, nullptr},
    {"--swap", nullptr, kCmdNone, "rbg|bgr|brg|grb|gbr", ReadSwap},
};

}  // namespace

// The comparison is exact and case-sensitive, unlike that of the words inside a value. The pointer
// leads into the constant table, so it stays valid and needs no release.
const OperationAlias* FindOperationAlias(std::string_view option) {
  for (const OperationAlias& alias : kAliases)
    if (option == alias.option) return &alias;
  return nullptr;
}

// Kept by hand beside kAliases, so a new alias needs its line here too. It has no newline at the
// end because PrintConvertOperations adds one.
const char kOperationAliasUsage[] =
    "        --resample WxH[,KERNEL]   (kernel: point, box, triangle, bell, bessel, b-spline,\n"
    "                                  filter, gaussian, mitchell, lanczos, sinc; default sinc)\n"
    "        --fit WxH[,KERNEL]        (the proportion kept, within WxH; default triangle; first,\n"
    "                                  it lets JPEG be decoded at 1/2, 1/4 or 1/8)\n"
    "        --colors 256|16|2[,neural|octree|wu[,diffuse]]   (default wu, no diffusion)\n"
    "        --dither average|floyd|ordered|ostromoukhov\n"
    "        --negative, --gray, --flip-h, --flip-v, --rotate-left, --rotate-right\n"
    "        --swap rbg|bgr|brg|grb|gbr      (the menu's \"RGB to ...\" channel swaps)\n"
    "        --adjust B,C,G[,R,G,B]          (brightness -255..255, contrast -127..127,\n"
    "                                        gamma x 100 1..699, colour balance -255..255)\n"
    "        --blur R, --sharpen R           (radius above 0, at most 10)\n"
    "        --edges canny|laplace|sobel\n"
    "        --increase-bpp                  (to the next depth: 4, 8 or 24 bits)";

}  // namespace glanc::cli
