/*
 * Checks GIF reading and writing with fixture files, with streams assembled code by code, and with
 * pictures saved and then decoded again. The hand-made streams are loaded from memory and mostly
 * judged by table indices, which shows directly what each LZW code produced. Saved pictures go
 * through SaveGif into a temporary folder and come back through PictureLoader; in the broadest
 * write test ImageMagick and giftopnm decode them too when installed. Images keep their bottom row
 * first while the peers and the expected lists start at the top, so the comparing helpers flip
 * rows. A colour reducer is set before 24-bit pictures are saved.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/pass_preview.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "process/reduce_colours.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

const std::string kDir = std::string(GLANC_TEST_DATA) + "/image/codecs/gif/";

using test::HaveTool;
using test::kMagick;
using test::MagickRgb;
using test::NetpbmRgba;
using test::Quote;
using test::Rgba;
using test::TempFolder;

// The frame number goes into ImageMagick's own file syntax: frame 0 of out.gif is asked for as
// "out.gif[0]", which yields a single picture even from an animation.
bool MagickDecode(const std::string& path, int frame, Rgba* out) {
  return MagickRgb(path + "[" + std::to_string(frame) + "]", out);
}

// Every pixel of im (bottom-up rows) against the peer's top-down RGB bytes.
void ExpectSamePixels(const Image* im, const Rgba& d, const std::string& what) {
  // The sizes must agree before the loops run, since they take their bounds from the peer's
  // picture but read ours as well; a mismatch leaves the function here.
  ASSERT_EQ(im->width, d.width) << what;
  ASSERT_EQ(im->height, d.height) << what;
  int wrong = 0;
  for (int y = 0; y < d.height; y++)
    for (int x = 0; x < d.width; x++) {
      // Row y from the top is row height - 1 - y of ours: in a picture 21 rows high, the peer's
      // row 0 is our row 20.
      const uint32_t p = GetPixel(im, x, im->height - 1 - y);
      const uint8_t* q = d.at(x, y);
      if (((p >> 16) & 255) != q[0] || ((p >> 8) & 255) != q[1] || (p & 255) != q[2]) {
        // Only the first three differences are printed, but all are counted, so a wholly wrong
        // picture gives a short log and still a true total.
        if (wrong++ < 3)
          ADD_FAILURE() << what << " differs at " << x << "," << y << ": ours " << std::hex << p;
      }
    }
  EXPECT_EQ(wrong, 0) << what;
}

// A file that cannot be opened gives an empty vector, not an error, so callers have to notice that
// themselves.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// The fixture's first frame is larger than its screen and is passed over, so the size must come
// out right without that frame. In this mode a successful load leaves the format's name in the
// message, where a full load leaves it empty.
TEST(GifRead, IdentifyGivesTheFirstFittingImage) {
  PictureLoader loader;
  loader.identify_only = 1;
  ASSERT_TRUE(loader.LoadFile(kDir + "oversized.gif"));
  EXPECT_STREQ(loader.info.message, "GIF");
  EXPECT_EQ(loader.info.width, 20);
  EXPECT_EQ(loader.info.height, 10);
}

// ---- crafted streams ----

// Builds a GIF around hand-made LZW codes.
class GifBuilder {
 public:
  // Writes everything up to the LZW data: signature, screen size, global colour table and one
  // image covering the whole screen. The table's size is stored as an exponent less one, so
  // table_bits 2 gives 0x81, a table of 4 entries; table_bits has to lie in 1 to 8.
  GifBuilder(int width, int height, int table_bits, bool interlaced = false) {
    const char head[] = "GIF89a";
    bytes_.insert(bytes_.end(), head, head + 6);
    Le16(width);
    Le16(height);
    bytes_.push_back(uint8_t(0x80 | (table_bits - 1)));
    bytes_.push_back(0);
    bytes_.push_back(0);
    for (int i = 0; i < (1 << table_bits); i++) {  // entry i: (i, 2i, 3i)
      bytes_.push_back(uint8_t(i));
      bytes_.push_back(uint8_t(2 * i));
      bytes_.push_back(uint8_t(3 * i));
    }
    bytes_.push_back(0x2C);
    Le16(0);
    Le16(0);
    Le16(width);
    Le16(height);
    bytes_.push_back(interlaced ? 0x40 : 0);
    // GIF does not allow a code size below 2, so even a two-entry table starts with 2.
    code_size_ = std::max(table_bits, 2);
    bytes_.push_back(uint8_t(code_size_));
    // Codes start one bit wider than the code size because the clear and end codes lie above the
    // plain indices: with size 2 these are 4 and 5, which need 3 bits.
    width_ = code_size_ + 1;
  }

  // Packs codes lowest bit first, as GIF wants. The 3-bit codes 4, 1, 2 add up to 4 + 8 + 128 =
  // 0x8C, which leaves as one byte with one bit still waiting. The code is not masked to the
  // width: bits above it are ORed into whatever follows.
  GifBuilder& Code(int code) {
    acc_ |= uint64_t(code) << bits_;
    bits_ += width_;
    while (bits_ >= 8) {
      data_.push_back(uint8_t(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
    return *this;
  }
  // Holds for the codes added afterwards. The builder keeps no string table, so a test that sends
  // enough codes must widen them itself at the moment the reader does.
  GifBuilder& Width(int w) {
    width_ = w;
    return *this;
  }

  // Flushes the last partial byte, padded with zero bits, and cuts the data into blocks of at most
  // 255 bytes, because a block's length is a single byte: 300 bytes become blocks of 255 and 45.
  // Call it once per builder, as the collected data is not cleared and would be appended again.
  std::vector<uint8_t> Finish(bool terminate = true) {
    if (bits_ > 0) data_.push_back(uint8_t(acc_));
    for (size_t i = 0; i < data_.size(); i += 255) {
      size_t n = std::min<size_t>(255, data_.size() - i);
      bytes_.push_back(uint8_t(n));
      bytes_.insert(bytes_.end(), data_.begin() + long(i), data_.begin() + long(i + n));
    }
    if (terminate) {
      bytes_.push_back(0);
      bytes_.push_back(0x3B);
    }
    return bytes_;
  }

  // The end code is this plus one and the first string the reader defines is this plus two.
  int clear() const { return 1 << code_size_; }

 private:
  void Le16(int v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
  }
  std::vector<uint8_t> bytes_, data_;
  int code_size_ = 2;
  int width_ = 3;
  uint64_t acc_ = 0;
  int bits_ = 0;
};

// Indices of the loaded picture, top row first.
std::vector<int> IndicesOf(const Image* im) {
  std::vector<int> v;
  for (int y = im->height - 1; y >= 0; y--)
    for (int x = 0; x < im->width; x++) v.push_back(int(GetIndex(im, x, y)));
  return v;
}

// Interlacing sends every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd from
// 1. With three rows the second pass is empty, so the indices 1, 2, 3 land in rows 0, 2, 1 and
// read 1, 3, 2 from the top.
TEST(GifRead, InterlacedHeightThreeFillsRowsZeroTwoOne) {
  GifBuilder b(1, 3, 2, true);
  const int c = b.clear();
  auto bytes = b.Code(c).Code(1).Code(2).Code(3).Code(c + 1).Finish();
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(IndicesOf(&loader.info.frames[0]), (std::vector<int>{1, 3, 2}));
}

// An interlaced image hands over every 8th, 4th and 2nd row once its first three passes are
// in, each row final; a plain one hands over nothing.
TEST(GifRead, InterlacedPassesHandOverFinishedRows) {
  const struct {
    const char* name;
    const char* steps;
  } cases[] = {{"interlaced.gif", "1x8 1x4 1x2"}, {"two_colours.gif", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    struct Recorder : PassWatcher {
      std::vector<std::pair<int32_t, OwnedImage>> grids;
      // The rows are copied at once because the load goes on filling the picture; a comparison
      // made only afterwards would not show whether they were final when announced.
      void GridDone(const Image& image, int32_t stepX, int32_t stepY) override {
        OwnedImage copy;
        ASSERT_EQ(stepX, 1);
        ASSERT_TRUE(SampleGrid(copy.get(), &image, 1, stepY));
        grids.emplace_back(stepY, std::move(copy));
      }
    } recorder;
    PictureLoader loader;
    {
      // The inner block ends the watch as soon as the load is over, while the recorder it points
      // to is still alive.
      WatchPasses watch(&recorder);
      ASSERT_TRUE(loader.LoadFile(kDir + c.name));
    }
    const Image* finished = &loader.info.frames[0];
    std::string steps;
    for (auto& [stepY, grid] : recorder.grids) {
      OwnedImage last;
      // Taking the same rows from the finished picture and comparing them shows that no later pass
      // changed a row already handed over.
      ASSERT_TRUE(SampleGrid(last.get(), finished, 1, stepY));
      EXPECT_EQ(IndicesOf(grid.get()), IndicesOf(last.get())) << "every " << stepY << "th row";
      steps += (steps.empty() ? "1x" : " 1x") + std::to_string(stepY);
    }
    EXPECT_EQ(steps, c.steps);
  }
}

// With no clear code to trigger a reset, the table and the 3-bit width must be ready before the
// first code, and that first code must not try to extend a previous string.
TEST(GifRead, AStreamWithoutALeadingClearCodeStartsCleared) {
  GifBuilder b(4, 1, 2);
  const int c = b.clear();                                      // 4; first free code 6
  auto bytes = b.Code(1).Code(2).Code(6).Code(c + 1).Finish();  // 6 = "1 2"
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(IndicesOf(&loader.info.frames[0]), (std::vector<int>{1, 2, 1, 2}));
}

TEST(GifRead, CodesBeyondTheDepthAreMasked) {
  // A 4-entry table (a 4-bit picture) with a code size of 8: indices up to 255 arrive.
  std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 1, 0, 0x81, 0, 0};
  for (int i = 0; i < 12; i++) bytes.push_back(uint8_t(i * 20));
  // A 3x1 image without a local table, then code size 8 and one block of 6 bytes. The codes
  // straddle the bytes: 0x00 is the low eight bits of 256, and its ninth bit is the lowest bit of
  // the 0xFF after it.
  const uint8_t tail[] = {0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0, 8,
                          // codes 256 (clear), 0xFF, 0x12, 0x03, 257 (end), 9 bits each
                          6, 0x00, 0xFF, 0x49, 0x18, 0x10, 0x10, 0, 0x3B};
  bytes.insert(bytes.end(), std::begin(tail), std::end(tail));
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  const Image* im = &loader.info.frames[0];
  ASSERT_EQ(im->bpp, 4);
  // Only the low four bits fit a 4-bit picture: 0xFF becomes 15, 0x12 becomes 2 and 3 stays 3.
  EXPECT_EQ(IndicesOf(im), (std::vector<int>{15, 2, 3}));
}

TEST(GifRead, DamagedDataKeepsTheRowsDecoded) {
  struct Case {
    const char* what;
    std::vector<int> codes;
  };
  // This builder only supplies the code numbers, 4 for clear and 5 for end; its stream is never
  // finished.
  GifBuilder probe(4, 2, 2);
  const int c = probe.clear(), end = c + 1;
  const Case cases[] = {
      {"code far beyond the table", {c, 1, 2, 60, 3, end}},
      {"clear codes in a row", {c, c, c, 3, 3, end}},
      {"no end code", {c, 1, 1}},
      {"first code after clear is a string", {c, 7, 2, end}},
  };
  for (const Case& k : cases) {
    GifBuilder b(4, 2, 2);
    for (int code : k.codes) b.Code(code);
    auto bytes = b.Finish();
    PictureLoader loader;
    // Only the success of the load is required here, not particular pixels. "no end code", for
    // one, supplies 2 of the picture's 8 pixels.
    EXPECT_TRUE(loader.LoadMemory(bytes.data(), bytes.size())) << k.what;
  }
  // A file cut in its data shows the rows before the cut.
  auto whole = ReadFile(kDir + "rose87.gif");
  PictureLoader full;
  ASSERT_TRUE(full.LoadMemory(whole.data(), whole.size()));
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(whole.size() / 2));
  PictureLoader part;
  ASSERT_TRUE(part.LoadMemory(cut.data(), cut.size()));
  const Image* a = &full.info.frames[0];
  const Image* b = &part.info.frames[0];
  ASSERT_EQ(b->height, a->height);
  // Row height - 1 is the top row, the first one decoded and so well before the cut. At 8 bits a
  // pixel, width bytes are exactly one row.
  EXPECT_EQ(std::memcmp(RowAt(a, a->height - 1), RowAt(b, b->height - 1), size_t(a->width)), 0);
}

TEST(GifRead, LongChainsAndAFullTable) {
  // A 1x8000 picture of one colour: the table fills to 4096 and the codes reach 12 bits.
  GifBuilder b(8000, 1, 2);
  const int c = b.clear();
  b.Code(c).Code(1);
  int free_code = c + 2, width = 3, produced = 1, prev = 1, prev_len = 1;
  while (produced < 8000) {
    // Each code repeats the previous string plus one: the "KwKwK" case every time.
    int code = free_code < 4096 ? free_code : prev;
    int len = free_code < 4096 ? prev_len + 1 : prev_len;
    // A string that would run past the last pixel is replaced by the plain index 1, which restarts
    // the chain at length 1 and lets the count end at exactly 8000.
    if (produced + len > 8000) {
      code = 1;
      len = 1;
    }
    b.Code(code);
    produced += len;
    // Follows the reader's table so that both change width at the same code: once code 7 is
    // defined the next free one is 8, which no longer fits 3 bits, so the following code takes 4.
    // GIF codes stop at 12 bits.
    if (free_code < 4096) {
      free_code++;
      if (free_code >= (1 << width) && width < 12) b.Width(++width);
    }
    prev = code;
    prev_len = len;
  }
  b.Code(c + 1);
  auto bytes = b.Finish();
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  for (int v : IndicesOf(&loader.info.frames[0])) ASSERT_EQ(v, 1);
}

// The message shows how far each file got: a short header or a wrong signature is not taken for a
// GIF at all, while the others are recognised and then refused by the GIF reader. The oversized
// image is 2 wide on a screen of 1, and the cut descriptor has 2 of its 9 bytes.
TEST(GifRead, Refusals) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int ok;
    const char* message;
  };
  const Case cases[] = {
      {"short header", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, 0, "Unrecognized format"},
      {"not a GIF", {'G', 'I', 'F', '7', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, 0, "Unrecognized format"},
      {"no image",
       {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B},
       0,
       "No picture in GIF file"},
      {"only an oversized image",
       {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C,
        0,   0,   0,   0,   2,   0,   1, 0, 0, 2, 1, 0, 0, 0x3B},
       0,
       "No picture in GIF file"},
      {"cut descriptor",
       {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0},
       0,
       "Corrupt GIF image descriptor"},
  };
  for (const Case& k : cases) {
    PictureLoader loader;
    EXPECT_EQ(loader.LoadMemory(k.bytes.data(), k.bytes.size()), k.ok) << k.what;
    EXPECT_STREQ(loader.info.message, k.message) << k.what;
  }
}

// ---- writing ----

using Picture = OwnedImage;

void FillPicture(Image* im, int w, int h, int bpp, int colours_used) {
  ASSERT_TRUE(CreateImage(im, w, h, bpp));
  // The seed depends only on width and depth, so the same arguments give the same picture in every
  // run and a failure can be repeated.
  std::mt19937 rng(uint32_t(w * 31 + bpp));
  if (bpp <= 8) {
    for (int i = 0; i < im->colours; i++) {
      im->palette[i * 4] = uint8_t(rng());
      im->palette[i * 4 + 1] = uint8_t(rng());
      im->palette[i * 4 + 2] = uint8_t(rng());
    }
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        SetIndex(im, x, y, (x / 3 + y * 7 + (rng() % 3 == 0 ? int(rng()) : 0)) % colours_used);
  } else {
    // Red and green ramps with noise in the low six bits of blue. At 120x80 this makes thousands
    // of colours, so saving as GIF has to reduce them.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        SetPixelRgb(im, x, y,
                    (uint32_t(x * 255 / w) << 16) | (uint32_t(y * 255 / h) << 8) | (rng() & 63));
  }
}

// compression is the encoder's first option string: "1" packs, "0" does not, and "" takes the
// default. The picture is copied because FreePictureInfo releases the context's frames, and the
// caller's picture must outlive the save.
int SaveGif(const Image* im, const char* compression, const std::string& path) {
  SaveContext context;
  Image* frame = GetFrame(&context.info, 0);
  if (!CopyImage(frame, im)) return 0;
  SetSaveSettings(&context, compression, "", "");
  int ok = SaveImage(FindEncoder("GIF"), &context, path);
  FreePictureInfo(&context.info);
  return ok;
}

TEST(GifWrite, BothModesReadIdenticallyInThePeers) {
  const bool magick = HaveTool(kMagick);
  const bool netpbm = HaveTool("giftopnm");
  struct Case {
    int w, h, bpp, used;
  } cases[] = {{37, 21, 1, 2},    {64, 33, 4, 16},  {200, 150, 8, 256}, {1, 1, 8, 1},
               {301, 97, 8, 100}, {120, 80, 24, 0}, {700, 300, 8, 256}};
  SetColourReducer(WuReduceColours);
  TempFolder dir("gif");
  for (const Case& c : cases)
    for (const char* mode : {"1", "0"}) {
      Picture src;
      FillPicture(src.get(), c.w, c.h, c.bpp, c.used);
      const std::string path = dir / "out.gif";
      ASSERT_TRUE(SaveGif(src.get(), mode, path)) << c.bpp;
      // What the picture becomes: a 24-bit one goes through the writers' reduction.
      Picture expected;
      // The file is compared with this picture pixel for pixel, so reducing the same source twice
      // must give the same colours. Other depths must come back unchanged.
      if (c.bpp == 24)
        ASSERT_TRUE(ReduceColours(expected.get(), src.get(), 8));
      else
        ASSERT_TRUE(CopyImage(expected.get(), src.get()));
      const std::string what = std::to_string(c.bpp) + "-bit " + std::to_string(c.w) + "x" +
                               std::to_string(c.h) + " compression " + mode;
      PictureLoader ours;
      ASSERT_TRUE(ours.LoadFile(path)) << what;
      EXPECT_EQ(ours.info.frames[0].bpp, expected->bpp) << what;
      for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
          ASSERT_EQ(GetPixel(&ours.info.frames[0], x, y), GetPixel(expected.get(), x, y)) << what;
      Rgba d;
      if (magick) {
        ASSERT_TRUE(MagickDecode(path, 0, &d)) << what;
        ExpectSamePixels(expected.get(), d, "ImageMagick " + what);
      }
      if (netpbm) {
        ASSERT_TRUE(NetpbmRgba("giftopnm " + Quote(path), &d)) << what;
        ExpectSamePixels(expected.get(), d, "giftopnm " + what);
      }
    }
  // Comes last so that our own reader has checked every case before the test is marked as skipped.
  if (!magick || !netpbm) GTEST_SKIP() << "a peer tool is missing; only our reader checked";
}

TEST(GifWrite, LayoutOfTheFile) {
  Picture one;
  FillPicture(one.get(), 9, 4, 1, 2);
  TempFolder dir("gif");
  const std::string path = dir / "layout.gif";
  ASSERT_TRUE(SaveGif(one.get(), "0", path));  // one code per pixel
  auto b = ReadFile(path);
  ASSERT_GT(b.size(), 30u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
  EXPECT_EQ(b[10], 0x80);  // a 2-entry global table
  // The signature and screen header take 13 bytes and the two-entry table 6, which puts the
  // control extension at 19. Its 8 bytes put the image descriptor at 27, whose 10 bytes put the
  // code size at 37.
  EXPECT_EQ(b[13 + 6], 0x21);
  EXPECT_EQ(b[13 + 7], 0xF9);
  EXPECT_EQ(b[13 + 6 + 8], 0x2C);
  EXPECT_EQ(b[13 + 6 + 8 + 10], 2);  // code size 2 for a 1-bit picture
  EXPECT_EQ(b.back(), 0x3B);

  // A 100-colour 8-bit picture: 256 entries, the last 156 black.
  Picture eight;
  FillPicture(eight.get(), 20, 20, 8, 100);
  SetColourCount(eight.get(), 100);
  ASSERT_TRUE(SaveGif(eight.get(), "1", path));
  b = ReadFile(path);
  // 0x80 announces the global table, 0x70 a colour resolution of 8 bits, and the low 7 a table of
  // 2 to the 8th, 256 entries.
  EXPECT_EQ(b[10], 0xE7);
  // Entry i starts at byte 13 + 3i, so the unused part begins at byte 313.
  for (int i = 100; i < 256; i++)
    for (int k = 0; k < 3; k++) ASSERT_EQ(b[13 + i * 3 + k], 0) << i;

  // Without compression the file is larger and decodes the same.
  Picture big;
  FillPicture(big.get(), 300, 200, 8, 4);
  ASSERT_TRUE(SaveGif(big.get(), "1", path));
  const size_t packed = ReadFile(path).size();
  ASSERT_TRUE(SaveGif(big.get(), "0", path));
  EXPECT_GT(ReadFile(path).size(), packed);
  // Empty settings are the option page's default: compressed.
  ASSERT_TRUE(SaveGif(big.get(), "", path));
  EXPECT_EQ(ReadFile(path).size(), packed);
}

TEST(GifWrite, SavesOnSeveralThreadsAtOnce) {
  // The writer keeps its state per save: simultaneous saves do not mix their codes.
  SetColourReducer(WuReduceColours);
  TempFolder dir("gif");
  std::vector<std::thread> threads;
  // Each thread writes only its own int, so no lock is needed; the elements of a vector<bool>
  // could share a byte and would race.
  std::vector<int> good(6, 0);
  for (int t = 0; t < 6; t++)
    threads.emplace_back([t, &good, &dir] {
      Picture src;
      // Odd threads save 8-bit pictures and even ones 24-bit, so colour reduction runs at the same
      // time as plain saves.
      FillPicture(src.get(), 150 + t * 13, 90 + t, t % 2 ? 8 : 24, 200);
      const std::string path = dir / ("thread" + std::to_string(t) + ".gif");
      int ok = 1;
      for (int round = 0; round < 3 && ok; round++) {
        ok = SaveGif(src.get(), round % 2 ? "0" : "1", path);
        PictureLoader back;
        ok = ok && back.LoadFile(path) && back.info.frames[0].width == src->width;
      }
      good[size_t(t)] = ok;
    });
  // The threads hold references to good and dir, so all must end before the results are read and
  // the folder goes away.
  for (auto& th : threads) th.join();
  for (int g : good) EXPECT_EQ(g, 1);
}

// GIF stores sizes in 16 bits, at most 65535, so a width of 70000 must be refused rather than cut
// down. SaveGif is not used here because it frees its context and returns only success or failure,
// while this test needs the message.
TEST(GifWrite, TooLargeForTheFormat) {
  Picture wide;
  ASSERT_TRUE(CreateImage(wide.get(), 70000, 1, 8));
  SaveContext context;
  ASSERT_TRUE(CopyImage(GetFrame(&context.info, 0), wide.get()));
  TempFolder dir("gif");
  EXPECT_FALSE(SaveImage(FindEncoder("GIF"), &context, dir / "wide.gif"));
  EXPECT_STREQ(context.info.message, "Picture too large for GIF");
  FreePictureInfo(&context.info);
}

}  // namespace
}  // namespace glanc
