/*
 * Turns a picture into black and white in two stages: it is first reduced to a top-down plane of
 * gray levels, then the chosen method fills a new 1-bit picture from that plane. The methods hand
 * their rows to PutBitRow, which maps them back to the stored order. The result is moved to the
 * caller only after the method succeeds.
 */
#include "process/dither.h"

#include <new>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/dither_methods.h"
#include "process/dither_session.h"
#include "process/edit_dialogs.h"
#include "process/operation_dialog.h"
#include "process/parallel.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

bool MakeGrayPlane(const Image* source, GrayPlane* gray) {
  gray->width = source->width;
  gray->height = source->height;
  try {
    gray->level.assign(size_t(source->width) * size_t(source->height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  BgrRowReader reader(source);
  // Each t writes its own row of the plane, so the blocks can run in parallel without locks; the
  // scratch row is local to a block for the same reason.
  ParallelFor(source->height, 64, [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> scratch;
    // For 24 bits the scratch stays empty, which relies on Row not writing to it in that case.
    if (source->bpp != 24) scratch.resize(size_t(source->width) * 3);
    for (int64_t t = begin; t < end; t++) {
      const uint8_t* p = reader.Row(source->height - 1 - int32_t(t), scratch.data());
      uint8_t* out = gray->level.data() + t * source->width;
      // Bytes lie in the order blue, green, red. The weights add up to 1024, so white gives 255
      // and the level always fits a byte; pure green gives 153255 >> 10 = 149.
      for (int32_t x = 0; x < source->width; x++, p += 3)
        out[x] = uint8_t((601 * p[1] + 306 * p[2] + 117 * p[0]) >> 10);
    }
  });
  return true;
}

}  // namespace

void PutBitRow(Image* out, int32_t t, const uint8_t* bits) {
  // In a picture 10 rows high, t = 0 goes to stored row 9.
  WriteIndexRow(out, out->height - 1 - t, bits);
}

int DitherPicture(const Image* source, int method, Image* result, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (method < 0 || method >= kDitherCount) return fail("Invalid method");
  if (!source || !source->dib || source->width < 1 || source->height < 1)
    return fail("Cannot create bitmap");
  GrayPlane gray;
  if (!MakeGrayPlane(source, &gray)) return fail("Cannot allocate memory");
  OwnedImage out;
  if (!CreateImage(out.get(), source->width, source->height, 1))
    return fail("Cannot create bitmap");
  int ok = 0;
  switch (method) {
    case kDitherAverage:
      ok = DitherAverage(gray, out.get());
      break;
    case kDitherFloyd:
      ok = DitherFloydSteinberg(gray, out.get());
      break;
    case kDitherOrdered:
      ok = DitherOrdered(gray, out.get());
      break;
    // The range check above leaves only kDitherOstromoukhov for this case.
    default:
      ok = DitherOstromoukhov(gray, out.get());
  }
  if (!ok) return fail("Cannot allocate memory");
  out.MoveTo(result);
  return 1;
}

int RunDither(const OperationParams& params, const Image* source, Image* result,
              std::string* error) {
  int32_t method;
  if (!ReadParam(params, 0, kDitherOperation.params[0], &method, error)) return 0;
  return DitherPicture(source, method, result, error);
}

const OperationRow kDitherOperation = {
    .name = "Dither",
    .command = kCmdDither,
    .params = {{"method", ParamType::kInteger, 0, kDitherCount - 1, kDitherOstromoukhov,
                "Invalid method"}},
    .compute = WholePicture<RunDither>,
    .dialog = ShowSessionDialog<DitherSession, &EditDialogs::Dither>,
};

}  // namespace glanc
