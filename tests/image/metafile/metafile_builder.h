// Metafiles built record by record for the tests: placeable WMFs and EMFs, and a player run
// that gives the picture's pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/dib_import.h"
#include "image/image.h"
#include "image/metafile/metafile_player.h"

namespace glanc::test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

// A colour as the records store it, from red, green, blue.
constexpr uint32_t Ref(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}
// A canvas colour, 0x00RRGGBB.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

inline uint32_t FloatBits(double v) {
  float f = float(v);
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// A packed DIB, bottom row first (height > 0) or top row first (height < 0), 24 bits, from
// rows of canvas colours listed top row first.
inline Bytes Dib24(const std::vector<std::vector<uint32_t>>& rows, bool top_down = false) {
  const int32_t h = int32_t(rows.size()), w = int32_t(rows[0].size());
  const uint32_t stride = (uint32_t(w) * 3 + 3) / 4 * 4;
  Bytes b;
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(top_down ? -h : h));
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; i++) Put32(b, 0);
  for (int32_t i = 0; i < h; i++) {
    const auto& row = rows[size_t(top_down ? i : h - 1 - i)];
    for (uint32_t c : row) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    for (uint32_t pad = uint32_t(w) * 3; pad < stride; pad++) b.push_back(0);
  }
  return b;
}

// A 1-bit DIB with a two-colour table, from rows of 0/1 listed top row first.
inline Bytes Dib1(const std::vector<std::vector<int>>& rows, uint32_t colour0, uint32_t colour1) {
  const int32_t h = int32_t(rows.size()), w = int32_t(rows[0].size());
  const uint32_t stride = (uint32_t(w) + 31) / 32 * 4;
  Bytes b;
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 2);
  Put32(b, 0);
  Put32(b, colour0);
  Put32(b, colour1);
  for (int32_t y = h - 1; y >= 0; y--) {
    Bytes row(stride, 0);
    for (int32_t x = 0; x < w; x++)
      if (rows[size_t(y)][size_t(x)]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x & 7));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// WMF records; parameters are 16-bit words in the order the file stores them (the last
// argument of the call first).
class WmfBuilder {
 public:
  WmfBuilder& Rec(uint16_t function, std::initializer_list<int32_t> words, const Bytes& raw = {}) {
    Bytes body;
    for (int32_t w : words) Put16(body, uint32_t(w) & 0xFFFF);
    body.insert(body.end(), raw.begin(), raw.end());
    if (body.size() % 2) body.push_back(0);
    Put32(records_, uint32_t(3 + body.size() / 2));
    Put16(records_, function);
    records_.insert(records_.end(), body.begin(), body.end());
    max_words_ = std::max<uint32_t>(max_words_, uint32_t(3 + body.size() / 2));
    return *this;
  }
  // A record with its size field set to words, whatever follows.
  WmfBuilder& RawRecord(uint32_t words, uint16_t function, const Bytes& body) {
    Put32(records_, words);
    Put16(records_, function);
    records_.insert(records_.end(), body.begin(), body.end());
    return *this;
  }

  WmfBuilder& Window(int x, int y, int w, int h) {
    Rec(0x020B, {y, x});
    return Rec(0x020C, {h, w});
  }
  WmfBuilder& Brush(uint32_t colour, int style = 0, int hatch = 0) {
    return Rec(0x02FC, {style, int32_t(colour & 0xFFFF), int32_t(colour >> 16), hatch});
  }
  WmfBuilder& Pen(int style, int width, uint32_t colour) {
    return Rec(0x02FA, {style, width, 0, int32_t(colour & 0xFFFF), int32_t(colour >> 16)});
  }
  WmfBuilder& NullPen() { return Pen(5, 0, 0); }
  WmfBuilder& Select(int slot) { return Rec(0x012D, {slot}); }
  WmfBuilder& Delete(int slot) { return Rec(0x01F0, {slot}); }
  WmfBuilder& Rectangle(int l, int t, int r, int b) { return Rec(0x041B, {b, r, t, l}); }
  WmfBuilder& Ellipse(int l, int t, int r, int b) { return Rec(0x0418, {b, r, t, l}); }
  WmfBuilder& MoveTo(int x, int y) { return Rec(0x0214, {y, x}); }
  WmfBuilder& LineTo(int x, int y) { return Rec(0x0213, {y, x}); }
  WmfBuilder& Colour32(uint16_t function, uint32_t colour) {
    return Rec(function, {int32_t(colour & 0xFFFF), int32_t(colour >> 16)});
  }
  WmfBuilder& TextColour(uint32_t c) { return Colour32(0x0209, c); }
  WmfBuilder& BkColour(uint32_t c) { return Colour32(0x0201, c); }
  WmfBuilder& BkMode(int mode) { return Rec(0x0102, {mode}); }
  // A font of the given height (negative: the character height) and face.
  WmfBuilder& Font(int height, const std::string& face, int escapement = 0, int weight = 400) {
    Bytes raw = {0, 0, 0, 0, 0, 0, 0, 0};  // italic ... pitch and family
    raw.insert(raw.end(), face.begin(), face.end());
    raw.resize(8 + 32, 0);
    return Rec(0x02FB, {height, 0, escapement, escapement, weight}, raw);
  }
  // Points as (x, y) pairs after a count.
  WmfBuilder& Points(uint16_t function, std::initializer_list<int> xy) {
    Bytes raw;
    Put16(raw, uint32_t(xy.size() / 2));
    for (int v : xy) Put16(raw, uint32_t(v) & 0xFFFF);
    return Rec(function, {}, raw);
  }
  WmfBuilder& Raw(const Bytes& bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  // The placeable file: header, WMF header, the records and an end record.
  Bytes Placeable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t units,
                  uint16_t objects = 32) const {
    Bytes body = records_;
    Put32(body, 3);
    Put16(body, 0);
    Bytes out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    for (int16_t v : {left, top, right, bottom}) Put16(out, uint16_t(v));
    Put16(out, units);
    Put32(out, 0);
    uint16_t sum = 0;
    for (int i = 0; i < 10; i++)
      sum ^= uint16_t(out[size_t(2 * i)] | (out[size_t(2 * i + 1)] << 8));
    Put16(out, sum);
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, uint32_t((18 + body.size()) / 2));
    Put16(out, objects);
    Put32(out, std::max<uint32_t>(max_words_, 3));
    Put16(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  // One logical unit per pixel at 96 dpi, the window set to the box.
  Bytes Pixels(int width, int height) const {
    WmfBuilder b;
    b.Window(0, 0, width, height);
    b.Raw(records_);
    b.max_words_ = max_words_;
    return b.Placeable(0, 0, int16_t(width), int16_t(height), 96);
  }

 private:
  Bytes records_;
  uint32_t max_words_ = 3;
};

// EMF records of 32-bit values, after an 88-byte header record.
class EmfBuilder {
 public:
  EmfBuilder& Rec(uint32_t type, std::initializer_list<int64_t> values, const Bytes& raw = {}) {
    Bytes body;
    for (int64_t v : values) Put32(body, uint32_t(v));
    body.insert(body.end(), raw.begin(), raw.end());
    while (body.size() % 4) body.push_back(0);
    Put32(records_, type);
    Put32(records_, uint32_t(8 + body.size()));
    records_.insert(records_.end(), body.begin(), body.end());
    count_++;
    return *this;
  }
  // A record whose size field is size, whatever follows.
  EmfBuilder& RawRecord(uint32_t type, uint32_t size, const Bytes& body) {
    Put32(records_, type);
    Put32(records_, size);
    records_.insert(records_.end(), body.begin(), body.end());
    count_++;
    return *this;
  }

  EmfBuilder& Brush(uint32_t handle, uint32_t colour, uint32_t style = 0, uint32_t hatch = 0) {
    return Rec(39, {handle, style, colour, hatch});
  }
  EmfBuilder& Pen(uint32_t handle, uint32_t style, int32_t width, uint32_t colour) {
    return Rec(38, {handle, style, width, 0, colour});
  }
  EmfBuilder& Select(uint32_t handle) { return Rec(37, {handle}); }
  EmfBuilder& Stock(uint32_t number) { return Rec(37, {0x80000000u | number}); }
  EmfBuilder& Rectangle(int l, int t, int r, int b) { return Rec(43, {l, t, r, b}); }
  EmfBuilder& Ellipse(int l, int t, int r, int b) { return Rec(42, {l, t, r, b}); }
  EmfBuilder& Xform(uint32_t type, double m11, double m12, double m21, double m22, double dx,
                    double dy, std::initializer_list<int64_t> after = {}) {
    Bytes raw;
    for (double v : {m11, m12, m21, m22, dx, dy}) Put32(raw, FloatBits(v));
    for (int64_t v : after) Put32(raw, uint32_t(v));
    return Rec(type, {}, raw);
  }
  // The poly records: bounds, a count and the points, 32-bit or (small) 16-bit.
  EmfBuilder& Poly(uint32_t type, std::initializer_list<int> xy, bool small = false) {
    Bytes raw;
    for (int i = 0; i < 4; i++) Put32(raw, 0);
    Put32(raw, uint32_t(xy.size() / 2));
    for (int v : xy) small ? Put16(raw, uint32_t(v) & 0xFFFF) : Put32(raw, uint32_t(v));
    return Rec(type, {}, raw);
  }
  // Region data of rectangles in device pixels.
  static Bytes RegionData(std::initializer_list<std::array<int32_t, 4>> rects) {
    Bytes b;
    Put32(b, 32);
    Put32(b, 1);
    Put32(b, uint32_t(rects.size()));
    Put32(b, uint32_t(rects.size() * 16));
    for (int i = 0; i < 4; i++) Put32(b, 0);
    for (const auto& r : rects)
      for (int32_t v : r) Put32(b, uint32_t(v));
    return b;
  }

  // The file: a header record for a picture of width x height pixels at 96 dpi (the frame
  // in 0.01 mm to match), the records and an end record.
  Bytes Build(int32_t width, int32_t height, uint16_t handles = 16) const {
    return BuildWith({0, 0, width, height},
                     {0, 0, int32_t(std::lround(width * 2540.0 / 96)),
                      int32_t(std::lround(height * 2540.0 / 96))},
                     handles);
  }
  Bytes BuildWith(std::array<int32_t, 4> bounds, std::array<int32_t, 4> frame,
                  uint16_t handles = 16, uint32_t header_size = 88) const {
    Bytes out;
    Put32(out, 1);
    Put32(out, header_size);
    for (int32_t v : bounds) Put32(out, uint32_t(v));
    for (int32_t v : frame) Put32(out, uint32_t(v));
    Put32(out, 0x464D4520);
    Put32(out, 0x10000);
    Put32(out, 0);  // bytes, set below
    Put32(out, count_ + 2);
    Put16(out, handles);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // A reference device of 96 dpi: 960 pixels on 254 millimetres.
    Put32(out, 960);
    Put32(out, 960);
    Put32(out, 254);
    Put32(out, 254);
    out.resize(header_size, 0);
    out.insert(out.end(), records_.begin(), records_.end());
    for (uint32_t v : {14u, 20u, 0u, 0u, 20u}) Put32(out, v);
    Set32(out, 48, uint32_t(out.size()));
    return out;
  }

 private:
  Bytes records_;
  uint32_t count_ = 0;
};

// A played picture: canvas colours, top row first.
struct Played {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  int ok = 0;
  std::string message;

  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // Pixels of colour c inside the box [x0, x1) x [y0, y1).
  int Count(uint32_t c, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = -1, int32_t y1 = -1) const {
    if (x1 < 0) x1 = width;
    if (y1 < 0) y1 = height;
    int n = 0;
    for (int32_t y = y0; y < y1; y++)
      for (int32_t x = x0; x < x1; x++) n += at(x, y) == c;
    return n;
  }
  // Pixels that are not black inside the box.
  int Ink(int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = -1, int32_t y1 = -1) const {
    return (x1 < 0 ? width : x1 - x0) * (y1 < 0 ? height : y1 - y0) - Count(0, x0, y0, x1, y1);
  }
};

// A pixel expected to have a colour; with near, some pixel within that many of it has it; with
// absent, none within near has it.
struct Probe {
  int32_t x = 0, y = 0;
  uint32_t colour = 0;
  int32_t near = 0;
  bool absent = false;
};

inline void ExpectProbes(const Played& p, const std::vector<Probe>& probes,
                         const std::string& name) {
  ASSERT_TRUE(p.ok) << name << ": " << p.message;
  for (const Probe& q : probes) {
    bool seen = false;
    for (int32_t y = q.y - q.near; y <= q.y + q.near; y++)
      for (int32_t x = q.x - q.near; x <= q.x + q.near; x++)
        if (x >= 0 && y >= 0 && x < p.width && y < p.height && p.at(x, y) == q.colour) seen = true;
    if (q.absent)
      EXPECT_FALSE(seen) << name << ": colour " << std::hex << q.colour << std::dec << " within "
                         << q.near << " of (" << q.x << ", " << q.y << ")";
    else
      EXPECT_TRUE(seen) << name << ": (" << q.x << ", " << q.y << ") is " << std::hex
                        << p.at(std::clamp(q.x, 0, p.width - 1), std::clamp(q.y, 0, p.height - 1))
                        << ", not " << q.colour;
  }
}

inline bool TestDecodeDib(const uint8_t* dib, size_t size, MetafileBitmap* out) {
  Image im;
  InitImage(&im);
  std::string message;
  if (!ImageFromPackedDib(&im, dib, size, &message)) return false;
  out->width = im.width;
  out->height = im.height;
  out->pixels.resize(size_t(im.width) * size_t(im.height));
  for (int32_t y = 0; y < im.height; y++)
    for (int32_t x = 0; x < im.width; x++)
      out->pixels[size_t(y) * size_t(im.width) + size_t(x)] =
          GetPixel(&im, x, im.height - 1 - y) & 0xFFFFFF;
  FreeImage(&im);
  return true;
}

inline void TakeTestRow(void* context, int32_t y, const uint32_t* pixels) {
  auto* p = static_cast<Played*>(context);
  for (int32_t x = 0; x < p->width; x++)
    p->pixels[size_t(y) * size_t(p->width) + size_t(x)] = pixels[x] & 0xFFFFFF;
}

// Plays a placeable WMF or an EMF file onto a width x height canvas (0: the natural size).
inline Played Play(const Bytes& file, int32_t width = 0, int32_t height = 0,
                   const int32_t* abort = nullptr) {
  Played p;
  MetafileJob job;
  PlaceableHeader placeable;
  EmfHeader emf;
  if (ReadPlaceableHeader(file.data(), file.size(), &placeable)) {
    job.data = file.data() + kPlaceableHeaderSize;
    job.size = file.size() - kPlaceableHeaderSize;
    job.placeable = placeable;
    if (width == 0) {
      width = (placeable.right - placeable.left) * kMetafileDpi / placeable.units_per_inch;
      height = (placeable.bottom - placeable.top) * kMetafileDpi / placeable.units_per_inch;
    }
  } else if (ReadEmfHeader(file.data(), file.size(), &emf)) {
    job.data = file.data();
    job.size = file.size();
    job.enhanced = true;
    if (width == 0) {
      width = emf.bounds[2] - emf.bounds[0];
      height = emf.bounds[3] - emf.bounds[1];
    }
  } else {
    p.message = "not a metafile";
    return p;
  }
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0x123456);
  job.width = width;
  job.height = height;
  job.decode_dib = TestDecodeDib;
  job.abort = abort;
  job.take_row = TakeTestRow;
  job.context = &p;
  p.ok = PlayMetafile(job, &p.message);
  return p;
}

}  // namespace glanc::test
