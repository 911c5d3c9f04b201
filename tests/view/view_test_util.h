// Pages and pictures for the view tests: random pictures of each depth as loaded pictures,
// ready pages placed straight into a view, a 24-bit BMP writer for folder fixtures, and a
// window framebuffer that paints and scrolls the way the real window does.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/image.h"
#include "view/view_geometry.h"
#include "view/view_paint.h"
#include "view/view_state.h"

namespace glanc::test {

// A picture of the depth with random pixels (and a random colour table below 24 bits).
inline SharedPicture RandomPicture(int32_t w, int32_t h, int32_t bpp, uint32_t seed) {
  auto p = std::make_shared<LoadedPicture>();
  EXPECT_TRUE(CreateImage(p->image.get(), w, h, bpp));
  std::mt19937 rng(seed);
  for (int32_t i = 0; i < p->image->palette_bytes; i++) p->image->palette[i] = uint8_t(rng() >> 24);
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = RowAt(p->image.get(), y);
    for (int32_t i = 0; i < p->image->stride; i++) row[i] = uint8_t(rng() >> 24);
  }
  p->fileWidth = w;
  p->fileHeight = h;
  p->fileBpp = bpp;
  return p;
}

// Makes slot a ready page of the view; with a picture its size comes from it, else the
// page has the given size and no pixels (enough for the geometry).
inline void PutPage(ViewState& view, int slot, int32_t w, int32_t h,
                    SharedPicture picture = nullptr) {
  PageSlot& page = view.pages[slot];
  page = PageSlot{};
  page.picture = std::move(picture);
  page.imageWidth = w;
  page.imageHeight = h;
  page.ready = 1;
  page.listIndex = slot;
  view.pageCount = std::max(view.pageCount, slot + 1);
  LayoutPage(view, page);
}

// The window's pixels as 0xFFRRGGBB, painted through the view's paint path.
class Framebuffer {
 public:
  Framebuffer(int32_t w, int32_t h) : w_(w), h_(h), pixels_(size_t(w) * h, 0x12345678u) {}

  PaintSink Sink() {
    PaintSink sink;
    sink.fillBlack = [this](const ViewRect& r) {
      for (int32_t y = r.top; y < r.bottom; y++)
        for (int32_t x = r.left; x < r.right; x++) At(x, y) = 0xFF000000u;
    };
    sink.copy = [this](const PixelBand& b) {
      for (int32_t y = 0; y < b.height; y++) {
        const uint8_t* row = b.pixels + y * b.stride;
        for (int32_t x = 0; x < b.width; x++) {
          uint32_t v;
          std::memcpy(&v, row + 4 * x, 4);
          At(b.x + x, b.y + y) = v;
        }
      }
    };
    return sink;
  }

  // Moves the contents by (dx, dy) as a window scroll does; returns the uncovered
  // rectangles, which the caller paints.
  std::vector<ViewRect> Scroll(int32_t dx, int32_t dy) {
    std::vector<uint32_t> moved(pixels_.size(), 0xDEADBEEFu);
    for (int32_t y = 0; y < h_; y++)
      for (int32_t x = 0; x < w_; x++) {
        int32_t sx = x - dx, sy = y - dy;
        if (sx >= 0 && sx < w_ && sy >= 0 && sy < h_) moved[size_t(y) * w_ + x] = At(sx, sy);
      }
    pixels_ = moved;
    std::vector<ViewRect> strips;
    if (dy > 0) strips.push_back({0, 0, w_, dy});
    if (dy < 0) strips.push_back({0, h_ + dy, w_, h_});
    if (dx > 0) strips.push_back({0, 0, dx, h_});
    if (dx < 0) strips.push_back({w_ + dx, 0, w_, h_});
    return strips;
  }

  uint32_t& At(int32_t x, int32_t y) {
    EXPECT_TRUE(x >= 0 && x < w_ && y >= 0 && y < h_) << x << "," << y;
    static uint32_t sink = 0;
    if (x < 0 || x >= w_ || y < 0 || y >= h_) return sink;
    return pixels_[size_t(y) * w_ + x];
  }
  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  int32_t w_, h_;
  std::vector<uint32_t> pixels_;
};

// A 24-bit bottom-up BMP of w x h whose pixel (x, y from the top) is colour(x, y).
template <class ColourFn>
inline void WriteBmp(const std::string& path, int32_t w, int32_t h, ColourFn colour) {
  const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * uint32_t(h);
  std::vector<uint8_t> file(54 + dataSize, 0);
  auto le32 = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) file[at + i] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  le32(2, uint32_t(file.size()));
  le32(10, 54);
  le32(14, 40);
  le32(18, uint32_t(w));
  le32(22, uint32_t(h));
  file[26] = 1;
  file[28] = 24;
  le32(34, dataSize);
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = file.data() + 54 + size_t(h - 1 - y) * stride;
    for (int32_t x = 0; x < w; x++) {
      uint32_t rgb = colour(x, y);
      row[3 * x] = uint8_t(rgb);
      row[3 * x + 1] = uint8_t(rgb >> 8);
      row[3 * x + 2] = uint8_t(rgb >> 16);
    }
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, file.data(), file.size()), ssize_t(file.size()));
  ::close(fd);
}

}  // namespace glanc::test
