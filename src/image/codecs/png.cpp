// PNG through libpng: reads every colour type and depth (interlaced too), composites
// transparency against the file's background colour or gray, keeps an alpha plane for RGBA
// and 16-bit gray with alpha; writes palette pictures (1, 4 or 8 bits, with tRNS) or 8-bit
// RGB at a chosen compression level and filter set.
//
// libpng reports errors through a routine that must not return: ours long-jumps back to the
// entry point of the load or save. The functions the jump can pass over (the decode and
// encode bodies, the read and write callbacks) hold only plain values; the library objects
// and buffers hang off the codec context's private words and are freed there.
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/pass_preview.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// Limits handed to the library for untrusted files. The picture caps of the Image still
// apply; these keep the library's own allocations (rows, ancillary chunks) in bounds.
constexpr png_uint_32 kMaxDimension = 1u << 24;
constexpr png_uint_32 kMaxCachedChunks = 1000;
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

constexpr int kDefaultLevel = 6;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The option strings are decimal numbers; an empty one means the option page's default.
int SettingNumber(const char* field, int fallback) {
  if (field[0] == '\0') return fallback;
  return std::atoi(field);
}

[[noreturn]] void ErrorFn(png_structp png, png_const_charp text) {
  auto* info = static_cast<PictureInfo*>(png_get_error_ptr(png));
  SetMessage(info, text ? text : "PNG error");
  png_longjmp(png, 1);
}

void WarningFn(png_structp, png_const_charp) {}  // warnings are dropped

// The chunks of a length the file states that we never read. The library allocates a
// text, profile or palette chunk whole before reading it, and its length check above is only
// a warning on reading: a 100-byte file stating a 1.6 GB text made it allocate that much.
// Passed over as unknown chunks, they are read through in small pieces and dropped.
constexpr png_byte kChunksNotRead[] = "eXIf\0iCCP\0iTXt\0pCAL\0sCAL\0sPLT\0tEXt\0zTXt";

void ApplyLimits(png_structp png) {
  png_set_user_limits(png, kMaxDimension, kMaxDimension);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kChunksNotRead,
                              static_cast<int>(sizeof kChunksNotRead / 5));
}

// --- reading ---

void ReadData(png_structp png, png_bytep data, size_t length) {
  auto* io = static_cast<CodecIo*>(png_get_io_ptr(png));
  size_t got = 0;
  if (!io->Read(io, data, length, &got) || got != length) png_error(png, "Read Error");
}

void ProgressAt(CodecIo* io, uint64_t done, uint64_t total, int* last) {
  if (total <= 200) return;
  int percent = static_cast<int>(done * 100 / total);
  if (percent > *last) {
    *last = percent;
    io->Progress(io, percent);
  }
}

int32_t DpiOf(png_uint_32 value, int unit) {
  if (unit == PNG_RESOLUTION_METER) return static_cast<int32_t>(value * 0.0254 + 0.5);
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

// 2-bit rows become 4-bit ones in place, from the right so no byte is read after it was
// written: output byte i comes from input byte i / 2.
void UnpackTwoBitRow(uint8_t* row, int32_t width) {
  for (int32_t i = (width + 1) / 2 - 1; i >= 0; i--) {
    const uint8_t in = row[i / 2];
    const int shift = (i & 1) ? 0 : 4;  // pixels 2i and 2i+1 sit in one nibble of in
    const uint8_t pair = static_cast<uint8_t>((in >> shift) & 0x0F);
    row[i] = static_cast<uint8_t>(((pair >> 2) << 4) | (pair & 0x03));
  }
}

// The colour table of a palette or low-depth gray picture, and the palette's transparency.
void FillColourTable(png_structp png, png_infop pinfo, Image* im, int bit_depth) {
  png_colorp plte = nullptr;
  int count = 0;
  if (png_get_PLTE(png, pinfo, &plte, &count) && count > 0) {
    if (count > im->colours) count = im->colours;
    for (int i = 0; i < count; i++) {
      im->palette[4 * i] = plte[i].blue;
      im->palette[4 * i + 1] = plte[i].green;
      im->palette[4 * i + 2] = plte[i].red;
    }
    SetColourCount(im, count);
  } else if (bit_depth == 2) {
    SetColourCount(im, 4);
    for (int i = 0; i < 4; i++) std::memset(im->palette + 4 * i, i * 85, 3);
  } else {
    MakeGrayPalette(im);  // nothing for a 24-bit picture
  }

  png_bytep alpha = nullptr;
  int alpha_count = 0;
  png_color_16p trans_colour = nullptr;
  if (png_get_color_type(png, pinfo) != PNG_COLOR_TYPE_PALETTE ||
      !png_get_tRNS(png, pinfo, &alpha, &alpha_count, &trans_colour) || !alpha || alpha_count <= 0)
    return;
  if (alpha_count == 1 && alpha[0] == 0) {
    im->transparent = 0;
    return;
  }
  im->palette_alpha = 1;
  for (int i = 0; i < im->colours; i++) im->palette[4 * i + 3] = i < alpha_count ? alpha[i] : 255;
}

// The decode proper; the library may long-jump out of it (see the top of the file).
int DecodePng(png_structp png, png_infop pinfo, CodecIo* io, PictureInfo* info, int identify_only) {
  png_set_sig_bytes(png, 8);
  png_read_info(png, pinfo);
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, interlace = 0;
  png_get_IHDR(png, pinfo, &width, &height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);
  const int pixel_depth = bit_depth * png_get_channels(png, pinfo);
  const int32_t file_bpp = pixel_depth == 16 ? 8 : pixel_depth > 16 ? 24 : pixel_depth;
  info->width = static_cast<int32_t>(width);
  info->height = static_cast<int32_t>(height);
  info->file_bpp = file_bpp;

  const bool has_trns = png_get_valid(png, pinfo, PNG_INFO_tRNS) != 0;
  png_color_16p file_background = nullptr;
  const bool has_bkgd = png_get_bKGD(png, pinfo, &file_background) != 0 && file_background;
  if (pixel_depth != 32) {
    // Transparency is flattened onto the file's background colour, or onto light gray.
    if ((colour_type & PNG_COLOR_MASK_ALPHA) || has_trns) {
      if (has_bkgd) {
        png_set_background(png, file_background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
      } else {
        png_color_16 gray = {0, 192, 192, 192, 192};
        png_set_background(png, &gray, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
      }
    }
  }
  if (identify_only) return 1;
  if (bit_depth == 16) png_set_strip_16(png);

  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(width), int32_t(height), file_bpp))
    return Fail(info, "Cannot create bitmap!");
  if (pixel_depth == 32 && has_bkgd) {
    // Kept for the viewer to put behind the alpha plane: 8 bits per channel, blue first.
    const bool gray = !(colour_type & PNG_COLOR_MASK_COLOR);
    const int shift = bit_depth == 16 ? 8 : 0;
    const uint32_t red = uint32_t(gray ? file_background->gray : file_background->red) >> shift;
    const uint32_t green = uint32_t(gray ? file_background->gray : file_background->green) >> shift;
    const uint32_t blue = uint32_t(gray ? file_background->gray : file_background->blue) >> shift;
    im->background = (blue & 0xFF) | ((green & 0xFF) << 8) | ((red & 0xFF) << 16);
  }

  png_uint_32 res_x = 0, res_y = 0;
  int unit = PNG_RESOLUTION_UNKNOWN;
  png_get_pHYs(png, pinfo, &res_x, &res_y, &unit);
  info->dpi_x = DpiOf(res_x, unit);
  info->dpi_y = DpiOf(res_y, unit);
  // Read before the transformations start: the table keeps the file's colours, its alpha
  // goes with it.
  FillColourTable(png, pinfo, im, bit_depth);

  const bool with_alpha = colour_type == PNG_COLOR_TYPE_RGB_ALPHA ||
                          (colour_type == PNG_COLOR_TYPE_GRAY_ALPHA && pixel_depth == 32);
  if (with_alpha) {
    if (colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (!AllocAlpha(im, 0, 0)) return Fail(info, "Cannot create bitmap!");
  }
  if (colour_type & PNG_COLOR_MASK_COLOR) png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, pinfo);

  const size_t row_bytes = png_get_rowbytes(png, pinfo);
  if (!with_alpha && row_bytes > size_t(im->stride)) return Fail(info, "Unsupported PNG layout");
  if (with_alpha && row_bytes != size_t(width) * 4) return Fail(info, "Unsupported PNG layout");
  uint8_t* buffer = nullptr;
  if (with_alpha) {
    buffer = static_cast<uint8_t*>(std::malloc(row_bytes + 10));
    if (!buffer) return Fail(info, "Cannot create bitmap!");
    io->private_words[2] = buffer;
  }

  const int32_t w = im->width;
  const uint64_t total = uint64_t(passes) * height;
  uint64_t done = 0;
  int last_percent = 0;
  for (int pass = 0; pass < passes; pass++) {
    for (int32_t r = 0; r < im->height; r++, done++) {
      if (AbortRequested(info)) return 0;
      const int32_t y = im->height - 1 - r;
      uint8_t* row = RowAt(im, y);
      if (!with_alpha) {
        // Later passes add their pixels to what the row already holds.
        png_read_row(png, row, nullptr);
      } else {
        uint8_t* alpha = im->alpha + int64_t(y) * w;
        if (pass > 0) {
          for (int32_t x = 0; x < w; x++) {
            std::memcpy(buffer + 4 * x, row + 3 * x, 3);
            buffer[4 * x + 3] = alpha[x];
          }
        }
        png_read_row(png, buffer, nullptr);
        for (int32_t x = 0; x < w; x++) {
          std::memcpy(row + 3 * x, buffer + 4 * x, 3);
          alpha[x] = buffer[4 * x + 3];
        }
      }
      ProgressAt(io, done + 1, total, &last_percent);
    }
    // Passes 1, 3 and 5 of seven complete every 8th, 4th and 2nd pixel of every 8th, 4th and
    // 2nd row. Two-bit rows stay packed until the end: nothing to show before.
    if (passes == 7 && bit_depth != 2 && (pass == 0 || pass == 2 || pass == 4))
      ReportGrid(im, 8 >> (pass / 2), 8 >> (pass / 2));
  }
  if (bit_depth == 2)
    for (int32_t y = 0; y < im->height; y++) UnpackTwoBitRow(RowAt(im, y), w);
  png_read_end(png, nullptr);
  return 1;
}

int PngLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  uint8_t signature[8];
  size_t got = 0;
  if (!io->Read(io, signature, 8, &got) || got != 8) return 0;
  if (std::memcmp(signature, kSignature, 8) != 0) return 0;
  // Eight fixed bytes decide it: from here on a damaged file is reported as a damaged PNG.
  info->recognized = 1;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, info, ErrorFn, WarningFn);
  if (!png) return Fail(info, "Failed to create PNG structure");
  io->private_words[0] = png;
  png_infop pinfo = png_create_info_struct(png);
  if (!pinfo) return Fail(info, "Failed to initialize PNG info structure");
  io->private_words[1] = pinfo;
  ApplyLimits(png);
  png_set_read_fn(png, io, ReadData);
  if (setjmp(png_jmpbuf(png))) return 0;  // the message is in place; AfterLoad frees
  return DecodePng(png, pinfo, io, info, identify_only);
}

void PngAfterLoad(CodecIo* io) {
  auto png = static_cast<png_structp>(io->private_words[0]);
  auto pinfo = static_cast<png_infop>(io->private_words[1]);
  if (png) png_destroy_read_struct(&png, pinfo ? &pinfo : nullptr, nullptr);
  std::free(io->private_words[2]);
  ClearPrivateWords(io);
}

// --- writing ---

void WriteData(png_structp png, png_bytep data, size_t length) {
  auto* io = static_cast<CodecIo*>(png_get_io_ptr(png));
  if (!io->Write(io, data, length)) png_error(png, "Write Error");
}

void FlushData(png_structp) {}

// The written picture puts its transparent colour at index 0: entries 0 and t trade places,
// and so do the pixel values. A byte table does it for every depth at once.
void BuildSwapTable(int32_t bpp, int transparent, uint8_t table[256]) {
  auto swap = [transparent](unsigned v) -> unsigned {
    return v == 0 ? unsigned(transparent) : v == unsigned(transparent) ? 0 : v;
  };
  for (unsigned b = 0; b < 256; b++) {
    unsigned out = 0;
    if (bpp == 8) {
      out = swap(b);
    } else if (bpp == 4) {
      out = (swap(b >> 4) << 4) | swap(b & 0x0F);
    } else {
      for (int bit = 0; bit < 8; bit++) out |= swap((b >> bit) & 1) << bit;
    }
    table[b] = static_cast<uint8_t>(out);
  }
}

// The highest pixel value in use, for a table shorter than the depth allows.
unsigned HighestIndex(const Image* im) {
  unsigned highest = 0;
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++) {
      unsigned v = GetIndex(im, x, y);
      if (v > highest) highest = v;
    }
  return highest;
}

int FilterSet(const CodecIo* io, bool palette) {
  const char* manual = io->settings[1];
  if (manual[0] == '\0' || manual[0] == '0') return palette ? PNG_FILTER_NONE : PNG_FILTER_PAETH;
  int filters = ((SettingNumber(io->settings[2], 0) >> 1) & 15) * 16;
  return filters ? filters : PNG_FILTER_NONE;  // none ticked: no filtering
}

// The encode proper; the library may long-jump out of it (see the top of the file).
int EncodePng(png_structp png, png_infop pinfo, CodecIo* io, const Image* im) {
  png_set_write_fn(png, io, WriteData, FlushData);
  const bool palette = im->bpp <= 8 && im->colours > 0;
  const png_uint_32 width = static_cast<png_uint_32>(im->width);
  const png_uint_32 height = static_cast<png_uint_32>(im->height);
  png_set_IHDR(png, pinfo, width, height, palette ? im->bpp : 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

  int transparent = -1;
  uint8_t swap[256];
  if (palette) {
    const int limit = 1 << im->bpp;
    int count = im->colours < limit ? im->colours : limit;
    // Pixels beyond a shortened table would make the file invalid: pad it with black.
    if (count < limit) {
      int needed = static_cast<int>(HighestIndex(im)) + 1;
      if (needed > count) count = needed;
    }
    if (im->transparent >= 0 && im->transparent < count) transparent = im->transparent;
    if (transparent > 0) BuildSwapTable(im->bpp, transparent, swap);
    png_color plte[256];
    png_byte alpha[256];
    for (int i = 0; i < count; i++) {
      const int from = transparent < 0 ? i : i == 0 ? transparent : i == transparent ? 0 : i;
      const uint8_t* e = im->palette + 4 * from;
      const bool inside = from < im->colours;
      plte[i].red = inside ? e[2] : 0;
      plte[i].green = inside ? e[1] : 0;
      plte[i].blue = inside ? e[0] : 0;
      alpha[i] = inside ? e[3] : 255;
    }
    png_set_PLTE(png, pinfo, plte, count);
    if (im->palette_alpha) {
      png_set_tRNS(png, pinfo, alpha, count, nullptr);
    } else if (transparent >= 0) {
      png_byte clear = 0;
      png_set_tRNS(png, pinfo, &clear, 1, nullptr);
    }
  }

  int level = SettingNumber(io->settings[0], kDefaultLevel);
  png_set_compression_level(png, level < 0 ? 0 : level > 9 ? 9 : level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterSet(io, palette));
  png_write_info(png, pinfo);
  if (!palette) png_set_bgr(png);  // the rows go out as they lie: blue, green, red

  uint8_t* remapped = nullptr;
  const size_t row_bytes = palette ? (size_t(width) * size_t(im->bpp) + 7) / 8 : 0;
  if (transparent > 0) {
    remapped = static_cast<uint8_t*>(std::malloc(row_bytes));
    if (!remapped) png_error(png, "Cannot allocate memory");
    io->private_words[2] = remapped;
  }
  for (int32_t y = im->height - 1; y >= 0; y--) {
    const uint8_t* row = RowAt(im, y);
    if (remapped) {
      for (size_t i = 0; i < row_bytes; i++) remapped[i] = swap[row[i]];
      row = remapped;
    }
    // The library only reads the row it is given.
    png_write_row(png, const_cast<png_bytep>(row));
  }
  png_write_end(png, pinfo);
  return 1;
}

void FreeWriter(CodecIo* io) {
  auto png = static_cast<png_structp>(io->private_words[0]);
  auto pinfo = static_cast<png_infop>(io->private_words[1]);
  if (png) png_destroy_write_struct(&png, pinfo ? &pinfo : nullptr);
  std::free(io->private_words[2]);
  ClearPrivateWords(io);
}

int PngSave(CodecIo* io, PictureInfo* info) {
  const Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib || im->width <= 0 || im->height <= 0) return Fail(info, "No picture to save");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, info, ErrorFn, WarningFn);
  if (!png) return Fail(info, "Failed to create PNG structure");
  io->private_words[0] = png;
  png_infop pinfo = png_create_info_struct(png);
  if (!pinfo) {
    FreeWriter(io);
    return Fail(info, "Failed to initialize PNG info structure");
  }
  io->private_words[1] = pinfo;
  if (setjmp(png_jmpbuf(png))) {
    FreeWriter(io);
    return 0;
  }
  int ok = EncodePng(png, pinfo, io, im);
  FreeWriter(io);
  return ok;
}

}  // namespace

extern const CodecEntry kPngDecoder = {
    .Load = PngLoad,
    .AfterLoad = PngAfterLoad,  // frees the library objects and the row buffer
    .extensions = "*.png",
    .short_name = "PNG",
    .description = "Portable Network Graphics",
};

extern const CodecEntry kPngEncoder = {
    .Save = PngSave,  // option strings: level 0-9, manual filters 0/1, filter bits
    .extensions = "*.png",
    .short_name = "PNG",
    .description = "Portable Network Graphics",
};

}  // namespace glanc
