#include "process/reduce.h"

#include <algorithm>

#include "image/image.h"
#include "image/image_transform.h"
#include "image/owned_image.h"
#include "process/decrease_bpp_session.h"
#include "process/edit_dialogs.h"
#include "process/error_diffusion.h"
#include "process/operation_dialog.h"
#include "process/parallel.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

uint32_t Magnitude(uint32_t c) {
  const uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return r * r + g * g + b * b;
}

// The 2-entry table of a 1-bit result made pure black and white: the darker entry (by sum
// of squares) black, the other white; on a tie entry 0 white. A builder that made only one
// colour (a uniform picture) keeps it nearest to what it was, so a black picture stays black.
std::vector<uint32_t> BlackAndWhite(const std::vector<uint32_t>& made) {
  if (made.size() < 2) {
    const uint32_t c = made.empty() ? 0 : made[0];
    const bool white = GrayOf((c >> 16) & 255, (c >> 8) & 255, c & 255) >= 128;
    return white ? std::vector<uint32_t>{0xFFFFFF, 0} : std::vector<uint32_t>{0, 0xFFFFFF};
  }
  if (Magnitude(made[0]) < Magnitude(made[1])) return {0, 0xFFFFFF};
  return {0xFFFFFF, 0};
}

void PutTable(Image* out, const std::vector<uint32_t>& table) {
  for (int32_t i = 0; i < out->colours; i++) {
    const uint32_t c = size_t(i) < table.size() ? table[size_t(i)] : 0;
    uint8_t* p = out->palette + i * 4;
    p[0] = uint8_t(c);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c >> 16);
    p[3] = 0;
  }
}

}  // namespace

int ReducePicture(const Image* source, int depth, int method, bool diffuse, int factor,
                  Image* result, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (!source || !source->dib || source->width < 1 || source->height < 1) return fail("No picture");
  if (depth != 1 && depth != 4 && depth != 8) return fail("Invalid depth");
  if (method < kNeuralNet || method > kWu) return fail("Invalid method");
  if (method == kNeuralNet && (factor < 1 || factor > 30)) return fail("Invalid factor");

  // The builders read 24-bit rows; palette pictures are expanded through their tables.
  OwnedImage expanded;
  const Image* src = source;
  if (source->bpp != 24) {
    if (!ExpandTo24(source, expanded.get())) return fail("Cannot allocate memory");
    src = expanded.get();
  }

  const int colours = 1 << depth;
  Quantized q;
  int built = method == kWu       ? BuildWuPalette(src, colours, &q)
              : method == kOctree ? BuildOctreePalette(src, colours, &q)
                                  : BuildNeuralPalette(src, colours, factor, &q);
  if (!built) return fail("Cannot allocate memory");

  OwnedImage out;
  if (!CreateImage(out.get(), src->width, src->height, depth)) return fail("Cannot create bitmap");
  // Two colours are pure black and white; diffusion works against that table itself.
  const std::vector<uint32_t> table = depth == 1 ? BlackAndWhite(q.table) : q.table;
  if (diffuse) {
    if (!DiffuseRows(src, table, out.get())) return fail("Cannot allocate memory");
  } else {
    const int64_t min_rows = std::max<int64_t>(1, (int64_t(1) << 15) / src->width);
    ParallelFor(src->height, min_rows, [&](int64_t begin, int64_t end) {
      q.map(src, out.get(), int32_t(begin), int32_t(end));
    });
  }
  PutTable(out.get(), table);
  out.MoveTo(result);
  return 1;
}

int RunDecreaseBpp(const OperationParams& params, const Image* source, Image* result,
                   std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (!source || !source->dib) return fail("No picture");
  const ParamSpec* spec = kDecreaseBppOperation.params;
  int32_t method, diffuse, depth;
  if (!ReadParam(params, 0, spec[0], &method, error) ||
      !ReadParam(params, 1, spec[1], &diffuse, error))
    return 0;
  // Only the neural net samples: the other builders ignore a factor out of range.
  const std::optional<int32_t> factor = ParamValue(params, 2, spec[2]);
  if (!factor && method == kNeuralNet) return fail(spec[2].invalid);
  if (!ReadParam(params, 3, spec[3], &depth, error)) return 0;
  if (depth != 1 && depth != 4 && depth != 8) return fail(spec[3].invalid);
  if (depth >= source->bpp) return 1;  // nothing to reduce
  return ReducePicture(source, depth, method, diffuse != 0, factor.value_or(10), result, error);
}

namespace {

// The menu's run asks only about a picture with colours to take away.
bool HasColoursToReduce(const Image* picture) {
  return picture && picture->dib && picture->bpp > 3;
}

}  // namespace

const OperationRow kDecreaseBppOperation = {
    .name = "Decrease Bpp",
    .command = kCmdDecreaseBpp,
    .params = {{"method", ParamType::kInteger, 0, 2, kWu, "Invalid method"},
               {"error diffusion", ParamType::kInteger, 0, 1, 0, "Invalid error diffusion flag"},
               {"sampling factor", ParamType::kInteger, 1, 30, 10, "Invalid factor"},
               // 1, 4 or 8 within the range.
               {"target depth", ParamType::kInteger, 1, 8, 8, "Invalid depth"}},
    .compute = WholePicture<RunDecreaseBpp>,
    .dialog = ShowSessionDialog<DecreaseBppSession, &EditDialogs::DecreaseBpp>,
    .asksAbout = HasColoursToReduce,
};

}  // namespace glanc
