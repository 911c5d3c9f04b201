#include "process/resampler.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/parallel.h"
#include "process/resample_rows.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

// A vertical sum (16 + 4 fraction bits) to a byte: below 0 gives 0, 256.0 or more 255.
inline uint8_t ClampOut(int32_t v) {
  return v < 0                           ? 0
         : v >= (256 << (16 + kMidBits)) ? 255
                                         : static_cast<uint8_t>(v >> (16 + kMidBits));
}

// One band's working memory: the ring of filtered rows and the source row buffers.
class Band {
 public:
  Band(const ZoomTables& tables, const Image* source, int32_t x0, int32_t width)
      : t_(tables), source_(source), reader_(source), x0_(x0), width_(width) {}

  bool Allocate() {
    channels_ = ResamplesToGray(source_) ? 1 : 3;
    slots_ = t_.vertical.taps;
    row_values_ = size_t(width_) * size_t(channels_);
    // Rows and sums are padded to whole vectors; the padding is never stored.
    row_stride_ = (row_values_ + kTapLanes - 1) / kTapLanes * kTapLanes;
    plane_size_ = size_t(source_->width) + kTapLanes;
    try {
      ring_.assign(size_t(slots_) * row_stride_, 0);
      tags_.assign(size_t(slots_), -1);
      scratch_.assign(size_t(source_->width) * 3, 0);
      planes_.assign(plane_size_ * size_t(channels_), 0);
      acc_.assign(row_stride_, 0);
      rows_.assign(size_t(slots_), nullptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Destination row i into out in the target's format.
  void RenderRow(int32_t i, uint8_t* out, BandPixels format) {
    const ContributionTable& v = t_.vertical;
    const int32_t* ix = v.IndexOf(i);
    const int32_t* wt = v.WeightOf(i);
    for (int32_t k = 0; k < v.taps; k++) rows_[size_t(k)] = FilteredRow(ix[k]);
    SumRows(wt, rows_.data(), v.taps, static_cast<int32_t>(row_stride_), acc_.data());
    const int32_t n = static_cast<int32_t>(row_values_);
    const int32_t* acc = acc_.data();
    if (format == BandPixels::kNative) {
      for (int32_t x = 0; x < n; x++) out[x] = ClampOut(acc[x]);
      return;
    }
    if (channels_ == 3) {
      for (int32_t x = 0; x < width_; x++, out += 4) {
        out[0] = ClampOut(acc[3 * x]);
        out[1] = ClampOut(acc[3 * x + 1]);
        out[2] = ClampOut(acc[3 * x + 2]);
        out[3] = 255;
      }
    } else {
      for (int32_t x = 0; x < width_; x++, out += 4) {
        out[0] = out[1] = out[2] = ClampOut(acc[x]);
        out[3] = 255;
      }
    }
  }

 private:
  // Source row r filtered horizontally, from the ring or made now. The rows one destination
  // row needs span at most the tap count, so they never share a slot.
  const int16_t* FilteredRow(int32_t r) {
    const int32_t slot = r % slots_;
    int16_t* dst = ring_.data() + size_t(slot) * row_stride_;
    if (tags_[size_t(slot)] == r) return dst;
    const uint8_t* bgr = reader_.Row(r, scratch_.data());
    const int32_t n = source_->width;
    int32_t* b = planes_.data();
    const int32_t* planes[3] = {b, b + plane_size_, b + 2 * plane_size_};
    if (channels_ == 3) {
      int32_t* g = b + plane_size_;
      int32_t* red = b + 2 * plane_size_;
      for (int32_t x = 0; x < n; x++, bgr += 3) {
        b[x] = bgr[0];
        g[x] = bgr[1];
        red[x] = bgr[2];
      }
    } else {
      // A gray table has equal channels: red stands for the level.
      for (int32_t x = 0; x < n; x++, bgr += 3) b[x] = bgr[2];
    }
    FilterPlanes(t_.horizontal, planes, channels_, x0_, width_, dst);
    tags_[size_t(slot)] = r;
    return dst;
  }

  const ZoomTables& t_;
  const Image* source_;
  BgrRowReader reader_;
  int32_t x0_;
  int32_t width_;
  int channels_ = 3;
  int32_t slots_ = 1;
  size_t row_values_ = 0;  // filtered values of one row
  size_t row_stride_ = 0;  // the same, padded to whole vectors
  size_t plane_size_ = 0;
  std::vector<int16_t> ring_;
  std::vector<int32_t> tags_;
  std::vector<uint8_t> scratch_;
  std::vector<int32_t> planes_;  // the source row, one plane per channel
  std::vector<int32_t> acc_;
  std::vector<const int16_t*> rows_;
};

bool TablesFit(const ZoomTables& t, const Image* source) {
  return source && source->dib && t.horizontal.source_size == source->width &&
         t.vertical.source_size == source->height && t.vertical.taps > 0 && t.horizontal.taps > 0;
}

int RenderRows(const ZoomTables& tables, const Image* source, int32_t x, int32_t y, int32_t width,
               int32_t height, const BandTarget& target) {
  Band band(tables, source, x, width);
  if (!band.Allocate()) return 0;
  uint8_t* out = target.pixels;
  for (int32_t i = y; i < y + height; i++, out += target.stride)
    band.RenderRow(i, out, target.format);
  return 1;
}

}  // namespace

int BuildZoomTables(int32_t source_width, int32_t source_height, int32_t width, int32_t height,
                    int kernel, ZoomTables* tables) {
  if (!BuildContributions(width, source_width, kernel, &tables->horizontal) ||
      !BuildContributions(height, source_height, kernel, &tables->vertical))
    return 0;
  tables->margin = (tables->horizontal.taps + 1) / 2;
  return 1;
}

bool ResamplesToGray(const Image* source) {
  if (source->bpp != 1 || !source->palette || source->colours < 2) return false;
  for (int i = 0; i < 2; i++) {
    const uint8_t* p = source->palette + i * 4;
    if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

int RenderBand(const ZoomTables& tables, const Image* source, int32_t x, int32_t y, int32_t width,
               int32_t height, const BandTarget& target) {
  if (!TablesFit(tables, source) || !target.pixels || width < 1 || height < 1 || x < 0 || y < 0 ||
      int64_t(x) + width > tables.horizontal.destination_size ||
      int64_t(y) + height > tables.vertical.destination_size)
    return 0;
  return RenderRows(tables, source, x, y, width, height, target);
}

int Resample(const Image* source, int kernel, int32_t width, int32_t height, Image* result,
             std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (!source || !source->dib || source->width < 1 || source->height < 1) return fail("No picture");
  if (width < 1) return fail("Invalid width");
  if (height < 1) return fail("Invalid height");
  if (kernel < 0) return fail("Invalid resampling filter");
  const bool gray = ResamplesToGray(source);
  if (!CheckImageSize(width, height, gray ? 8 : 24, nullptr, nullptr))
    return fail("Cannot create bitmap");
  ZoomTables tables;
  if (!BuildZoomTables(source->width, source->height, width, height, kernel, &tables))
    return fail("Cannot allocate memory");
  OwnedImage out;
  if (!CreateImage(out.get(), width, height, gray ? 8 : 24)) return fail("Cannot create bitmap");
  if (gray) MakeGrayPalette(out.get());

  // Bands of destination rows, one per thread; each band refills its own ring, so the
  // bytes are those of a single pass. A band covers at least a few rows' worth of taps.
  const int64_t min_rows = std::max<int64_t>(8, tables.vertical.taps);
  std::atomic<bool> failed{false};
  ParallelFor(height, min_rows, [&](int64_t begin, int64_t end) {
    BandTarget target;
    target.pixels = RowAt(out.get(), static_cast<int32_t>(begin));
    target.stride = out->stride;
    target.format = BandPixels::kNative;
    if (!RenderRows(tables, source, 0, static_cast<int32_t>(begin), width,
                    static_cast<int32_t>(end - begin), target))
      failed.store(true, std::memory_order_relaxed);
  });
  if (failed.load()) return fail("Cannot allocate memory");
  out.MoveTo(result);
  return 1;
}

}  // namespace glanc
