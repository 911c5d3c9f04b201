/*
 * Reads and writes JPEG 2000 through OpenJPEG and registers the decoder and encoders with the
 * host. Load recognizes the first bytes, reads the header, stops there when only identifying, and
 * otherwise decodes, at a lower resolution for a thumbnail, and turns the components into 8-bit
 * gray or 24-bit rows with an optional alpha plane. Save goes the other way and encodes into a
 * MemorySink that is handed to the host in one write. OpenJPEG reaches the host's stream or the
 * sink through the callbacks here, and its first error text is kept in Messages for the user.
 */
#include "jpeg2000_codec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace glanc_jpeg2000 {
namespace {

using glanc::CodecIo;
using glanc::Image;
using glanc::PictureInfo;

constexpr unsigned char kJp2Signature[12] = {0,   0,   0,    12,   'j',  'P',
                                             ' ', ' ', '\r', '\n', 0x87, '\n'};
constexpr unsigned char kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};  // SOC, then SIZ
// 2^28 pixels, for example 16384 x 16384. Load refuses a larger picture even when only
// identifying; the host's own cap can lower this limit but not raise it.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

// The first message OpenJPEG reports for one load or save; later ones only add detail.
struct Messages {
  // Starts zeroed: an empty string means that nothing has been reported, which OnError and Fail
  // test.
  char first[glanc::kMessageSize] = {};
};

void OnError(const char* text, void* client) {
  auto* m = static_cast<Messages*>(client);
  if (m->first[0]) return;
  std::snprintf(m->first, sizeof m->first, "%s", text);
  // OpenJPEG ends its messages with a line break; the message field is one line.
  for (char* p = m->first; *p; p++)
    if (*p == '\n' || *p == '\r') *p = 0;
}
// Drops warnings and information, so that only errors reach the user.
void Quiet(const char*, void*) {}

void SetMessage(PictureInfo* info, const char* text) {
  // The text goes through "%s" so that a percent sign in a library message is not taken as a
  // format; a long text is cut to the field.
  std::snprintf(info->message, sizeof info->message, "%s", text);
}

// 0 with the message, the file marked as ours so no other reader is tried.
int Fail(PictureInfo* info, const Messages& messages, const char* fallback) {
  info->recognized = 1;
  SetMessage(info, messages.first[0] ? messages.first : fallback);
  return 0;
}

// The byte stream of the codec context as OpenJPEG's stream.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* io = static_cast<CodecIo*>(user);
  size_t got = 0;
  // OpenJPEG takes -1 as the end of the stream, so a read of zero bytes must not be returned as 0.
  // A short read is returned as its own count.
  if (!io->Read(io, buffer, count, &got) || got == 0) return static_cast<OPJ_SIZE_T>(-1);
  return got;
}
OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
  auto* io = static_cast<CodecIo*>(user);
  return io->Seek(io, count, glanc::kSeekCur) ? count : -1;
}
OPJ_BOOL StreamSeek(OPJ_OFF_T position, void* user) {
  auto* io = static_cast<CodecIo*>(user);
  return io->Seek(io, position, glanc::kSeekSet) ? OPJ_TRUE : OPJ_FALSE;
}
// The writer's stream: the JP2 boxes are written with a length filled in afterwards, and
// the program's sink goes forward only, so the file is made in memory and written whole.
struct MemorySink {
  std::vector<unsigned char> bytes;
  // Where the next write lands. It stays at or below bytes.size(), because skips and seeks past
  // the end grow the vector with zeros.
  size_t position = 0;
};
OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  // After a seek back, a write replaces bytes instead of inserting them: with 100 bytes held and
  // position 40, four bytes land in 40..43 and the size stays 100. The vector grows only when the
  // write passes its end.
  if (sink->position + count > sink->bytes.size()) sink->bytes.resize(sink->position + count);
  std::memcpy(sink->bytes.data() + sink->position, buffer, count);
  sink->position += count;
  return count;
}
OPJ_OFF_T SinkSkip(OPJ_OFF_T count, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  // A backward skip may reach the start but not pass it; without this test the position would wrap
  // to a huge unsigned value.
  if (count < 0 && size_t(-count) > sink->position) return -1;
  sink->position = size_t(OPJ_OFF_T(sink->position) + count);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return count;
}
OPJ_BOOL SinkSeek(OPJ_OFF_T position, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  if (position < 0) return OPJ_FALSE;
  sink->position = size_t(position);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return OPJ_TRUE;
}

// These deleters let the early returns in Load and Save release OpenJPEG's objects through the
// library's own functions.
struct CodecFree {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamFree {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageFree {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecFree>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamFree>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageFree>;

int Threads() {
  // The count may be 0 when the system cannot tell; one thread is used then, and 16 at most.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(std::min(n, 16u));
}

// A component sample at full precision as an unsigned value 0..2^prec - 1.
inline int Sample(const opj_image_comp_t& c, int32_t v) {
  // Signed samples move up by half the range: at 8 bits, -128..127 becomes 0..255. The limits then
  // keep the value inside what ToByte expects.
  if (c.sgnd) v += 1 << (c.prec - 1);
  const int top = (1 << c.prec) - 1;
  return v < 0 ? 0 : (v > top ? top : v);
}

// A sample of any precision as eight bits: the top bits of a deeper one, a shallower one
// scaled to the full range.
inline uint8_t ToByte(int v, unsigned prec) {
  // A 12-bit 4095 shifts right by 4 to 255. A 4-bit 7 becomes 7 * 255 / 15 = 119, and 15 reaches
  // the full 255, which a plain left shift would leave at 240.
  if (prec == 8) return static_cast<uint8_t>(v);
  if (prec > 8) return static_cast<uint8_t>(v >> (prec - 8));
  return static_cast<uint8_t>(v * 255 / ((1 << prec) - 1));
}

// Luma and the two chroma differences to red, green and blue (the full-range equations of
// the JPEG family), at the components' precision.
inline void YccToRgb(int y, int cb, int cr, int offset, int top, int* r, int* g, int* b) {
  // Chroma is stored around the middle of the range, 128 at 8 bits. With y 100, cb 128 and cr 178
  // the differences are 0 and 50, which gives red 170, green 65 and blue 100. The inputs are
  // copies, so the caller may pass the same variables as outputs.
  cb -= offset;
  cr -= offset;
  auto clamp = [top](int v) { return v < 0 ? 0 : (v > top ? top : v); };
  *r = clamp(y + static_cast<int>(1.402 * static_cast<float>(cr)));
  *g = clamp(y - static_cast<int>(0.344 * static_cast<float>(cb) + 0.714 * static_cast<float>(cr)));
  *b = clamp(y + static_cast<int>(1.772 * static_cast<float>(cb)));
}

// The sample of component c that covers pixel (x, y) of the first component's grid.
inline int32_t At(const opj_image_comp_t& c, const opj_image_comp_t& first, uint32_t x,
                  uint32_t y) {
  // A component with twice the spacing has half the columns, so x = 5 reads its column 2. The
  // limits below keep the last pixels inside a plane that came out a little smaller; w and h must
  // not be 0, or w - 1 would wrap.
  uint32_t cx = c.dx > first.dx ? x * first.dx / c.dx : x;
  uint32_t cy = c.dy > first.dy ? y * first.dy / c.dy : y;
  cx = std::min(cx, c.w - 1);
  cy = std::min(cy, c.h - 1);
  return c.data[size_t(cy) * c.w + cx];
}

// Has nothing to prepare; recognition is left to Load.
int Open(CodecIo*) {
  return 1;
}

// Returns 1 with info filled, plus a frame unless identify_only is set. A file whose first bytes
// do not match returns 0 without being marked as recognized, which leaves it to other readers;
// OpenJPEG's failures after that go through Fail.
int Load(CodecIo* io, PictureInfo* info, int reduced, int wanted_width, int wanted_height,
         int identify_only) {
  unsigned char head[12];
  size_t got = 0;
  // A bare codestream is known by four bytes and JP2 by twelve, so a short read is enough as long
  // as the comparisons stay within what was read.
  if (!io->Read(io, head, sizeof head, &got) || got < 4) return 0;
  OPJ_CODEC_FORMAT format;
  if (got == sizeof head && std::memcmp(head, kJp2Signature, sizeof head) == 0)
    format = OPJ_CODEC_JP2;
  else if (std::memcmp(head, kCodestreamStart, sizeof kCodestreamStart) == 0)
    format = OPJ_CODEC_J2K;
  else
    return 0;
  // OpenJPEG needs the total length of the stream, and the seek back gives it the signature bytes
  // already consumed above.
  if (!io->Seek(io, 0, glanc::kSeekEnd)) return 0;
  const int64_t length = io->Tell(io);
  if (length <= 0 || !io->Seek(io, 0, glanc::kSeekSet)) return 0;

  // Declared before the codec, and so destroyed after it, because the codec keeps its address for
  // OnError.
  Messages messages;
  StreamPtr stream(opj_stream_create(1 << 16, OPJ_TRUE));
  CodecPtr codec(opj_create_decompress(format));
  if (!stream || !codec) return Fail(info, messages, "Cannot create bitmap!");
  opj_stream_set_user_data(stream.get(), io, nullptr);
  opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(length));
  opj_stream_set_read_function(stream.get(), StreamRead);
  opj_stream_set_skip_function(stream.get(), StreamSkip);
  opj_stream_set_seek_function(stream.get(), StreamSeek);
  opj_set_error_handler(codec.get(), OnError, &messages);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_info_handler(codec.get(), Quiet, nullptr);

  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  if (!opj_setup_decoder(codec.get(), &params))
    return Fail(info, messages, "Corrupt JPEG 2000 file");
  // OpenJPEG accepts a thread count only between opj_setup_decoder and opj_read_header. The result
  // is not needed, since decoding works on one thread too.
  opj_codec_set_threads(codec.get(), Threads());
  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw))
    return Fail(info, messages, "Corrupt JPEG 2000 header");
  ImagePtr picture(raw);
  // The corners are unsigned, so their order is checked before the subtractions below, which would
  // otherwise wrap. At least one component is needed because comps[0] is read next.
  if (picture->numcomps == 0 || picture->x1 <= picture->x0 || picture->y1 <= picture->y0)
    return Fail(info, messages, "Corrupt JPEG 2000 header");
  // The spacings are divisors in At, and the precision sets the shifts in Sample and ToByte, so a
  // zero in any of them is refused before pixels are touched.
  for (uint32_t c = 0; c < picture->numcomps; c++)
    if (picture->comps[c].prec < 1 || picture->comps[c].prec > 31 || picture->comps[c].dx == 0 ||
        picture->comps[c].dy == 0)
      return Fail(info, messages, "Unsupported JPEG 2000 component");
  const uint32_t full_w = picture->x1 - picture->x0;
  const uint32_t full_h = picture->y1 - picture->y0;
  if (uint64_t(full_w) * full_h > kMaxPixels) return Fail(info, messages, "Cannot create bitmap!");
  info->width = static_cast<int32_t>(full_w);
  info->height = static_cast<int32_t>(full_h);
  // Counts each component at the first one's precision: three components of 12 bits give 36.
  info->file_bpp = static_cast<int32_t>(picture->numcomps * picture->comps[0].prec);
  info->page_count = 1;
  if (identify_only) return 1;

  // A thumbnail needs no more than the resolution level just above the wanted size.
  uint32_t reduction = 0;
  if (reduced && wanted_width > 0 && wanted_height > 0) {
    // One level means full size only; it stands when the codestream gives no details, and the
    // factor below then stays 0.
    uint32_t levels = 1;
    if (opj_codestream_info_v2_t* cs = opj_get_cstr_info(codec.get())) {
      if (cs->m_default_tile_info.tccp_info)
        levels = cs->m_default_tile_info.tccp_info[0].numresolutions;
      opj_destroy_cstr_info(&cs);
    }
    uint32_t factor = 0;
    // Halves the size while both sides still cover the wanted ones. For 4000 x 3000 with 300 x 200
    // wanted and six levels, factor 3 gives 500 x 375, and factor 4 would give 250 columns, too
    // few. The test against 32 keeps the shifts within the type's width.
    while (factor + 1 < levels && factor + 1 < 32 &&
           (full_w >> (factor + 1)) >= uint32_t(wanted_width) &&
           (full_h >> (factor + 1)) >= uint32_t(wanted_height))
      factor++;
    // The factor can be set only after the header has been read, and must be set before
    // opj_decode.
    if (factor > 0 && !opj_set_decoded_resolution_factor(codec.get(), factor))
      return Fail(info, messages, "Corrupt JPEG 2000 file");
    reduction = factor;
  }
  // The program's cap, which may be lower than ours, applies to what is decoded: a thumbnail
  // of a large file may still be made.
  const uint64_t cap = io->max_pixels ? std::min(io->max_pixels, kMaxPixels) : kMaxPixels;
  // Rounds up, as a reduced level does: 4001 columns at reduction 3 give 4008 >> 3 = 501. The
  // 64-bit type keeps the sum and the product from overflowing.
  const uint64_t decoded_w = (uint64_t(full_w) + (uint64_t(1) << reduction) - 1) >> reduction;
  const uint64_t decoded_h = (uint64_t(full_h) + (uint64_t(1) << reduction) - 1) >> reduction;
  if (decoded_w * decoded_h > cap) {
    info->recognized = 1;
    std::snprintf(info->message, sizeof info->message,
                  "Picture of %ux%u is larger than the limit of %llu pixels", full_w, full_h,
                  static_cast<unsigned long long>(cap));
    return 0;
  }
  io->Progress(io, 5);
  // A failure in either step gives up the whole picture, even if part of it was decoded.
  if (!opj_decode(codec.get(), stream.get(), picture.get()) ||
      !opj_end_decompress(codec.get(), stream.get()))
    return Fail(info, messages, "Corrupt JPEG 2000 data");

  const opj_image_comp_t& first = picture->comps[0];
  // At reads data and subtracts 1 from w and h, so an empty component must stop here.
  for (uint32_t c = 0; c < picture->numcomps; c++)
    if (!picture->comps[c].data || picture->comps[c].w == 0 || picture->comps[c].h == 0)
      return Fail(info, messages, "Corrupt JPEG 2000 data");
  // The frame takes the first component's size as decoded, which is smaller than info->width and
  // info->height after a reduction; those two keep the full size.
  const uint32_t w = first.w, h = first.h;
  const uint32_t n = picture->numcomps;
  // One component is gray, two are gray with alpha, three are colour and four are colour with
  // alpha. Components past the fourth are not used.
  const bool colour = n >= 3;
  const bool alpha = n == 2 || n >= 4;
  // Three components whose chroma is subsampled are luma and chroma whatever the file says.
  const bool ycc = colour && (picture->color_space == OPJ_CLRSPC_SYCC ||
                              (first.dx == first.dy && picture->comps[1].dx != 1));

  Image* frame = io->GetFrame(info, 0);
  if (!frame ||
      !io->CreateImage(frame, static_cast<int32_t>(w), static_cast<int32_t>(h), colour ? 24 : 8))
    return Fail(info, messages, "Cannot create bitmap!");
  // The bytes of an 8-bit frame are palette indices, so it needs a gray ramp for the samples to
  // show as gray.
  if (!colour) io->MakeGrayPalette(frame);
  if (alpha && !io->AllocAlpha(frame, 0, 0)) return Fail(info, messages, "Cannot create bitmap!");

  const opj_image_comp_t& alphaComp = picture->comps[colour ? 3 : 1];
  for (uint32_t y = 0; y < h; y++) {
    // The file's rows go top first, the picture's bottom first.
    const int64_t row = int64_t(h - 1 - y);
    uint8_t* out = frame->bits + row * frame->stride;
    if (!colour) {
      for (uint32_t x = 0; x < w; x++)
        out[x] = ToByte(Sample(first, At(first, first, x, y)), first.prec);
    } else {
      const opj_image_comp_t& c1 = picture->comps[1];
      const opj_image_comp_t& c2 = picture->comps[2];
      for (uint32_t x = 0; x < w; x++) {
        // For a luma and chroma picture these three hold Y, Cb and Cr until YccToRgb replaces
        // them.
        int r = Sample(first, At(first, first, x, y));
        int g = Sample(c1, At(c1, first, x, y));
        int b = Sample(c2, At(c2, first, x, y));
        if (ycc) YccToRgb(r, g, b, 1 << (first.prec - 1), (1 << first.prec) - 1, &r, &g, &b);
        // Pixels are stored blue first, then green and red.
        out[3 * x] = ToByte(b, first.prec);
        out[3 * x + 1] = ToByte(g, first.prec);
        out[3 * x + 2] = ToByte(r, first.prec);
      }
    }
    if (alpha) {
      // Alpha rows are width bytes apart without padding, unlike the rows of bits, which are
      // stride bytes apart.
      uint8_t* a = frame->alpha + row * frame->width;
      for (uint32_t x = 0; x < w; x++)
        a[x] = ToByte(Sample(alphaComp, At(alphaComp, first, x, y)), alphaComp.prec);
    }
  }
  io->Progress(io, 100);
  return 1;
}

// Encodes the first frame in the given format. Returns 0 with a message on failure; the host's
// stream is not written to until the whole file has been encoded.
int Save(CodecIo* io, PictureInfo* info, OPJ_CODEC_FORMAT format) {
  const Image* source = info->frames;
  if (!source || !source->dib || source->width <= 0 || source->height <= 0) {
    SetMessage(info, "No picture to save");
    return 0;
  }
  const uint32_t w = static_cast<uint32_t>(source->width);
  const uint32_t h = static_cast<uint32_t>(source->height);
  // A picture of 8 bits or less whose palette is not gray is saved as three colour components.
  // With alpha, n is at most 4, which is the size of parts.
  const bool gray = source->bpp <= 8 && source->gray;
  const bool alpha = source->has_alpha && source->alpha;
  const uint32_t n = (gray ? 1 : 3) + (alpha ? 1 : 0);

  opj_image_cmptparm_t parts[4];
  std::memset(parts, 0, sizeof parts);
  for (uint32_t c = 0; c < n; c++) {
    parts[c].dx = parts[c].dy = 1;
    parts[c].w = w;
    parts[c].h = h;
    parts[c].prec = 8;
  }
  ImagePtr picture(opj_image_create(n, parts, gray ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!picture) {
    SetMessage(info, "Cannot create bitmap!");
    return 0;
  }
  // opj_image_create sets up the components but not the picture's area, which the encoder measures
  // from these corners.
  picture->x1 = w;
  picture->y1 = h;
  // Marks the component as opacity for the encoder. Alpha comes last, second after gray or fourth
  // after colour, which is where Load looks for it.
  if (alpha) picture->comps[n - 1].alpha = 1;
  std::unique_ptr<uint32_t[]> line(new (std::nothrow) uint32_t[w]);
  if (!line) {
    SetMessage(info, "Cannot create bitmap!");
    return 0;
  }
  for (uint32_t y = 0; y < h; y++) {
    const int32_t row = static_cast<int32_t>(h - 1 - y);
    // Cleared for each row, so that pixels GetRow does not fill come out as 0 and not as the row
    // before.
    std::memset(line.get(), 0, sizeof(uint32_t) * w);
    io->GetRow(source, row, line.get());
    const size_t base = size_t(y) * w;
    for (uint32_t x = 0; x < w; x++) {
      const uint32_t v = line[x];
      if (gray) {
        // In a gray picture the three channels are equal, so the lowest byte stands for them all.
        picture->comps[0].data[base + x] = static_cast<OPJ_INT32>(v & 0xFF);
      } else {
        picture->comps[0].data[base + x] = static_cast<OPJ_INT32>(v >> 16 & 0xFF);
        picture->comps[1].data[base + x] = static_cast<OPJ_INT32>(v >> 8 & 0xFF);
        picture->comps[2].data[base + x] = static_cast<OPJ_INT32>(v & 0xFF);
      }
    }
    if (alpha) {
      const uint8_t* a = source->alpha + int64_t(row) * source->width;
      for (uint32_t x = 0; x < w; x++) picture->comps[n - 1].data[base + x] = a[x];
    }
  }

  const WriteOptions options = ParseWriteOptions(io->settings);
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  // The colour transform works on the first three components, so gray pictures, with or without
  // alpha, go without it.
  params.tcp_mct = n >= 3 ? 1 : 0;
  // Quality wins over ratio, and with neither the file is lossless. Quality is a signal-to-noise
  // target in decibels, higher being better; ratio is a size target, so 20 asks for about a
  // twentieth of the raw size. Both use the irreversible transform, which the lossless case must
  // leave off.
  if (options.quality > 0) {
    params.irreversible = 1;
    params.cp_fixed_quality = 1;
    params.tcp_distoratio[0] = static_cast<float>(options.quality);
  } else if (options.ratio > 1) {
    params.irreversible = 1;
    params.cp_disto_alloc = 1;
    params.tcp_rates[0] = static_cast<float>(options.ratio);
  } else {
    params.cp_disto_alloc = 1;
    params.tcp_rates[0] = 0;  // lossless
  }
  // Small pictures cannot take the default five decompositions.
  uint32_t smallest = std::min(w, h);
  // Counts how often the shorter side can be halved: a side of 8 ends at levels 4.
  int levels = 1;
  while (levels < 6 && (smallest >> (levels - 1)) >= 2) levels++;
  // Resolutions are one more than decompositions. A shorter side of 8 gives 3, a side of 1 gives
  // 1, and from 32 up the count is 5.
  params.numresolution = std::min(params.numresolution, std::max(1, levels - 1));

  Messages messages;
  CodecPtr codec(opj_create_compress(format));
  StreamPtr stream(opj_stream_create(1 << 16, OPJ_FALSE));
  if (!codec || !stream) {
    SetMessage(info, "Cannot create bitmap!");
    return 0;
  }
  opj_set_error_handler(codec.get(), OnError, &messages);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  MemorySink sink;
  opj_stream_set_user_data(stream.get(), &sink, nullptr);
  opj_stream_set_write_function(stream.get(), SinkWrite);
  opj_stream_set_skip_function(stream.get(), SinkSkip);
  opj_stream_set_seek_function(stream.get(), SinkSeek);
  // The calls must run in this order, and the first failure skips the rest. The output is still in
  // the sink, so a failed encode leaves nothing half written at the host.
  if (!opj_setup_encoder(codec.get(), &params, picture.get()) ||
      !opj_start_compress(codec.get(), picture.get(), stream.get()) ||
      !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
    SetMessage(info, messages.first[0] ? messages.first : "Cannot write JPEG 2000 file");
    return 0;
  }
  stream.reset();  // flushes what the stream still buffers into the sink
  if (!io->Write(io, sink.bytes.data(), sink.bytes.size())) {
    SetMessage(info, "Cannot write file");
    return 0;
  }
  return 1;
}

// The encoder callback carries no format, so each format has its own entry into Save.
int SaveJp2(CodecIo* io, PictureInfo* info) {
  return Save(io, info, OPJ_CODEC_JP2);
}
int SaveJ2k(CodecIo* io, PictureInfo* info) {
  return Save(io, info, OPJ_CODEC_J2K);
}

}  // namespace

// One decoder row covers both formats, because Load tells them apart by their bytes; saving has no
// bytes to go by and needs a row for each. The page functions are the caller's and are only passed
// on.
void AddJpeg2000Rows(glanc::AddDecoderFn add_decoder, glanc::AddEncoderFn add_encoder,
                     glanc::EncoderCreatePageFn create_page,
                     glanc::EncoderDestroyPageFn destroy_page) {
  add_decoder(Open, Load, nullptr, nullptr, "*.jp2;*.j2k;*.j2c;*.jpc;*.jpx;*.jpf", "JP2",
              "JPEG 2000");
  add_encoder(create_page, destroy_page, SaveJp2, nullptr, "*.jp2", "JP2", "JPEG 2000 file");
  add_encoder(create_page, destroy_page, SaveJ2k, nullptr, "*.j2k;*.j2c;*.jpc", "J2K",
              "JPEG 2000 codestream");
}

}  // namespace glanc_jpeg2000
