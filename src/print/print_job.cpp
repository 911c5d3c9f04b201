/*
 * Steps a print run through its pictures, one page a call. Step loads a picture, dithers it where
 * asked, has PlacePicture work out its rectangle and draws it on the device; End closes the
 * document once. CopyPixelsXrgb stands apart from the job and copies pixels for a caller's own
 * surface.
 */
#include "print/print_job.h"

#include <algorithm>
#include <utility>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/dither.h"

namespace glanc {

PrintJob::PrintJob(std::vector<PrintItem> items, PrintPictureSource& source, PageDevice& device,
                   const PrintJobSettings& settings)
    : items_(std::move(items)), source_(source), device_(device), settings_(settings) {}

void PrintJob::End() {
  if (over_) return;
  over_ = true;
  if (failed_ || cancelled_) device_.Abort();
  if (!device_.EndDocument() && !failed_) {
    failed_ = true;
    report_ += "The document could not be finished\n";
  }
}

bool PrintJob::Step() {
  if (over_) return false;
  if (cancelled_ || next_ >= items_.size()) {
    End();
    return false;
  }
  const PrintItem& item = items_[next_++];
  OwnedImage picture;
  std::string why;
  // A picture that does not load costs no page: it is reported before BeginPage, and true lets the
  // run go on.
  if (!source_.Load(item, picture.get(), &why) || picture.empty()) {
    report_ += item.name + ": " + (why.empty() ? "Error loading image" : why) + "\n";
    return true;
  }
  const PrinterMetrics metrics = device_.Metrics();
  const int method = PrintDitherMethod(settings_.ditherOption, metrics.bitsPerPixel,
                                       device_.GrayscaleToMonochrome(), picture->bpp);
  if (method >= 0) {
    OwnedImage dithered;
    if (DitherPicture(picture.get(), method, dithered.get(), &why)) picture = std::move(dithered);
  }
  const PicturePlacement placement =
      PlacePicture(settings_.layout, metrics, picture->width, picture->height);
  bool ok = device_.BeginPage();
  if (ok && placement.drawn) ok = device_.DrawPicture(*picture.get(), placement);
  // EndPage stands first so that it is called even when BeginPage or DrawPicture failed; after &&
  // it would be skipped.
  ok = device_.EndPage() && ok;
  if (!ok) {
    failed_ = true;
    report_ += item.name + ": the page could not be printed\n";
    End();
    return false;
  }
  pages_++;
  return true;
}

void PrintJob::Run() {
  while (Step()) {
  }
}

void CopyPixelsXrgb(const Image& picture, int32_t width, int32_t height, uint32_t* out,
                    size_t stride) {
  width = std::min(width, picture.width);
  height = std::min(height, picture.height);
  if (width <= 0 || height <= 0) return;
  for (int32_t row = 0; row < height; row++) {
    uint32_t* line = out + static_cast<size_t>(row) * stride;
    if (width == picture.width) {
      // Rows are stored bottom-up, so the top row is height - 1. GetRow takes no width, hence
      // GetPixel for a narrower copy.
      GetRow(&picture, picture.height - 1 - row, line);
    } else {
      for (int32_t x = 0; x < width; x++) line[x] = GetPixel(&picture, x, picture.height - 1 - row);
    }
    for (int32_t x = 0; x < width; x++) line[x] &= 0x00FFFFFFu;
  }
}

}  // namespace glanc
