// Windows metafiles: placeable WMF and EMF pictures, played by our own record player onto a
// black 24-bit picture of their natural size at 96 dpi, at most 8192 pixels on the longer side
// (thumbnails directly at their size).
// There is no metafile writer.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/dib_import.h"
#include "image/image.h"
#include "image/metafile/metafile_player.h"
#include "image/owned_image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// Enough for the placeable and WMF headers or the EMF header record.
constexpr size_t kProbeSize = 108;
// Cairo's pictures hold at most this many pixels a side.
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxThumbnailSide = 4000;
// A vector picture has no natural pixel size worth more than this on its longer side: a
// larger stated size is scaled down to it, keeping the aspect.
constexpr int64_t kMaxNaturalSide = 8192;

// Bitmaps inside the records, read as the clipboard's packed DIBs are.
bool DecodeDib(const uint8_t* dib, size_t size, MetafileBitmap* out) {
  OwnedImage im;
  std::string message;
  if (!ImageFromPackedDib(im.get(), dib, size, &message)) return false;
  out->width = im->width;
  out->height = im->height;
  out->pixels.resize(size_t(im->width) * size_t(im->height));
  for (int32_t y = 0; y < im->height; y++) {
    uint32_t* row = out->pixels.data() + size_t(y) * size_t(im->width);
    for (int32_t x = 0; x < im->width; x++)
      row[x] = GetPixel(im.get(), x, im->height - 1 - y) & 0xFFFFFF;
  }
  return true;
}

// The played rows arrive top first; the picture's rows are bottom-up.
void TakeRow(void* context, int32_t y, const uint32_t* pixels) {
  Image* im = static_cast<Image*>(context);
  uint8_t* row = RowAt(im, im->height - 1 - y);
  const int32_t width = im->width;
  for (int32_t x = 0; x < width; x++, row += 3) {
    const uint32_t p = pixels[x];
    row[0] = uint8_t(p);
    row[1] = uint8_t(p >> 8);
    row[2] = uint8_t(p >> 16);
  }
}

int64_t SourceSize(CodecIo* io) {
  if (!io->Seek || !io->Tell || !io->Seek(io, 0, kSeekEnd)) return -1;
  const int64_t size = io->Tell(io);
  if (!io->Seek(io, 0, kSeekSet)) return -1;
  return size;
}

// A thumbnail is drawn at the wanted size, kept within 4000 pixels a side.
void ThumbnailSize(int64_t wanted_width, int64_t wanted_height, int64_t* width, int64_t* height) {
  if (wanted_width <= 0 || wanted_height <= 0) return;  // nothing asked: the natural size
  if (wanted_width > kMaxThumbnailSide && wanted_height < wanted_width) {
    wanted_height = wanted_height * kMaxThumbnailSide / wanted_width;
    wanted_width = kMaxThumbnailSide;
  }
  if (wanted_height > kMaxThumbnailSide) {
    wanted_width = wanted_width * kMaxThumbnailSide / wanted_height;
    wanted_height = kMaxThumbnailSide;
  }
  *width = std::max<int64_t>(1, wanted_width);
  *height = std::max<int64_t>(1, wanted_height);
}

int MetafileLoad(CodecIo* io, PictureInfo* info, int reduced, int wanted_width, int wanted_height,
                 int identify_only) {
  const int64_t file_size = SourceSize(io);
  if (file_size < int64_t(kPlaceableHeaderSize + kWmfHeaderSize)) return 0;
  // A small metafile may be shorter than the probe: the headers decide, not the length.
  StreamReader r(io);
  uint8_t head[kProbeSize] = {};
  const size_t got = r.read_n(head, std::min<size_t>(kProbeSize, size_t(file_size)));
  PlaceableHeader placeable;
  EmfHeader emf;
  const bool wmf = ReadPlaceableHeader(head, got, &placeable);
  if (!wmf && !ReadEmfHeader(head, got, &emf)) return 0;
  info->recognized = 1;

  // What to read is capped by what the file holds.
  int64_t width = 0, height = 0;
  uint64_t offset = 0, length = 0;
  if (wmf) {
    WmfHeader header;
    if (!ReadWmfHeader(head + kPlaceableHeaderSize, got - kPlaceableHeaderSize, &header))
      return Fail(info, "Corrupt WMF header");
    length = uint64_t(header.size_words) * 2;
    if (length < kWmfHeaderSize) return Fail(info, "Corrupt WMF header");
    if (length > uint64_t(file_size) - kPlaceableHeaderSize) return Fail(info, "Truncated WMF");
    offset = kPlaceableHeaderSize;
    width = (int64_t(placeable.right) - placeable.left) * kMetafileDpi / placeable.units_per_inch;
    height = (int64_t(placeable.bottom) - placeable.top) * kMetafileDpi / placeable.units_per_inch;
  } else {
    if (emf.header_bytes < kEmfMinHeaderSize || emf.bytes < emf.header_bytes)
      return Fail(info, "Corrupt EMF header");
    if (emf.bytes > uint64_t(file_size)) return Fail(info, "Truncated EMF");
    length = emf.bytes;
    width = int64_t(emf.bounds[2]) - emf.bounds[0];
    height = int64_t(emf.bounds[3]) - emf.bounds[1];
  }
  if (width <= 0 || height <= 0) return Fail(info, "Empty WMF");
  if (width > INT32_MAX || height > INT32_MAX) return 0;
  if (width > kMaxNaturalSide || height > kMaxNaturalSide) {
    const int64_t longer = std::max(width, height);
    width = std::max<int64_t>(1, width * kMaxNaturalSide / longer);
    height = std::max<int64_t>(1, height * kMaxNaturalSide / longer);
  }
  info->width = int32_t(width);
  info->height = int32_t(height);
  info->file_bpp = 24;
  if (identify_only) return 1;
  if (AbortRequested(info)) return 0;

  if (reduced) ThumbnailSize(wanted_width, wanted_height, &width, &height);
  // Larger pictures cannot be made: the loader reports "Cannot create bitmap!".
  if (width > kMaxSide || height > kMaxSide || uint64_t(width) * uint64_t(height) > PixelCap() ||
      length > kMaxBlockBytes)
    return 0;

  std::vector<uint8_t> data;
  try {
    data.resize(size_t(length));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!r.seek(int64_t(offset)) || r.read_n(data.data(), data.size()) < data.size())
    return Fail(info, wmf ? "Truncated WMF" : "Truncated EMF");

  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(width), int32_t(height), 24)) return 0;
  MetafileJob job;
  job.data = data.data();
  job.size = data.size();
  job.enhanced = !wmf;
  job.placeable = placeable;
  job.width = im->width;
  job.height = im->height;
  job.decode_dib = DecodeDib;
  job.abort = &info->abort;
  job.take_row = TakeRow;
  job.context = im;
  std::string message;
  if (PlayMetafile(job, &message)) return 1;
  return message.empty() ? 0 : Fail(info, message);
}

}  // namespace

extern const CodecEntry kWmfDecoder = {
    .Load = MetafileLoad,  // the metafile's bytes and the canvas live in the call: no AfterLoad
    .extensions = "*.wmf;*.emf",
    .short_name = "WMF",
    .description = "Windows Meta File",
};

}  // namespace glanc
