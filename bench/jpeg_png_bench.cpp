// JPEG and PNG in memory through the codec tables: full and reduced (thumbnail) JPEG decodes,
// the PNG decode, and both writers at their page defaults. The JPEG is the file named by
// GLANC_BENCH_JPEG when set (bench/jpeg_png_vs_peers.sh sets it, to time the same file as
// djpeg); otherwise a 6000 x 4000 photo-like picture made here and written with our encoder.
// The PNG is the decoded JPEG written by our PNG encoder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"

namespace glanc {
namespace {

int AppendToVector(CodecIo* io, const void* buffer, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(io->source);
  const auto* p = static_cast<const uint8_t*>(buffer);
  out->insert(out->end(), p, p + count);
  return 1;
}

// Writes frame 0 of info with an encoder into memory.
std::vector<uint8_t> Encode(PictureInfo* info, const char* short_name) {
  std::vector<uint8_t> out;
  const CodecEntry* encoder = EncoderAt(FindEncoder(short_name));
  if (!encoder) return out;
  CodecIo io;
  FillCodecServices(&io);
  io.Write = AppendToVector;
  io.source = &out;
  if (!encoder->Save(&io, info)) out.clear();
  if (encoder->Cleanup) encoder->Cleanup(&io);
  return out;
}

// Smooth colour fields with fine grain, as in a photograph: a plain gradient would compress
// (and decode) unrealistically fast.
void MakePhoto(Image* im, int32_t w, int32_t h) {
  CreateImage(im, w, h, 24);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = RowAt(im, y);
    for (int32_t x = 0; x < w; x++) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = int(seed >> 28) - 8;
      const int r = (x * 255 / w + grain) & 0xFF;
      const int g = ((y * 255 / h) ^ (x >> 6)) & 0xFF;
      const int b = (((x + y) >> 3) + grain * 2) & 0xFF;
      row[3 * x] = uint8_t(b);
      row[3 * x + 1] = uint8_t(g);
      row[3 * x + 2] = uint8_t(r);
    }
  }
}

struct Inputs {
  std::vector<uint8_t> jpeg;
  std::vector<uint8_t> png;
  int32_t width = 0, height = 0;
  PictureInfo picture;  // the decoded JPEG, for the writers
};

const Inputs& TheInputs() {
  static Inputs in = [] {
    Inputs s;
    EnsureCodecTables();
    InitPictureInfo(&s.picture);
    if (const char* path = std::getenv("GLANC_BENCH_JPEG")) {
      std::ifstream f(path, std::ios::binary);
      s.jpeg.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    } else {
      PictureInfo made;
      InitPictureInfo(&made);
      MakePhoto(GetFrame(&made, 0), 6000, 4000);
      s.jpeg = Encode(&made, "JPG");
      FreePictureInfo(&made);
    }
    PictureLoader loader;
    if (loader.LoadMemory(s.jpeg.data(), s.jpeg.size())) {
      MoveImage(GetFrame(&s.picture, 0), &loader.info.frames[0]);
      s.width = s.picture.frames[0].width;
      s.height = s.picture.frames[0].height;
      s.png = Encode(&s.picture, "PNG");
    }
    return s;
  }();
  return in;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, int reduced) {
  const Inputs& in = TheInputs();
  PictureLoader loader;
  loader.reduced = reduced;
  loader.wanted_width = in.width / 8;
  loader.wanted_height = in.height / 8;
  for (auto _ : state) {
    if (!loader.LoadMemory(bytes.data(), bytes.size())) state.SkipWithError(loader.info.message);
  }
  state.SetLabel(std::to_string(loader.info.frames[0].width) + "x" +
                 std::to_string(loader.info.frames[0].height));
  state.SetItemsProcessed(state.iterations() * int64_t(in.width) * in.height);
}

void BM_JpegDecodeFull(benchmark::State& state) {
  Decode(state, TheInputs().jpeg, 0);
}
void BM_JpegDecodeReduced8(benchmark::State& state) {
  Decode(state, TheInputs().jpeg, 1);
}
void BM_PngDecode(benchmark::State& state) {
  Decode(state, TheInputs().png, 0);
}

void EncodeBench(benchmark::State& state, const char* short_name) {
  Inputs& in = const_cast<Inputs&>(TheInputs());
  size_t size = 0;
  for (auto _ : state) size = Encode(&in.picture, short_name).size();
  state.SetLabel(std::to_string(size) + " bytes");
  state.SetItemsProcessed(state.iterations() * int64_t(in.width) * in.height);
}

void BM_JpegEncode(benchmark::State& state) {
  EncodeBench(state, "JPG");
}
void BM_PngEncode(benchmark::State& state) {
  EncodeBench(state, "PNG");
}

BENCHMARK(BM_JpegDecodeFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeReduced8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glanc
