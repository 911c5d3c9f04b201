// JPEG through libjpeg (the 6b interface of libjpeg-turbo): reads gray, YCbCr/RGB and
// CMYK/YCCK files, at full size or scaled down to 1/2, 1/4 or 1/8 for thumbnails; writes
// baseline files in colour or gray with a chosen quality.
//
// The library reports errors through a routine that must not return: ours long-jumps back to
// the entry point of the load or save. Every function the jump can pass over (the decode and
// encode bodies, the source and destination callbacks) holds only plain values and library
// memory, so nothing with a destructor is skipped; buffers come from the library's image pool
// (freed on abort and on finish) or hang off the codec context's private words (freed by the
// clean-up slot).
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <new>

#include <jpeglib.h>
// After jpeglib.h: its configuration decides which message codes exist.
#include <jerror.h>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr size_t kStreamBufferSize = 32768;
constexpr int kDefaultQuality = 75;
// A progressive file may hold any number of scans, each a pass over the whole picture;
// hostile files use that to make a small file take minutes.
constexpr int kMaxScans = 1000;
// Scans cost their blocks: a load may pass over the blocks of the whole picture this many times
// (the usual progressive scripts take five or six, refined ones not many more), and a small
// picture at least kMinScanBlocks blocks. Past that the load stops, so that a small file of
// many empty scans over a large picture ends in well under a second.
constexpr uint64_t kScanPasses = 12;
constexpr uint64_t kMinScanBlocks = uint64_t(1) << 20;
// The library's own working memory (whole-picture coefficient buffers of progressive files).
constexpr long kLibraryMemory = 1L << 31;
// Rows handed to the library per call: its SIMD paths like several at once.
constexpr int kRowBatch = 16;

// The option strings are decimal numbers; an empty one means the option page's default.
int SettingNumber(const char* field, int fallback) {
  if (field[0] == '\0') return fallback;
  return std::atoi(field);
}

struct JpegError {
  jpeg_error_mgr mgr;  // first: the library hands back &mgr as cinfo->err
  jmp_buf jump;
  PictureInfo* info = nullptr;
  bool rows_done = false;  // every scanline was delivered; what follows cannot spoil them
  bool damaged = false;    // data of the picture was lost (file cut short, corrupt codes)
  bool ran_out = false;    // the source ended near the end of the data, see EmitMessage
  int counted_scan = 0;    // the last scan whose blocks were added to scan_blocks
  uint64_t scan_blocks = 0;
  uint64_t block_budget = 0;  // 0: not known yet (before the frame header)
  char damage_text[JMSG_LENGTH_MAX] = {};
  char ran_out_text[JMSG_LENGTH_MAX] = {};
};

// The warnings that mean pixels were lost: the library fills them in (gray) and goes on;
// the load keeps the picture and reports the first of them. Others (stray bytes between
// markers, unusual headers) do not touch the pixels.
bool LosesData(int code) {
  return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
         code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE;
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  SetMessage(e->info, text);
  std::longjmp(e->jump, 1);
}

// Warnings never reach the terminal. The first one that lost pixels is kept: the load then
// reports it, with the rows the library filled.
//
// The end of the file needs care: the entropy decoder reads a few bytes ahead, so a file
// that lacks only its end marker runs out while the last row of blocks is decoded, with
// nothing lost. Running out before that row is damage; within it, the decoder itself warns
// when it needed bits that were not there; after a complete scan, only a progressive file
// can tell (by its coefficients) that scans were missing, which the load checks at the end.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->num_warnings++;
  const int code = cinfo->err->msg_code;
  if (!LosesData(code) || e->rows_done || e->damaged) return;
  if (code == JWRN_JPEG_EOF && cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_iMCU_row + 1 >= d->total_iMCU_rows) {
      if (!e->ran_out) (*cinfo->err->format_message)(cinfo, e->ran_out_text);
      e->ran_out = true;
      return;
    }
  }
  e->damaged = true;
  (*cinfo->err->format_message)(cinfo, e->damage_text);
}

// After a progressive file ran out: true when some coefficient never got its last bits.
bool MissingScans(const jpeg_decompress_struct& c) {
  if (!c.progressive_mode || !c.coef_bits) return false;
  for (int ci = 0; ci < c.num_components; ci++)
    for (int k = 0; k < DCTSIZE2; k++)
      if (c.coef_bits[ci][k] != 0) return true;
  return false;
}

void OutputMessage(j_common_ptr) {}

void InstallErrorManager(JpegError* e) {
  jpeg_std_error(&e->mgr);
  e->mgr.error_exit = ErrorExit;
  e->mgr.emit_message = EmitMessage;
  e->mgr.output_message = OutputMessage;
}

// --- reading ---

struct JpegSource {
  jpeg_source_mgr mgr;  // first: the library hands back &mgr as cinfo->src
  CodecIo* io = nullptr;
  bool delivered = false;  // some bytes of the file reached the library
  JOCTET buffer[kStreamBufferSize];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

size_t ReadSome(CodecIo* io, JOCTET* buffer) {
  size_t got = 0;
  if (!io->Read(io, buffer, kStreamBufferSize, &got)) return 0;
  return got < kStreamBufferSize ? got : kStreamBufferSize;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* s = reinterpret_cast<JpegSource*>(cinfo->src);
  size_t got = ReadSome(s->io, s->buffer);
  if (got == 0) {
    if (!s->delivered) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A fake end-of-image marker: the library fills what is missing and stops.
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    got = 2;
  }
  s->delivered = true;
  s->mgr.next_input_byte = s->buffer;
  s->mgr.bytes_in_buffer = got;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (static_cast<size_t>(count) > src->bytes_in_buffer) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Called by the library between units of work; also the place where a progressive file's
// scans are counted and an abort is noticed while the whole file is being absorbed.
void MonitorProgress(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  if (AbortRequested(e->info)) std::longjmp(e->jump, 1);
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > e->counted_scan && e->block_budget > 0) {
    e->counted_scan = d->input_scan_number;
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; i++)
      if (const jpeg_component_info* comp = d->cur_comp_info[i])
        e->scan_blocks += uint64_t(comp->width_in_blocks) * comp->height_in_blocks;
  }
  if (d->input_scan_number > kMaxScans || e->scan_blocks > e->block_budget) {
    SetMessage(e->info, "Too many scans in JPEG file");
    std::longjmp(e->jump, 1);
  }
}

// The blocks that the scans of a load may cost in all, from the frame header.
uint64_t ScanBlockBudget(const jpeg_decompress_struct& c) {
  uint64_t blocks = 0;
  for (int i = 0; i < c.num_components; i++)
    blocks += uint64_t(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
  return std::max(kMinScanBlocks, blocks * kScanPasses);
}

struct JpegReader {
  jpeg_decompress_struct cinfo;
  JpegError error;
  jpeg_progress_mgr progress;
  JpegSource* source = nullptr;  // made on the first load, kept for the next
};

int JpegOpen(CodecIo* io) {
  auto* r = new (std::nothrow) JpegReader;
  if (!r) return 0;
  InstallErrorManager(&r->error);
  r->cinfo.err = &r->error.mgr;
  if (setjmp(r->error.jump)) {  // the library could not allocate its object
    delete r;
    return 0;
  }
  PictureInfo scratch;  // receives the message of a failed creation, which nobody reads
  InitPictureInfo(&scratch);
  r->error.info = &scratch;
  jpeg_create_decompress(&r->cinfo);
  r->error.info = nullptr;
  r->cinfo.mem->max_memory_to_use = kLibraryMemory;
  r->progress.progress_monitor = MonitorProgress;
  r->cinfo.progress = &r->progress;
  io->private_words[0] = &r->cinfo;
  io->private_words[1] = &r->error;
  io->private_words[2] = nullptr;
  return 1;
}

void JpegClose(CodecIo* io) {
  auto* r = reinterpret_cast<JpegReader*>(io->private_words[0]);
  if (!r) return;
  jpeg_destroy_decompress(&r->cinfo);
  delete r->source;
  delete r;
  ClearPrivateWords(io);
}

int32_t DpiOf(const jpeg_decompress_struct& c, bool x) {
  int32_t density = x ? c.X_density : c.Y_density;
  if (c.density_unit == 2) return static_cast<int32_t>(density * 2.54 + 0.5);
  return density;  // dots per inch, or only an aspect ratio: the values as they stand
}

// Thumbnails: the largest power-of-two reduction that keeps the picture at least as large
// as asked for.
unsigned ScaleDenominator(const jpeg_decompress_struct& c, int wanted_width, int wanted_height) {
  unsigned fx = wanted_width > 0 ? c.image_width / unsigned(wanted_width) : 1;
  unsigned fy = wanted_height > 0 ? c.image_height / unsigned(wanted_height) : 1;
  unsigned f = fx > fy ? fx : fy;
  return f > 7 ? 8 : f > 3 ? 4 : f > 1 ? 2 : 1;
}

// Stored CMYK (the library hands over the bytes as written, inverted by the common
// convention) to blue, green, red: channel x K / 255, rounded as the library's own tools do.
void CmykRowToBgr(const JSAMPLE* in, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; x++, in += 4, out += 3) {
    const unsigned k = in[3];
    out[0] = static_cast<uint8_t>((in[2] * k + 127) / 255);
    out[1] = static_cast<uint8_t>((in[1] * k + 127) / 255);
    out[2] = static_cast<uint8_t>((in[0] * k + 127) / 255);
  }
}

class ProgressSteps {
 public:
  ProgressSteps(CodecIo* io, uint32_t total) : io_(io), total_(total) {}
  void Reached(uint32_t done) {
    if (total_ <= 200) return;
    int percent = static_cast<int>(uint64_t(done) * 100 / total_);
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

// The decode proper; the library may long-jump out of it (see the top of the file).
int DecodeJpeg(JpegReader* r, CodecIo* io, PictureInfo* info, int reduced, int wanted_width,
               int wanted_height, int identify_only) {
  jpeg_decompress_struct& c = r->cinfo;
  jpeg_read_header(&c, TRUE);
  r->error.block_budget = ScanBlockBudget(c);
  info->width = static_cast<int32_t>(c.image_width);
  info->height = static_cast<int32_t>(c.image_height);
  info->file_bpp = c.num_components * 8;
  if (identify_only) return 1;

  switch (c.num_components) {
    case 1:
      c.out_color_space = JCS_GRAYSCALE;
      break;
    case 3:
      c.out_color_space = JCS_EXT_BGR;  // the picture's own byte order: rows go in as they come
      break;
    case 4:
      c.out_color_space = JCS_CMYK;
      break;
    default:
      return Fail(info, "Unsupported JPEG colour format");
  }
  if (reduced) {
    // A thumbnail takes the fast transform and plain upsampling; the accurate kind keeps the
    // library's defaults, so that a scale of 1 gives the whole picture's pixels.
    if (reduced != kReducedAccurate) {
      c.dct_method = JDCT_IFAST;
      c.do_fancy_upsampling = FALSE;
      c.do_block_smoothing = FALSE;
    }
    c.scale_num = 1;
    c.scale_denom = ScaleDenominator(c, wanted_width, wanted_height);
  }
  jpeg_calc_output_dimensions(&c);
  const int32_t bpp = c.num_components == 1 ? 8 : 24;
  // Checked before the library allocates its whole-picture buffers.
  if (!CheckImageSize(c.output_width, c.output_height, bpp, nullptr, nullptr))
    return Fail(info, "Cannot create bitmap!");
  // Without a JFIF header the file states no resolution (camera files keep theirs in Exif):
  // the reset's 96 stays, rather than the library's placeholder 1 x 1.
  if (c.saw_JFIF_marker) {
    info->dpi_x = DpiOf(c, true);
    info->dpi_y = DpiOf(c, false);
  }

  // The header is in: a caller watching the progress learns the stated size now, before a
  // progressive file's scans are absorbed.
  io->Progress(io, 0);
  jpeg_start_decompress(&c);
  const int32_t width = static_cast<int32_t>(c.output_width);
  const int32_t height = static_cast<int32_t>(c.output_height);
  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, width, height, bpp)) return Fail(info, "Cannot create bitmap!");
  if (c.num_components == 1) MakeGrayPalette(im);

  ProgressSteps progress(io, uint32_t(height));
  if (c.out_color_space == JCS_CMYK) {
    JSAMPARRAY line = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                             c.output_width * 4, 1);
    while (c.output_scanline < c.output_height) {
      if (AbortRequested(info)) return 0;
      const int32_t y = height - 1 - static_cast<int32_t>(c.output_scanline);
      if (jpeg_read_scanlines(&c, line, 1) != 1) break;
      CmykRowToBgr(line[0], width, RowAt(im, y));
      progress.Reached(c.output_scanline);
    }
  } else {
    // Scanlines are written straight into the rows, bottom-up: scanline s is row height-1-s.
    JSAMPROW rows[kRowBatch];
    while (c.output_scanline < c.output_height) {
      if (AbortRequested(info)) return 0;
      const uint32_t first = c.output_scanline;
      uint32_t n = c.output_height - first;
      if (n > kRowBatch) n = kRowBatch;
      for (uint32_t i = 0; i < n; i++) rows[i] = RowAt(im, height - 1 - int32_t(first + i));
      if (jpeg_read_scanlines(&c, rows, n) == 0) break;
      progress.Reached(c.output_scanline);
    }
  }
  r->error.rows_done = true;
  // A damaged file keeps its rows, the library's gray in place of what was lost.
  if (!r->error.damaged && r->error.ran_out && MissingScans(c))
    return Damaged(info, r->error.ran_out_text);
  jpeg_finish_decompress(&c);
  if (r->error.damaged) return Damaged(info, r->error.damage_text);
  return 1;
}

int JpegLoad(CodecIo* io, PictureInfo* info, int reduced, int wanted_width, int wanted_height,
             int identify_only) {
  auto* r = reinterpret_cast<JpegReader*>(io->private_words[0]);
  if (!r) return 0;
  if (!r->source) {
    r->source = new (std::nothrow) JpegSource;
    if (!r->source) return Fail(info, "Not enough memory");
    r->source->mgr.init_source = InitSource;
    r->source->mgr.fill_input_buffer = FillInputBuffer;
    r->source->mgr.skip_input_data = SkipInputData;
    r->source->mgr.resync_to_restart = jpeg_resync_to_restart;
    r->source->mgr.term_source = TermSource;
    io->private_words[2] = r->source;
  }
  JpegSource* s = r->source;
  s->io = io;
  // The first block also serves as the signature test, so a file that is no JPEG never
  // reaches the library.
  size_t got = ReadSome(io, s->buffer);
  if (got < 3 || s->buffer[0] != 0xFF || s->buffer[1] != 0xD8 || s->buffer[2] != 0xFF) return 0;
  // The start-of-image marker and the next marker's lead byte: no other format we read starts
  // so, and a damaged header is better reported in the library's words than as unknown.
  info->recognized = 1;
  s->delivered = true;
  s->mgr.next_input_byte = s->buffer;
  s->mgr.bytes_in_buffer = got;
  r->cinfo.src = &s->mgr;

  r->error.info = info;
  r->error.rows_done = false;
  r->error.damaged = false;
  r->error.ran_out = false;
  r->error.counted_scan = 0;
  r->error.scan_blocks = 0;
  r->error.block_budget = 0;
  r->error.mgr.num_warnings = 0;
  if (setjmp(r->error.jump)) {
    jpeg_abort_decompress(&r->cinfo);
    return 0;
  }
  int ok = DecodeJpeg(r, io, info, reduced, wanted_width, wanted_height, identify_only);
  jpeg_abort_decompress(&r->cinfo);  // after a finish or an early return: ready for the next
  return ok;
}

// --- writing ---

struct JpegDestination {
  jpeg_destination_mgr mgr;  // first: the library hands back &mgr as cinfo->dest
  CodecIo* io = nullptr;
  JOCTET buffer[kStreamBufferSize];
};

void InitDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  d->mgr.next_output_byte = d->buffer;
  d->mgr.free_in_buffer = kStreamBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  if (!d->io->Write(d->io, d->buffer, kStreamBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  d->mgr.next_output_byte = d->buffer;
  d->mgr.free_in_buffer = kStreamBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  size_t left = kStreamBufferSize - d->mgr.free_in_buffer;
  if (left > 0 && !d->io->Write(d->io, d->buffer, left)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct JpegWriter {
  jpeg_compress_struct cinfo;
  JpegError error;
  JpegDestination destination;
  bool created = false;
};

// The picture's rows, top first, as the library takes them.
void EncodeRows(jpeg_compress_struct& c, const Image* im, bool gray, uint32_t* pixels,
                JSAMPLE* line) {
  const bool direct = im->bpp == 24 && !gray;
  while (c.next_scanline < c.image_height) {
    const int32_t y = im->height - 1 - static_cast<int32_t>(c.next_scanline);
    JSAMPROW row = line;
    if (direct) {
      // The library reads blue, green, red rows as they lie; it does not write to them.
      row = const_cast<JSAMPROW>(RowAt(im, y));
    } else if (im->bpp == 24) {
      const uint8_t* p = RowAt(im, y);
      for (int32_t x = 0; x < im->width; x++, p += 3)
        line[x] = static_cast<JSAMPLE>(GrayOf(p[2], p[1], p[0]));
    } else {
      GetRow(im, y, pixels);
      for (int32_t x = 0; x < im->width; x++) {
        const uint32_t v = pixels[x];
        const uint32_t red = (v >> 16) & 0xFF, green = (v >> 8) & 0xFF, blue = v & 0xFF;
        if (gray) {
          line[x] = static_cast<JSAMPLE>(GrayOf(red, green, blue));
        } else {
          line[3 * x] = static_cast<JSAMPLE>(red);
          line[3 * x + 1] = static_cast<JSAMPLE>(green);
          line[3 * x + 2] = static_cast<JSAMPLE>(blue);
        }
      }
    }
    jpeg_write_scanlines(&c, &row, 1);
  }
}

// The encode proper; the library may long-jump out of it (see the top of the file).
int EncodeJpeg(JpegWriter* w, CodecIo* io, PictureInfo* info, const Image* im) {
  jpeg_compress_struct& c = w->cinfo;
  const bool gray = SettingNumber(io->settings[1], 0) != 0;
  const int quality = SettingNumber(io->settings[0], kDefaultQuality);

  c.image_width = static_cast<JDIMENSION>(im->width);
  c.image_height = static_cast<JDIMENSION>(im->height);
  const bool direct = im->bpp == 24 && !gray;
  c.input_components = gray ? 1 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : direct ? JCS_EXT_BGR : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);  // the library keeps it within 1-100
  // The picture's resolution goes with it; one the header cannot hold is left unstated.
  if (info->dpi_x > 0 && info->dpi_x <= 65535 && info->dpi_y > 0 && info->dpi_y <= 65535) {
    c.density_unit = 1;
    c.X_density = static_cast<UINT16>(info->dpi_x);
    c.Y_density = static_cast<UINT16>(info->dpi_y);
  }

  c.dest = &w->destination.mgr;
  w->destination.io = io;
  w->destination.mgr.init_destination = InitDestination;
  w->destination.mgr.empty_output_buffer = EmptyOutputBuffer;
  w->destination.mgr.term_destination = TermDestination;

  jpeg_start_compress(&c, TRUE);
  // The row buffer: width 32-bit pixels, then width converted samples of up to 3 bytes.
  auto* pixels = static_cast<uint32_t*>(io->private_words[2]);
  EncodeRows(c, im, gray, pixels, reinterpret_cast<JSAMPLE*>(pixels + im->width));
  jpeg_finish_compress(&c);
  return 1;
}

int JpegSave(CodecIo* io, PictureInfo* info) {
  const Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib || im->width <= 0 || im->height <= 0) return Fail(info, "No picture to save");
  if (im->width > 65500 || im->height > 65500) return Fail(info, "Picture too large for JPEG");
  auto* w = new (std::nothrow) JpegWriter;
  if (!w) return Fail(info, "Cannot allocate memory");
  io->private_words[0] = &w->cinfo;
  io->private_words[1] = &w->error;
  // Width is at most 65500 here: the product cannot overflow.
  io->private_words[2] = std::malloc(size_t(im->width) * 7);
  if (!io->private_words[2]) return Fail(info, "Cannot allocate memory");
  InstallErrorManager(&w->error);
  w->error.info = info;
  w->cinfo.err = &w->error.mgr;
  if (setjmp(w->error.jump)) {
    if (w->created) jpeg_abort_compress(&w->cinfo);
    return 0;
  }
  jpeg_create_compress(&w->cinfo);
  w->created = true;
  return EncodeJpeg(w, io, info, im);
}

void JpegCleanup(CodecIo* io) {
  auto* w = reinterpret_cast<JpegWriter*>(io->private_words[0]);
  if (!w) return;
  if (w->created) jpeg_destroy_compress(&w->cinfo);
  delete w;
  std::free(io->private_words[2]);
  ClearPrivateWords(io);
}

}  // namespace

extern const CodecEntry kJpegDecoder = {
    .Open = JpegOpen,  // the library object is kept while this decoder stays current
    .Load = JpegLoad,
    .Close = JpegClose,
    .reduces = 1,
    .extensions = "*.jpg;*.jpe",
    .short_name = "JPG",
    .description = "JPEG",
};

extern const CodecEntry kJpegEncoder = {
    .Save = JpegSave,  // option strings: quality 1-100, grayscale 0/1
    .Cleanup = JpegCleanup,
    .extensions = "*.jpg;*.jpe",
    .short_name = "JPG",
    .description = "JPEG",
};

}  // namespace glanc
