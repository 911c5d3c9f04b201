// Frames to pictures: gray and RGB at 1, 8 and 16 bits, three passes in any order, lines
// of unknown count, padded lines, data in any pieces, short frames, and the parameters we
// refuse before allocating anything.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"
#include "scan/frame_assembler.h"

namespace glanc {
namespace {

// One frame: its parameters and its bytes.
struct Frame {
  FrameParameters p;
  std::vector<uint8_t> data;
};

// A 3 x 2 picture with distinct values: pixel (x, y) is red 10 + x + 3y, green 100 + ...,
// blue 200 + ..., gray as red.
uint8_t Value(int c, int x, int y) {
  return static_cast<uint8_t>((c == 0 ? 10 : c == 1 ? 100 : 200) + x + 3 * y);
}

void PutSample(std::vector<uint8_t>& line, int depth, size_t i, uint8_t v) {
  if (depth == 16) {
    const uint16_t w = static_cast<uint16_t>(v << 8 | 0x5A);  // the low byte is dropped
    std::memcpy(line.data() + 2 * i, &w, 2);
  } else {
    line[i] = v;
  }
}

// A frame of format at depth 8 or 16 with pad bytes after each line.
Frame MakeFrame(FrameFormat format, int depth, int pad, int32_t lines, bool last = true) {
  const int w = 3, h = 2;
  const int samples = format == FrameFormat::kRgb ? 3 : 1;
  Frame f;
  f.p.format = format;
  f.p.depth = depth;
  f.p.pixelsPerLine = w;
  f.p.bytesPerLine = w * samples * depth / 8 + pad;
  f.p.lines = lines;
  f.p.lastFrame = last;
  for (int y = 0; y < h; y++) {
    std::vector<uint8_t> line(size_t(f.p.bytesPerLine), 0xEE);
    for (int x = 0; x < w; x++) {
      if (format == FrameFormat::kRgb)
        for (int c = 0; c < 3; c++) PutSample(line, depth, size_t(x * 3 + c), Value(c, x, y));
      else
        PutSample(line, depth, size_t(x),
                  Value(format == FrameFormat::kGreen  ? 1
                        : format == FrameFormat::kBlue ? 2
                                                       : 0,
                        x, y));
    }
    f.data.insert(f.data.end(), line.begin(), line.end());
  }
  return f;
}

// Feeds frames in pieces of chunk bytes; the picture or the failure.
bool Assemble(const std::vector<Frame>& frames, size_t chunk, OwnedImage* out, FrameAssembler* a,
              std::string* why) {
  for (const Frame& f : frames) {
    if (!a->BeginFrame(f.p, why)) return false;
    for (size_t at = 0; at < f.data.size(); at += chunk)
      if (!a->Add(f.data.data() + at, std::min(chunk, f.data.size() - at), why)) return false;
    if (!a->EndFrame(why)) return false;
  }
  return a->PageComplete() && a->TakeImage(out->get(), why);
}

struct ColourCase {
  const char* what;
  std::vector<Frame> frames;
  bool gray;
};

TEST(FrameAssembler, GrayAndColourAtEightAndSixteenBitsPaddedOrNotInAnyPieces) {
  std::vector<ColourCase> cases;
  for (int depth : {8, 16}) {
    for (int pad : {0, 3}) {
      for (int32_t lines : {2, -1}) {
        cases.push_back({"gray", {MakeFrame(FrameFormat::kGray, depth, pad, lines)}, true});
        cases.push_back({"rgb", {MakeFrame(FrameFormat::kRgb, depth, pad, lines)}, false});
        cases.push_back({"three-pass RGB",
                         {MakeFrame(FrameFormat::kRed, depth, pad, lines, false),
                          MakeFrame(FrameFormat::kGreen, depth, pad, lines, false),
                          MakeFrame(FrameFormat::kBlue, depth, pad, lines, true)},
                         false});
        cases.push_back({"three-pass BGR",
                         {MakeFrame(FrameFormat::kBlue, depth, pad, lines, false),
                          MakeFrame(FrameFormat::kRed, depth, pad, lines, false),
                          MakeFrame(FrameFormat::kGreen, depth, pad, lines, true)},
                         false});
      }
    }
  }
  for (const ColourCase& c : cases) {
    for (size_t chunk : {size_t(1), size_t(5), size_t(4096)}) {
      const Frame& f0 = c.frames[0];
      SCOPED_TRACE(std::string(c.what) + " depth " + std::to_string(f0.p.depth) + " bpl " +
                   std::to_string(f0.p.bytesPerLine) + " lines " + std::to_string(f0.p.lines) +
                   " chunk " + std::to_string(chunk));
      FrameAssembler a;
      OwnedImage picture;
      std::string why;
      ASSERT_TRUE(Assemble(c.frames, chunk, &picture, &a, &why)) << why;
      EXPECT_FALSE(a.Truncated());
      ASSERT_EQ(picture->width, 3);
      ASSERT_EQ(picture->height, 2);
      EXPECT_EQ(picture->bpp, c.gray ? 8 : 24);
      for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
          // GetPixel counts rows from the bottom.
          const uint32_t px = GetPixel(picture.get(), x, 1 - y) & 0xFFFFFF;
          const uint32_t want = c.gray ? Value(0, x, y) * 0x010101u
                                       : uint32_t(Value(0, x, y)) << 16 |
                                             uint32_t(Value(1, x, y)) << 8 | Value(2, x, y);
          EXPECT_EQ(px, want) << x << "," << y;
        }
    }
  }
}

TEST(FrameAssembler, OneBitGrayIsBlackAndWhiteWithOneForBlack) {
  // 10 pixels a line (two bytes, six bits unused) and a pad byte; 1 is black.
  Frame f;
  f.p = {FrameFormat::kGray, true, 3, 10, 2, 1};
  f.data = {0b10100000, 0b01000000, 0xFF, 0b00000000, 0b11000000, 0xFF};
  FrameAssembler a;
  OwnedImage picture;
  std::string why;
  ASSERT_TRUE(Assemble({f}, 2, &picture, &a, &why)) << why;
  ASSERT_EQ(picture->bpp, 1);
  const char* rows[2] = {"B.B......B", "........BB"};
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 10; x++)
      EXPECT_EQ(GetPixel(picture.get(), x, 1 - y) & 0xFFFFFF, rows[y][x] == 'B' ? 0u : 0xFFFFFFu)
          << x << "," << y;
}

TEST(FrameAssembler, OneBitColourSetsFullIntensity) {
  Frame f;
  f.p = {FrameFormat::kRgb, true, 1, 2, 1, 1};
  f.data = {0b10001100};  // pixel 0: red; pixel 1: green and blue
  FrameAssembler a;
  OwnedImage picture;
  std::string why;
  ASSERT_TRUE(Assemble({f}, 1, &picture, &a, &why)) << why;
  EXPECT_EQ(GetPixel(picture.get(), 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(GetPixel(picture.get(), 1, 0) & 0xFFFFFF, 0x00FFFFu);
}

TEST(FrameAssembler, AShortFrameKeepsItsWholeLinesAndSaysSo) {
  Frame f = MakeFrame(FrameFormat::kRgb, 8, 0, 5);  // 5 announced, 2 and a half sent
  f.data.resize(f.data.size() + 4, 1);
  FrameAssembler a;
  std::string why;
  ASSERT_TRUE(a.BeginFrame(f.p, &why));
  ASSERT_TRUE(a.Add(f.data.data(), f.data.size(), &why));
  ASSERT_TRUE(a.EndFrame(&why));
  EXPECT_TRUE(a.PageComplete());
  EXPECT_TRUE(a.Truncated());
  OwnedImage picture;
  ASSERT_TRUE(a.TakeImage(picture.get(), &why));
  EXPECT_EQ(picture->height, 2);
  EXPECT_EQ(a.LinesExpected(), 5);
  // Data past the announced lines is not taken.
  FrameAssembler b;
  Frame g = MakeFrame(FrameFormat::kGray, 8, 0, 1);
  ASSERT_TRUE(b.BeginFrame(g.p, &why));
  ASSERT_TRUE(b.Add(g.data.data(), g.data.size(), &why));
  ASSERT_TRUE(b.EndFrame(&why));
  EXPECT_EQ(b.Lines(), 1);
  // A missing colour pass leaves the page marked short.
  FrameAssembler c;
  OwnedImage two;
  ASSERT_TRUE(Assemble(
      {MakeFrame(FrameFormat::kRed, 8, 0, 2, false), MakeFrame(FrameFormat::kBlue, 8, 0, 2, true)},
      7, &two, &c, &why));
  EXPECT_TRUE(c.Truncated());
}

TEST(FrameAssembler, RefusesParametersAndSequencesItCannotTake) {
  struct Case {
    const char* what;
    FrameParameters p;
  } cases[] = {
      {"depth 4", {FrameFormat::kGray, true, 10, 20, 5, 4}},
      {"no pixels", {FrameFormat::kGray, true, 10, 0, 5, 8}},
      {"lines shorter than pixels", {FrameFormat::kRgb, true, 8, 3, 5, 8}},
      {"16-bit line too short", {FrameFormat::kGray, true, 5, 3, 5, 16}},
      {"too wide", {FrameFormat::kRgb, true, 3 * 300000, 300000, 2000, 8}},
      {"line bytes beyond reason", {FrameFormat::kGray, true, INT32_MAX, 8, 1, 8}},
      {"more pixels than a picture may have", {FrameFormat::kGray, true, 65536, 65536, 65536, 8}},
  };
  for (const Case& c : cases) {
    FrameAssembler a;
    std::string why;
    EXPECT_FALSE(a.BeginFrame(c.p, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  std::string why;
  {
    FrameAssembler a;  // a gray frame is a whole page
    Frame g = MakeFrame(FrameFormat::kGray, 8, 0, 2);
    ASSERT_TRUE(a.BeginFrame(g.p, &why));
    ASSERT_TRUE(a.Add(g.data.data(), g.data.size(), &why));
    ASSERT_TRUE(a.EndFrame(&why));
    EXPECT_FALSE(a.BeginFrame(MakeFrame(FrameFormat::kRed, 8, 0, 2).p, &why));
  }
  {
    FrameAssembler a;  // the same colour twice, and a colour pass of another width
    ASSERT_TRUE(a.BeginFrame(MakeFrame(FrameFormat::kRed, 8, 0, 2, false).p, &why));
    Frame r = MakeFrame(FrameFormat::kRed, 8, 0, 2, false);
    ASSERT_TRUE(a.Add(r.data.data(), r.data.size(), &why));
    ASSERT_TRUE(a.EndFrame(&why));
    EXPECT_FALSE(a.BeginFrame(r.p, &why));
    FrameParameters wider = MakeFrame(FrameFormat::kGreen, 8, 0, 2).p;
    wider.pixelsPerLine = 4;
    wider.bytesPerLine = 4;
    EXPECT_FALSE(a.BeginFrame(wider, &why));
  }
  {
    FrameAssembler a;  // no data at all
    ASSERT_TRUE(a.BeginFrame(MakeFrame(FrameFormat::kGray, 8, 0, -1).p, &why));
    EXPECT_FALSE(a.EndFrame(&why));
    OwnedImage picture;
    EXPECT_FALSE(a.TakeImage(picture.get(), &why));
    EXPECT_FALSE(a.Add(nullptr, 0, &why));  // outside a frame
  }
}

TEST(FrameAssembler, AnUnknownLineCountStopsAtThePictureCaps) {
  // One-bit lines of 65536 pixels: the cap of 2^28 pixels is reached after 4096 lines.
  FrameParameters p{FrameFormat::kGray, true, 8192, 65536, -1, 1};
  FrameAssembler a;
  std::string why;
  ASSERT_TRUE(a.BeginFrame(p, &why));
  std::vector<uint8_t> block(size_t(8192) * 512, 0x55);
  bool refused = false;
  for (int i = 0; i < 9 && !refused; i++) refused = !a.Add(block.data(), block.size(), &why);
  EXPECT_TRUE(refused);
  EXPECT_EQ(why, "The scan is larger than a picture may be");
  EXPECT_EQ(a.Lines(), 4096);
}

}  // namespace
}  // namespace glanc
