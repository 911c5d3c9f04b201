// TIFF through libtiff, first page only: bilevel, gray, palette and gray or palette with
// alpha are read strip by strip (or tile by tile) into 1-, 4- or 8-bit pictures; CIE L*a*b*
// is converted here; RGB, CMYK, YCbCr and the LogLuv kinds go through the library's RGBA
// reader into 24-bit pictures. The orientation tag is applied at the end for both.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <tiffio.h>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// The most the library may allocate at once for its own buffers (raw strips, tables).
constexpr tmsize_t kLibraryAllocation = tmsize_t(1) << 30;

// --- the client procedures over the codec's byte source ---

CodecIo* IoOf(thandle_t handle) {
  return static_cast<CodecIo*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  if (size <= 0) return 0;
  CodecIo* io = IoOf(handle);
  size_t got = 0;
  if (!io->Read(io, buffer, static_cast<size_t>(size), &got)) return 0;
  return static_cast<tmsize_t>(got);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
  return -1;  // read only
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  CodecIo* io = IoOf(handle);
  const int origin = whence == SEEK_SET ? kSeekSet : whence == SEEK_CUR ? kSeekCur : kSeekEnd;
  // Offsets relative to the current position or the end come as two's complement values.
  const int64_t signed_offset = static_cast<int64_t>(offset);
  if (origin == kSeekSet && signed_offset < 0) return static_cast<toff_t>(-1);
  if (!io->Seek(io, signed_offset, origin)) return static_cast<toff_t>(-1);
  const int64_t at = io->Tell(io);
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

int CloseProc(thandle_t) {
  return 0;  // the owner closes the source
}

// The real size lets the library check strip and tile sizes against the file.
toff_t SizeProc(thandle_t handle) {
  CodecIo* io = IoOf(handle);
  const int64_t here = io->Tell(io);
  if (here < 0 || !io->Seek(io, 0, kSeekEnd)) return 0;
  const int64_t size = io->Tell(io);
  io->Seek(io, here, kSeekSet);
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

// The library reads uncompressed tiles of the RGBA path correctly only from a mapped file
// (through reads it takes their byte counts for short), so the source is given as a block.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  const void* data = nullptr;
  uint64_t bytes = 0;
  if (!MapSource(IoOf(handle), &data, &bytes)) return 0;
  *base = const_cast<void*>(data);
  *size = static_cast<toff_t>(bytes);
  return 1;
}
void UnmapProc(thandle_t handle, void* base, toff_t size) {
  UnmapSource(IoOf(handle), base, static_cast<uint64_t>(size));
}

// The library's complaints are not shown: a failed read is reported by our own message.
int SilentHandler(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

void SilenceLibrary() {
  // Process-wide handlers also catch the messages of code paths that know no handle.
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

TIFF* OpenHandle(thandle_t handle, TIFFReadWriteProc read, TIFFSeekProc seek, TIFFSizeProc size) {
  SilenceLibrary();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, SilentHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, SilentHandler, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kLibraryAllocation);
  TIFF* tif = TIFFClientOpenExt("TIFF IMAGE", "r", handle, read, WriteProc, seek, CloseProc, size,
                                MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

TIFF* OpenClient(CodecIo* io) {
  return OpenHandle(io, ReadProc, SeekProc, SizeProc);
}

// Handles of their own over the one byte source, for threads that decode strips side by
// side: each keeps its position, and the reads take turns at the source.
struct SharedSource {
  CodecIo* io;
  int64_t size;
  std::mutex lock;
};

struct Cursor {
  SharedSource* shared;
  int64_t position = 0;
};

tmsize_t CursorRead(thandle_t handle, void* buffer, tmsize_t size) {
  if (size <= 0) return 0;
  Cursor* c = static_cast<Cursor*>(handle);
  const std::lock_guard<std::mutex> turn(c->shared->lock);
  CodecIo* io = c->shared->io;
  size_t got = 0;
  if (!io->Seek(io, c->position, kSeekSet) || !io->Read(io, buffer, size_t(size), &got)) return 0;
  c->position += int64_t(got);
  return static_cast<tmsize_t>(got);
}

toff_t CursorSeek(thandle_t handle, toff_t offset, int whence) {
  Cursor* c = static_cast<Cursor*>(handle);
  // Offsets relative to the current position or the end come as two's complement values.
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? c->position : c->shared->size;
  const int64_t at = base + static_cast<int64_t>(offset);
  if (at < 0) return static_cast<toff_t>(-1);
  c->position = at;
  return static_cast<toff_t>(at);
}

toff_t CursorSize(thandle_t handle) {
  return static_cast<toff_t>(static_cast<Cursor*>(handle)->shared->size);
}

bool HasSignature(CodecIo* io) {
  uint8_t b[4];
  size_t got = 0;
  if (!io->Read(io, b, 4, &got) || got != 4 || !io->Seek(io, 0, kSeekSet)) return false;
  const bool little = b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0;
  const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43);
  return little || big;
}

// --- fields ---

struct TiffFields {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t samples = 1;
  uint16_t bits = 1;
  uint32_t rows_per_strip = 0;
  uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  uint16_t planar = PLANARCONFIG_CONTIG;
  bool tiled = false;
};

// Truncated as stored; centimetres are converted (and rounded, so 118.11 gives 300).
int32_t ResolutionDpi(float value, uint16_t unit) {
  double dpi = unit == RESUNIT_CENTIMETER ? std::floor(double(value) * 2.54 + 0.5) : double(value);
  if (!(dpi >= 0)) return 0;  // also NaN
  return dpi > INT32_MAX ? INT32_MAX : static_cast<int32_t>(dpi);
}

void ReadFields(TIFF* tif, PictureInfo* info, TiffFields* f) {
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &f->compression);
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f->width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f->height);
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &f->samples);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &f->bits);
  if (!TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &f->rows_per_strip)) f->rows_per_strip = f->height;
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &f->photometric);
  TIFFGetField(tif, TIFFTAG_ORIENTATION, &f->orientation);
  TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &f->planar);
  if (f->rows_per_strip > f->height || f->rows_per_strip == 0) f->rows_per_strip = f->height;
  f->tiled = TIFFIsTiled(tif) != 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  float x = 0, y = 0;
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x)) info->dpi_x = ResolutionDpi(x, unit);
  if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) info->dpi_y = ResolutionDpi(y, unit);
}

bool PlainBits(uint16_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// The layouts read band by band into a palette picture; CIE L*a*b* is converted here.
bool TakesStripPath(const TiffFields& f) {
  const bool contiguous = f.samples == 1 || f.planar == PLANARCONFIG_CONTIG;
  if (!contiguous || !PlainBits(f.bits)) return false;
  switch (f.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
      return f.samples == 1 || (f.samples == 2 && f.bits >= 8);
    case PHOTOMETRIC_CIELAB:
      return f.samples >= 3 && f.bits >= 8;
    case PHOTOMETRIC_RGB:
      // The library's RGBA reader takes 8 and 16 bits only; fewer are widened here. 8 bits
      // are read here too: straight into the picture's rows, without the RGBA reader's
      // whole-picture raster beside the picture. 16 bits stay with that reader.
      return f.samples >= 3 && f.bits <= 8;
    default:
      return false;
  }
}

// --- orientation ---

// The stored picture is shown as the tag says: the row and column order of the file.
int ApplyOrientation(Image* im, uint16_t orientation) {
  switch (orientation) {
    case ORIENTATION_TOPRIGHT:
      MirrorImage(im);
      return 1;
    case ORIENTATION_BOTRIGHT:
      FlipImage(im);
      MirrorImage(im);
      return 1;
    case ORIENTATION_BOTLEFT:
      FlipImage(im);
      return 1;
    case ORIENTATION_LEFTTOP:
      if (!RotateImage(im, false)) return 0;
      MirrorImage(im);
      return 1;
    case ORIENTATION_RIGHTTOP:
      return RotateImage(im, false);
    case ORIENTATION_RIGHTBOT:
      if (!RotateImage(im, true)) return 0;
      MirrorImage(im);
      return 1;
    case ORIENTATION_LEFTBOT:
      return RotateImage(im, true);
    default:
      return 1;
  }
}

// --- the RGBA path ---

// The RGBA reader multiplies unassociated alpha into the colours; the picture keeps straight
// colours beside its alpha plane (as the PNG reader and the strip path do), so such alpha
// is handed to the reader as if it were associated, which it passes through untouched.
void KeepStraightAlpha(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || !kinds) return;
  if (kinds[0] != EXTRASAMPLE_UNASSALPHA) return;
  uint16_t changed[16];
  if (count > 16) return;
  std::memcpy(changed, kinds, count * sizeof(uint16_t));
  changed[0] = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, changed);
}

int ReadRgba(TIFF* tif, PictureInfo* info, Image* im, const TiffFields& f) {
  char reason[1024];
  KeepStraightAlpha(tif);
  TIFFRGBAImage rgba;
  if (!TIFFRGBAImageOK(tif, reason) || !TIFFRGBAImageBegin(&rgba, tif, 1, reason))
    return Fail(info, "Unsupported TIFF format");
  // Asking for the file's own orientation makes the library keep the stored row and column
  // order (it cannot turn pictures); the tag is then applied like on the strip path.
  rgba.req_orientation = rgba.orientation;
  const bool alpha = rgba.alpha != 0;
  const size_t pixels = size_t(f.width) * size_t(f.height);  // checked by CreateImage
  std::unique_ptr<uint32_t, decltype(&std::free)> raster(
      static_cast<uint32_t*>(std::malloc(pixels * sizeof(uint32_t))), &std::free);
  if (!raster) {
    TIFFRGBAImageEnd(&rgba);
    return Fail(info, "Not enough memory");
  }
  const int ok = TIFFRGBAImageGet(&rgba, raster.get(), f.width, f.height);
  TIFFRGBAImageEnd(&rgba);
  if (!ok) return Fail(info, "Corrupted TIFF file!");
  if (alpha && !AllocAlpha(im, 0, 0)) return Fail(info, "Not enough memory");

  for (int32_t r = 0; r < im->height; r++) {
    const int32_t y = im->height - 1 - r;  // raster row 0 is the file's first row
    const uint32_t* src = raster.get() + size_t(r) * f.width;
    uint8_t* dst = RowAt(im, y);
    for (int32_t x = 0; x < im->width; x++, dst += 3) {
      const uint32_t v = src[x];
      dst[0] = static_cast<uint8_t>(TIFFGetB(v));
      dst[1] = static_cast<uint8_t>(TIFFGetG(v));
      dst[2] = static_cast<uint8_t>(TIFFGetR(v));
    }
    if (alpha) {
      uint8_t* a = im->alpha + int64_t(y) * im->width;
      for (int32_t x = 0; x < im->width; x++) a[x] = static_cast<uint8_t>(TIFFGetA(src[x]));
    }
  }
  return 1;
}

// --- the strip path ---

void FillColourTable(TIFF* tif, Image* im, const TiffFields& f) {
  if (f.photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return;
    // The map has 2^bits entries; a picture holds at most 256.
    int count = f.bits >= 8 ? 256 : 1 << f.bits;
    SetColourCount(im, count);
    count = im->colours;
    // 16-bit entries keep their high byte, as the library's own RGBA reader takes them;
    // a map whose entries all fit in 8 bits (some writers' habit) is taken as it is.
    bool wide = false;
    for (int i = 0; i < count; i++) wide |= red[i] > 255 || green[i] > 255 || blue[i] > 255;
    const int shift = wide ? 8 : 0;
    for (int i = 0; i < count; i++) {
      uint8_t* e = im->palette + 4 * i;
      e[0] = static_cast<uint8_t>(blue[i] >> shift);
      e[1] = static_cast<uint8_t>(green[i] >> shift);
      e[2] = static_cast<uint8_t>(red[i] >> shift);
    }
    return;
  }
  const bool inverted = f.photometric == PHOTOMETRIC_MINISWHITE;
  if (f.bits == 2) SetColourCount(im, 4);  // 2-bit samples are widened to 4-bit pixels
  const int count = im->colours;
  const int step = 255 / (count - 1);
  for (int i = 0; i < count; i++) {
    const int v = inverted ? 255 - step * i : step * i;
    std::memset(im->palette + 4 * i, v, 3);
  }
  im->gray = inverted ? 0 : 1;
}

uint8_t Channel(double linear) {
  double c = linear > 0.00304 ? 1.055 * std::pow(linear, 0.41667) - 0.055 : 12.92 * linear;
  // Rounded: truncating would leave the white point of L = 100 at 254.
  double v = std::floor(c * 255.0 + 0.5);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The inverse of the CIE lightness function, with its straight part near black (without it
// L = 0 would come out as a dark gray).
double InverseLabF(double f) {
  return f > 6.0 / 29.0 ? f * f * f : (f - 16.0 / 116.0) * 3.0 * (6.0 / 29.0) * (6.0 / 29.0);
}

// One CIE L*a*b* pixel (L 0-255, a and b signed) to blue, green, red through D65 XYZ and sRGB.
void LabToBgr(uint8_t l, int8_t a, int8_t b, uint8_t* out) {
  const double fy = (l * 100.0 / 255.0 + 16.0) / 116.0;
  const double fx = fy + a / 500.0;
  const double fz = fy - b / 200.0;
  const double y = InverseLabF(fy);
  const double x = 0.95047 * InverseLabF(fx);
  const double z = 1.0883 * InverseLabF(fz);
  out[2] = Channel(3.240479 * x - 1.53715 * y - 0.498535 * z);
  out[1] = Channel(-0.969256 * x + 1.875992 * y + 0.041556 * z);
  out[0] = Channel(0.055648 * x - 0.204043 * y + 1.057311 * z);
}

// 16-bit samples (in host order, as the library delivers them) keep their high byte, in
// place: sample i moves from bytes 2i, 2i+1 to byte i.
void ReduceSixteenBit(uint8_t* row, size_t samples) {
  for (size_t i = 0; i < samples; i++) {
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);
    row[i] = static_cast<uint8_t>(v >> 8);
  }
}

// 2-bit rows become 4-bit ones in place, from the right: output byte i comes from byte i / 2.
void WidenTwoBitRow(uint8_t* row, int32_t width) {
  for (int32_t i = (width + 1) / 2 - 1; i >= 0; i--) {
    const uint8_t pair = static_cast<uint8_t>((row[i / 2] >> ((i & 1) ? 0 : 4)) & 0x0F);
    row[i] = static_cast<uint8_t>(((pair >> 2) << 4) | (pair & 0x03));
  }
}

// One file row (top-down index r) of the band into the picture.
void PutRow(Image* im, const TiffFields& f, uint8_t* src, size_t file_row_bytes, int32_t r) {
  const int32_t y = im->height - 1 - r;
  uint8_t* dst = RowAt(im, y);
  const int32_t w = im->width;
  if (f.bits == 16) ReduceSixteenBit(src, size_t(w) * f.samples);
  if (f.samples == 1) {
    const size_t bytes = f.bits == 16 ? size_t(w) : file_row_bytes;
    std::memcpy(dst, src, bytes);
    if (f.bits == 2) WidenTwoBitRow(dst, w);
    return;
  }
  // The plane of a picture read before may still be allocated: in use only when has_alpha.
  uint8_t* alpha = im->has_alpha && im->alpha ? im->alpha + int64_t(y) * w : nullptr;
  if (f.samples == 2) {
    for (int32_t x = 0; x < w; x++) {
      dst[x] = src[2 * x];
      if (alpha) alpha[x] = src[2 * x + 1];
    }
    return;
  }
  if (f.photometric == PHOTOMETRIC_RGB && f.bits == 8) {
    // As the RGBA reader takes them: the first extra sample is the alpha, as it stands.
    const size_t step = f.samples;
    if (alpha) {
      for (int32_t x = 0; x < w; x++, src += step, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        alpha[x] = src[3];
      }
    } else {
      for (int32_t x = 0; x < w; x++, src += step, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    }
    return;
  }
  if (f.photometric == PHOTOMETRIC_RGB) {
    // Samples of 1, 2 or 4 bits, packed from the high bit: spread over 0-255.
    const unsigned top = (1u << f.bits) - 1, scale = 255 / top;
    size_t bit = 0;
    auto next = [&]() {
      const unsigned v = (unsigned(src[bit >> 3]) >> (8 - f.bits - (bit & 7))) & top;
      bit += f.bits;
      return static_cast<uint8_t>(v * scale);
    };
    for (int32_t x = 0; x < w; x++, dst += 3) {
      dst[2] = next();
      dst[1] = next();
      dst[0] = next();
      for (int k = 3; k < f.samples; k++) {
        const uint8_t extra = next();
        if (k == 3 && alpha) alpha[x] = extra;
      }
    }
    return;
  }
  const uint8_t* p = src;
  for (int32_t x = 0; x < w; x++, p += f.samples, dst += 3) {
    LabToBgr(p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]), dst);
    if (alpha) alpha[x] = p[3];
  }
}

struct Bands {
  uint8_t* band = nullptr;  // rows of one strip or one row of tiles, file_row_bytes apart
  uint8_t* tile = nullptr;
  size_t file_row_bytes = 0;
  uint32_t band_rows = 0;
};

class RowProgress {
 public:
  RowProgress(CodecIo* io, uint32_t total) : io_(io), total_(total) {}
  void Reached(uint32_t rows) {
    if (total_ <= 200) return;
    const int percent = static_cast<int>(uint64_t(rows) * 100 / total_);
    if (percent > last_) {
      last_ = percent;
      io_->Progress(io_, percent);
    }
  }

 private:
  CodecIo* io_;
  uint32_t total_;
  int last_ = 0;
};

int ReadStrips(TIFF* tif, CodecIo* io, PictureInfo* info, Image* im, const TiffFields& f,
               const Bands& b) {
  RowProgress progress(io, f.height);
  for (uint32_t row = 0; row < f.height; row += f.rows_per_strip) {
    if (AbortRequested(info)) return 0;
    const uint32_t rows = f.height - row < f.rows_per_strip ? f.height - row : f.rows_per_strip;
    const tmsize_t want = static_cast<tmsize_t>(size_t(rows) * b.file_row_bytes);
    const tstrip_t strip = TIFFComputeStrip(tif, row, 0);
    const tmsize_t got = TIFFReadEncodedStrip(tif, strip, b.band, want);
    if (got < 0) return Fail(info, "Corrupted TIFF file!");
    if (got < want) std::memset(b.band + got, 0, size_t(want - got));  // a short strip
    for (uint32_t i = 0; i < rows; i++)
      PutRow(im, f, b.band + size_t(i) * b.file_row_bytes, b.file_row_bytes, int32_t(row + i));
    progress.Reached(row + rows);
  }
  return 1;
}

// Strips decoded on several threads, each through a handle of its own, into rows of the
// picture that no other thread writes: the same bytes as one thread's. Each thread's buffers
// (a band and the library's raw strip) are kept within an eighth of the picture's size.
// 0 with nothing read when the handles cannot be had: the caller reads on one thread then.
int ReadStripsTogether(CodecIo* io, PictureInfo* info, Image* im, const TiffFields& f,
                       const Bands& b, bool* failed) {
  *failed = false;
  const uint32_t strips = (f.height + f.rows_per_strip - 1) / f.rows_per_strip;
  const uint64_t band_bytes = uint64_t(f.rows_per_strip) * b.file_row_bytes;
  const uint64_t picture_bytes = uint64_t(im->stride) * uint64_t(im->height);
  const uint64_t by_memory = picture_bytes / 8 / (2 * band_bytes + 65536);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const uint64_t threads =
      std::min<uint64_t>({uint64_t(cores), uint64_t(strips / 2), by_memory, uint64_t(16)});
  if (threads < 2) return 0;

  SharedSource source{io, 0, {}};
  source.size = static_cast<int64_t>(SizeProc(io));
  if (source.size <= 0) return 0;
  struct Worker {
    Cursor cursor;
    TIFF* tif = nullptr;
    uint8_t* band = nullptr;
    ~Worker() {
      if (tif) TIFFClose(tif);
      std::free(band);
    }
  };
  std::vector<std::unique_ptr<Worker>> workers;
  for (uint64_t k = 0; k < threads; k++) {
    auto w = std::make_unique<Worker>();
    w->cursor.shared = &source;
    w->tif = OpenHandle(&w->cursor, CursorRead, CursorSeek, CursorSize);
    w->band = static_cast<uint8_t*>(std::malloc(size_t(band_bytes)));
    if (!w->tif || !w->band || !TIFFSetDirectory(w->tif, 0)) break;
    workers.push_back(std::move(w));
  }
  if (workers.size() < 2) return 0;

  std::atomic<uint32_t> next{0}, rows_done{0};
  std::atomic<bool> broken{false}, stopped{false};
  auto work = [&](Worker& w, bool reports) {
    RowProgress progress(io, f.height);
    for (uint32_t strip; !broken.load() && (strip = next.fetch_add(1)) < strips;) {
      if (AbortRequested(info)) {
        stopped.store(true);
        return;
      }
      const uint32_t row = strip * f.rows_per_strip;
      const uint32_t rows = std::min(f.rows_per_strip, f.height - row);
      const tmsize_t want = static_cast<tmsize_t>(size_t(rows) * b.file_row_bytes);
      const tmsize_t got =
          TIFFReadEncodedStrip(w.tif, TIFFComputeStrip(w.tif, row, 0), w.band, want);
      if (got < 0) {
        broken.store(true);
        return;
      }
      if (got < want) std::memset(w.band + got, 0, size_t(want - got));  // a short strip
      for (uint32_t i = 0; i < rows; i++)
        PutRow(im, f, w.band + size_t(i) * b.file_row_bytes, b.file_row_bytes, int32_t(row + i));
      const uint32_t done = rows_done.fetch_add(rows) + rows;
      if (reports) progress.Reached(done);  // the caller's thread alone reports
    }
  };
  std::vector<std::thread> helpers;
  for (size_t k = 1; k < workers.size(); k++) {
    try {
      helpers.emplace_back(work, std::ref(*workers[k]), false);
    } catch (const std::system_error&) {
      break;  // the threads there are share the strips
    }
  }
  work(*workers[0], true);
  for (std::thread& t : helpers) t.join();
  if (!stopped.load() && !broken.load()) return 1;
  *failed = true;
  return broken.load() ? Fail(info, "Corrupted TIFF file!") : 0;
}

int ReadTiles(TIFF* tif, CodecIo* io, PictureInfo* info, Image* im, const TiffFields& f,
              const Bands& b, uint32_t tile_width, uint32_t tile_height) {
  const size_t tile_row_bytes = static_cast<size_t>(TIFFTileRowSize(tif));
  const tmsize_t tile_size = TIFFTileSize(tif);
  RowProgress progress(io, f.height);
  for (uint32_t row = 0; row < f.height; row += tile_height) {
    if (AbortRequested(info)) return 0;
    const uint32_t rows = f.height - row < tile_height ? f.height - row : tile_height;
    for (uint32_t col = 0; col < f.width; col += tile_width) {
      const ttile_t tile = TIFFComputeTile(tif, col, row, 0, 0);
      const tmsize_t got = TIFFReadEncodedTile(tif, tile, b.tile, tile_size);
      if (got < 0) return Fail(info, "Corrupted tiled TIFF file!");
      if (got < tile_size) std::memset(b.tile + got, 0, size_t(tile_size - got));
      // Every tile starts on a byte: checked with the tile width.
      const size_t offset = size_t(col) * f.bits * f.samples / 8;
      const size_t take =
          b.file_row_bytes - offset < tile_row_bytes ? b.file_row_bytes - offset : tile_row_bytes;
      for (uint32_t i = 0; i < rows; i++)
        std::memcpy(b.band + size_t(i) * b.file_row_bytes + offset,
                    b.tile + size_t(i) * tile_row_bytes, take);
    }
    for (uint32_t i = 0; i < rows; i++)
      PutRow(im, f, b.band + size_t(i) * b.file_row_bytes, b.file_row_bytes, int32_t(row + i));
    progress.Reached(row + rows);
  }
  return 1;
}

int ReadBands(TIFF* tif, CodecIo* io, PictureInfo* info, Image* im, const TiffFields& f) {
  const bool colour = f.photometric == PHOTOMETRIC_CIELAB || f.photometric == PHOTOMETRIC_RGB;
  if ((colour && f.samples >= 4) || f.samples == 2) {
    if (!AllocAlpha(im, 0, 0)) return Fail(info, "Not enough memory");
  }
  if (!colour) FillColourTable(tif, im, f);

  Bands b;
  // Sized for what each read asks: whole rows of every sample at the file's depth. Width,
  // samples and bits are each below 2^16 and the width below 2^28 pixels: no overflow.
  b.file_row_bytes = (uint64_t(f.width) * f.samples * f.bits + 7) / 8;
  uint32_t tile_width = 0, tile_height = 0;
  if (f.tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_width);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_height);
    const tmsize_t tile_size = TIFFTileSize(tif);
    const tmsize_t tile_row = TIFFTileRowSize(tif);
    if (tile_width == 0 || tile_height == 0 || tile_size <= 0 || tile_row <= 0 ||
        uint64_t(tile_width) * f.bits * f.samples % 8 != 0 || uint64_t(tile_size) > kMaxBlockBytes)
      return Fail(info, "Corrupted tiled TIFF file!");
    b.band_rows = tile_height;
    b.tile = static_cast<uint8_t*>(std::malloc(size_t(tile_size)));
    io->private_words[2] = b.tile;
    if (!b.tile) return Fail(info, "Not enough memory");
  } else {
    b.band_rows = f.rows_per_strip;
  }
  const uint64_t band_bytes = uint64_t(b.band_rows) * b.file_row_bytes;
  if (band_bytes == 0 || band_bytes > kMaxBlockBytes) return Fail(info, "Corrupted TIFF file!");
  b.band = static_cast<uint8_t*>(std::malloc(size_t(band_bytes)));
  io->private_words[1] = b.band;
  if (!b.band) return Fail(info, "Not enough memory");

  if (f.tiled) return ReadTiles(tif, io, info, im, f, b, tile_width, tile_height);
  bool failed = false;
  if (ReadStripsTogether(io, info, im, f, b, &failed)) return 1;
  if (failed) return 0;
  return ReadStrips(tif, io, info, im, f, b);
}

int32_t StripDepth(const TiffFields& f) {
  if (f.photometric == PHOTOMETRIC_CIELAB || f.photometric == PHOTOMETRIC_RGB) return 24;
  if (f.samples == 1 && f.bits == 1) return 1;
  if (f.samples == 1 && (f.bits == 2 || f.bits == 4)) return 4;
  return 8;
}

int TiffLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  if (!HasSignature(io)) return 0;
  TIFF* tif = OpenClient(io);
  if (!tif) return 0;
  io->private_words[0] = tif;
  // The header and the first directory were read: the file is ours from here on.
  info->recognized = 1;
  // libtiff caps the directories it counts far below INT32_MAX; the cap here only keeps the
  // count within the field.
  info->page_count = int32_t(std::min<tdir_t>(TIFFNumberOfDirectories(tif), INT32_MAX));
  if (info->page_count < 1) info->page_count = 1;
  if (!TIFFSetDirectory(tif, 0)) return Fail(info, "Corrupted TIFF file!");

  TiffFields f;
  ReadFields(tif, info, &f);
  const bool strips = TakesStripPath(f);
  const int32_t depth = strips ? StripDepth(f) : 24;
  info->width = static_cast<int32_t>(f.width);
  info->height = static_cast<int32_t>(f.height);
  info->file_bpp = depth;
  if (identify_only) return 1;
  if (f.width == 0 || f.height == 0) return Fail(info, "Corrupted TIFF file!");
  if (f.width > INT32_MAX || f.height > INT32_MAX) return Fail(info, "Cannot create bitmap!");

  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(f.width), int32_t(f.height), depth))
    return Fail(info, "Cannot create bitmap!");
  const int ok = strips ? ReadBands(tif, io, info, im, f) : ReadRgba(tif, info, im, f);
  if (!ok) return 0;
  if (!ApplyOrientation(im, f.orientation)) return Fail(info, "Not enough memory");
  return 1;
}

void TiffAfterLoad(CodecIo* io) {
  if (io->private_words[0]) TIFFClose(static_cast<TIFF*>(io->private_words[0]));
  std::free(io->private_words[1]);
  std::free(io->private_words[2]);
  ClearPrivateWords(io);
}

}  // namespace

extern const CodecEntry kTiffDecoder = {
    .Load = TiffLoad,
    .AfterLoad = TiffAfterLoad,  // closes the library handle, frees the band and tile buffers
    .extensions = "*.tif",
    .short_name = "TIF",
    .description = "TIFF",
};

}  // namespace glanc
