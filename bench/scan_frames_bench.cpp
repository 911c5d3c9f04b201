// The scanner's frame assembler on an A4 page at 300 dpi (2480 x 3508), fed in the 64 KiB
// pieces the reader uses: 8- and 16-bit colour and gray, and three-pass colour.
#include <benchmark/benchmark.h>

#include <vector>

#include "image/owned_image.h"
#include "scan/frame_assembler.h"

namespace {

using namespace glanc;

// Times the assembly of a page from raw bytes already in memory, so no device or file is read
// while the clock runs. Both benchmarks build their input before the timed loop, then pass each
// frame through Feed to a new assembler and take the finished image from it.
constexpr int32_t kWidth = 2480, kHeight = 3508;
constexpr size_t kChunk = 64 * 1024;

void Feed(FrameAssembler& a, const FrameParameters& p, const std::vector<uint8_t>& data) {
  std::string why;
  a.BeginFrame(p, &why);
  // The last piece is cut to what is left: 8-bit colour has 26,099,520 bytes, so 398 full pieces
  // and one of 16,192.
  for (size_t at = 0; at < data.size(); at += kChunk)
    a.Add(data.data() + at, std::min(kChunk, data.size() - at), &why);
  a.EndFrame(&why);
}

void BM_AssemblePage(benchmark::State& state) {
  const auto format = static_cast<FrameFormat>(state.range(0));
  const int32_t depth = static_cast<int32_t>(state.range(1));
  const int32_t samples = format == FrameFormat::kRgb ? 3 : 1;
  // Bytes per line have no padding: 16-bit colour gives 2480 * 3 * 16 / 8 = 14,880.
  FrameParameters p{format, true, kWidth * samples * depth / 8, kWidth, kHeight, depth};
  std::vector<uint8_t> data(size_t(p.bytesPerLine) * kHeight);
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    FrameAssembler a;
    Feed(a, p, data);
    OwnedImage page;
    std::string why;
    a.TakeImage(page.get(), &why);
    benchmark::DoNotOptimize(page->bits);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_AssemblePage)
    ->Args({int64_t(FrameFormat::kRgb), 8})
    ->Args({int64_t(FrameFormat::kRgb), 16})
    ->Args({int64_t(FrameFormat::kGray), 8})
    ->Args({int64_t(FrameFormat::kGray), 16})
    ->Unit(benchmark::kMillisecond);

void BM_AssembleThreePass(benchmark::State& state) {
  std::vector<uint8_t> data(size_t(kWidth) * kHeight, 0x5A);
  for (auto _ : state) {
    FrameAssembler a;
    // One assembler takes all three passes before TakeImage; only the blue one sets the flag to
    // true.
    Feed(a, {FrameFormat::kRed, false, kWidth, kWidth, kHeight, 8}, data);
    Feed(a, {FrameFormat::kGreen, false, kWidth, kWidth, kHeight, 8}, data);
    Feed(a, {FrameFormat::kBlue, true, kWidth, kWidth, kHeight, 8}, data);
    OwnedImage page;
    std::string why;
    a.TakeImage(page.get(), &why);
    benchmark::DoNotOptimize(page->bits);
  }
  // The same buffer is fed once per pass, hence the factor 3.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()) * 3);
}
BENCHMARK(BM_AssembleThreePass)->Unit(benchmark::kMillisecond);

}  // namespace
