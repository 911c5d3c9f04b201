// EMF records played onto the canvas: each case is a small metafile built from records and
// pixels that must come out in given colours. The reference device has 96 dpi and the frame
// matches the bounds, so one logical unit is one pixel unless the case maps otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/metafile/metafile_builder.h"

namespace glanc::test {
namespace {

// The Ref values go into records, where red is the low byte; the Rgb values are what the canvas
// probes are compared with, where red is the high byte. Mixing the two would swap red and blue.
constexpr uint32_t kRedRef = Ref(255, 0, 0), kGreenRef = Ref(0, 255, 0);
constexpr uint32_t kBlueRef = Ref(0, 0, 255), kWhiteRef = Ref(255, 255, 255);
constexpr uint32_t kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kCyan = 0x00FFFF;
// The first code copies the source bitmap, the second paints the selected brush and needs no
// source.
constexpr uint32_t kSrcCopy = 0x00CC0020, kPatCopy = 0x00F00021;
// Stock object numbers without the high bit that marks them in a select record; a raw select
// record has to add 0x80000000 itself.
constexpr uint32_t kNullPen = 8, kWhiteBrush = 0;

// A red brush at handle 1 and the stock null pen, both selected.
EmfBuilder RedFill() {
  EmfBuilder b;
  // With the null pen no outline is drawn, so the red pixels in a case come from the fill alone.
  b.Brush(1, kRedRef).Select(1).Stock(kNullPen);
  return b;
}

Bytes Quad(bool top_down = false) {
  // The rows are given as they are seen, red and green on top, whichever way the DIB stores them,
  // so one set of probes fits both row orders.
  return Dib24({{kRed, kGreen}, {kBlue, kWhite}}, top_down);
}

// The 40-byte header and the rows of a DIB, for records that hold them apart.
Bytes InfoOf(const Bytes& dib) {
  // The split at 40 holds for 24-bit DIBs, which have no colour table. The one-bit DIB further
  // down has two 4-byte colours after its header and is split at 48 by hand.
  return Bytes(dib.begin(), dib.begin() + 40);
}
Bytes RowsOf(const Bytes& dib) {
  return Bytes(dib.begin() + 40, dib.end());
}

// Stretch-DIB record: destination (x, y, w, h), source (x, y, w, h), the bitmap after the
// fixed part.
EmfBuilder& StretchDib(EmfBuilder& b, std::array<int, 4> dest, std::array<int, 4> src,
                       const Bytes& dib, uint32_t rop = kSrcCopy) {
  const Bytes info = InfoOf(dib), rows = RowsOf(dib);
  Bytes raw = info;
  raw.insert(raw.end(), rows.begin(), rows.end());
  // Offsets count from the start of the record: 8 bytes of type and size plus 18 fields of 4 bytes
  // put the header at 80 and the rows at 80 + 40 = 120. The destination size comes last, away from
  // its position.
  return b.Rec(
      81,
      {0, 0, 0, 0, dest[0], dest[1], src[0], src[1], src[2], src[3], 80, int64_t(info.size()),
       80 + int64_t(info.size()), int64_t(rows.size()), 0, rop, dest[2], dest[3]},
      raw);
}

std::vector<Probe> QuadProbes() {
  // Two source pixels over 30 units give 15 units each, so the quarters meet at 25. The probes at
  // 15 and 35 lie well inside them, and those at 5 and 45 lie outside the 10 to 40 square.
  return {{15, 15, kRed},   {35, 15, kGreen}, {15, 35, kBlue},
          {35, 35, kWhite}, {5, 5, kBlack},   {45, 45, kBlack}};
}

struct Case {
  std::string name;
  Bytes file;
  std::vector<Probe> probes;
};

// Each case starts from a new builder, so handles, clips and mapping modes cannot carry over from
// one to the next. A black probe means that nothing was painted there.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    EmfBuilder b = RedFill();
    // The right and bottom bounds are exclusive: columns 10 to 49 and rows 10 to 39 are red,
    // although no pen draws the edge.
    b.Rectangle(10, 10, 50, 40);
    cases.push_back({"rectangle keeps its right column and bottom row",
                     b.Build(96, 72),
                     {{10, 10, kRed}, {49, 39, kRed}, {50, 30, kBlack}, {30, 40, kBlack}}});
  }
  {
    EmfBuilder b;
    // Halfway along, the curve is at x = (10 + 3*30 + 3*60 + 80) / 8 = 45 and y = (60 + 3*10 +
    // 3*10 + 60) / 8 = 22.5, which is where the first probe looks.
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Poly(2, {10, 60, 30, 10, 60, 10, 80, 60});
    cases.push_back({"Bezier curve",
                     b.Build(96, 72),
                     {{45, 22, kWhite, 1}, {11, 59, kWhite, 2}, {45, 40, kWhite, 3, true}}});
  }
  {
    EmfBuilder b;
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Poly(85, {10, 60, 30, 10, 60, 10, 80, 60}, true);
    cases.push_back({"Bezier curve with 16-bit points", b.Build(96, 72), {{45, 22, kWhite, 1}}});
  }
  {
    EmfBuilder b;
    // Record 27 sets the current position, which stands in for the missing first point of the
    // curve.
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(27, {10, 60});
    // The curve leaves the position at (80, 60). The polyline goes on from there to (80, 70) and
    // back to (10, 70), so the probe at (45, 70) lies on its second segment.
    b.Poly(5, {30, 10, 60, 10, 80, 60}).Poly(6, {80, 70, 10, 70});
    cases.push_back({"Bezier and polyline from the current position",
                     b.Build(96, 72),
                     {{45, 22, kWhite, 1}, {45, 70, kWhite}}});
  }
  {
    EmfBuilder b = RedFill();
    // The long side runs from (70, 10) to (10, 50). The point (60, 40) is inside the bounding box
    // but beyond that side, so it must stay black.
    b.Poly(86, {10, 10, 70, 10, 10, 50}, true);
    cases.push_back(
        {"polygon with 16-bit points", b.Build(96, 72), {{20, 20, kRed}, {60, 40, kBlack}}});
  }
  {
    EmfBuilder b;
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Poly(87, {5, 5, 90, 5}, true).Poly(4, {5, 60, 90, 60});
    cases.push_back({"polylines", b.Build(96, 72), {{50, 5, kWhite}, {50, 60, kWhite}}});
  }
  {
    EmfBuilder b = RedFill();
    Bytes raw;
    // Bounds, two polygons, eight points in all, then four points for each polygon.
    for (int v : {0, 0, 0, 0, 2, 8, 4, 4}) Put32(raw, uint32_t(v));
    // The squares overlap from 30 to 50. Alternate fill leaves out what is covered twice, hence
    // black at (40, 40).
    for (int v : {10, 10, 50, 10, 50, 50, 10, 50, 30, 30, 70, 30, 70, 70, 30, 70})
      Put16(raw, uint32_t(v));
    b.Rec(91, {}, raw);
    cases.push_back({"poly-polygon with 16-bit points, alternate fill",
                     b.Build(96, 80),
                     {{20, 20, kRed}, {40, 40, kBlack}, {60, 60, kRed}}});
  }
  {
    EmfBuilder b;
    Bytes raw;
    for (int v : {0, 0, 0, 0, 4}) Put32(raw, uint32_t(v));
    for (int v : {10, 10, 60, 10, 60, 50, 10, 50}) Put32(raw, uint32_t(v));
    raw.insert(raw.end(), {6, 2, 2, 3});  // move, line, line, line and close
    // No point leads back up the left side; the close flag on the last one draws it, which the
    // probe at (10, 30) checks. The figure is only outlined, so its inside stays black.
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(56, {}, raw);
    cases.push_back({"poly-draw with a closed figure",
                     b.Build(96, 72),
                     {{30, 10, kWhite}, {60, 30, kWhite}, {10, 30, kWhite}, {30, 30, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // Doubled, the rectangle from 5 to 15 covers 10 to 30, so 8 and 31 fall just outside.
    b.Xform(35, 2, 0, 0, 2, 0, 0).Rectangle(5, 5, 15, 15);
    cases.push_back({"world transform scales",
                     b.Build(96, 72),
                     {{20, 20, kRed}, {10, 10, kRed}, {8, 8, kBlack}, {31, 31, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // Mode 4 sets the translation and mode 2 puts the quarter turn in front of it. The turn maps
    // (x, y) to (-y, x), so the 20 x 10 rectangle becomes x -10 to 0, y 0 to 20, and then moves to
    // x 38 to 48, y 36 to 56. The other order would carry it off the picture.
    b.Xform(36, 1, 0, 0, 1, 48, 36, {4}).Xform(36, 0, 1, -1, 0, 0, 0, {2});
    b.Rectangle(0, 0, 20, 10);
    cases.push_back({"world transform turned a quarter before the translation",
                     b.Build(96, 72),
                     {{43, 46, kRed}, {55, 40, kBlack}, {43, 30, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // Between records 59 and 60 shapes are gathered into the path and not drawn; record 62 then
    // fills them together. The ellipse has radius 20 around (60, 30), so (42, 12), about 25 away,
    // is in its box but not in it.
    b.Rec(59, {})
        .Rectangle(10, 10, 30, 30)
        .Ellipse(40, 10, 80, 50)
        .Rec(60, {})
        .Rec(62, {0, 0, 0, 0});
    cases.push_back({"path filled",
                     b.Build(96, 72),
                     {{20, 20, kRed}, {60, 30, kRed}, {35, 20, kBlack}, {42, 12, kBlack}}});
  }
  {
    EmfBuilder b;
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(59, {}).Rec(27, {10, 40}).Rec(54, {80, 40});
    b.Rec(54, {80, 60}).Rec(60, {}).Rec(64, {0, 0, 0, 0});
    cases.push_back(
        {"path stroked", b.Build(96, 72), {{40, 40, kWhite}, {80, 50, kWhite}, {40, 50, kBlack}}});
  }
  {
    EmfBuilder b;
    b.Brush(1, kRedRef).Select(1).Pen(2, 0, 0, kWhiteRef).Select(2).Rec(59, {});
    // Record 63 fills with the brush and strokes with the pen. The path's right side lies on x =
    // 40 itself, so the pen is expected in that column, where a filled rectangle alone would end
    // at 39.
    b.Rectangle(10, 10, 40, 40).Rec(60, {}).Rec(63, {0, 0, 0, 0});
    cases.push_back({"path stroked and filled",
                     b.Build(96, 72),
                     {{25, 25, kRed}, {10, 25, kWhite}, {40, 25, kWhite}}});
  }
  {
    EmfBuilder b = RedFill();
    // Mode 5 makes the path the clip in place of the old one. The rectangle then covers the whole
    // picture, so what is red shows the shape of the clip.
    b.Rec(59, {}).Ellipse(20, 10, 60, 50).Rec(60, {}).Rec(67, {5}).Rectangle(0, 0, 96, 72);
    cases.push_back({"path as the clip",
                     b.Build(96, 72),
                     {{40, 30, kRed}, {22, 12, kBlack}, {80, 30, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    Bytes rgn = EmfBuilder::RegionData({{10, 10, 30, 30}});
    Bytes raw;
    Put32(raw, uint32_t(rgn.size()));
    // Mode 5 replaces the clip with this region.
    Put32(raw, 5);
    raw.insert(raw.end(), rgn.begin(), rgn.end());
    Bytes more = EmfBuilder::RegionData({{50, 50, 60, 60}});
    Bytes raw2;
    Put32(raw2, uint32_t(more.size()));
    // Mode 2 joins the region to the current clip, so both squares take paint and (40, 40) between
    // them does not.
    Put32(raw2, 2);
    raw2.insert(raw2.end(), more.begin(), more.end());
    b.Rec(75, {}, raw).Rec(75, {}, raw2).Rectangle(0, 0, 96, 72);
    cases.push_back({"region data as the clip, then joined by another",
                     b.Build(96, 72),
                     {{20, 20, kRed}, {55, 55, kRed}, {40, 40, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // The first clip rectangle is kept and the second cut out of it. The right and bottom bounds
    // are exclusive, so 59 is the last row and column that can be painted.
    b.Rec(30, {10, 10, 60, 60}).Rec(29, {20, 20, 30, 30}).Rectangle(0, 0, 96, 72);
    cases.push_back({"clip intersected and excluded",
                     b.Build(96, 72),
                     {{15, 15, kRed}, {25, 25, kBlack}, {70, 70, kBlack}, {59, 59, kRed}}});
  }
  {
    EmfBuilder b = RedFill();
    // The clip and the blue brush are both set after the save, and -1 restores the latest saved
    // state. A clip left behind would make (50, 50) black; a brush left behind would make (5, 5)
    // blue.
    b.Rec(33, {}).Rec(30, {0, 0, 10, 10}).Brush(2, kBlueRef).Select(2).Rec(34, {-1});
    b.Rectangle(0, 0, 96, 72);
    cases.push_back({"restored state: the clip and brush from before the save",
                     b.Build(96, 72),
                     {{50, 50, kRed}, {5, 5, kRed}}});
  }
  {
    EmfBuilder b;
    StretchDib(b, {10, 10, 30, 30}, {0, 0, 2, 2}, Quad());
    cases.push_back({"stretched DIB", b.Build(96, 72), QuadProbes()});
  }
  {
    EmfBuilder b;
    StretchDib(b, {10, 10, 30, 30}, {0, 0, 2, 2}, Quad(true));
    cases.push_back({"stretched top-down DIB", b.Build(96, 72), QuadProbes()});
  }
  {
    EmfBuilder b;
    // A width of -30 from x = 40 runs back to 10, the same square as before, so the source's left
    // column lands in the right half.
    StretchDib(b, {40, 10, -30, 30}, {0, 0, 2, 2}, Quad());
    cases.push_back({"a negative width mirrors",
                     b.Build(96, 72),
                     {{15, 15, kGreen}, {35, 15, kRed}, {15, 35, kWhite}}});
  }
  {
    EmfBuilder b;
    const Bytes dib = Quad(), info = InfoOf(dib), rows = RowsOf(dib);
    Bytes raw;
    // These six floats are the source transform, here the identity.
    Put32(raw, FloatBits(1));
    Put32(raw, FloatBits(0));
    Put32(raw, FloatBits(0));
    Put32(raw, FloatBits(1));
    Put32(raw, FloatBits(0));
    Put32(raw, FloatBits(0));
    // The bitmap header starts at 108: 8 bytes of type and size, 44 of fixed fields, 24 of
    // transform and 32 of the fields written here. The last two values are the source width and
    // height.
    for (uint32_t v : {0u, 0u, 108u, uint32_t(info.size()), 108u + uint32_t(info.size()),
                       uint32_t(rows.size()), 2u, 2u})
      Put32(raw, v);
    raw.insert(raw.end(), info.begin(), info.end());
    raw.insert(raw.end(), rows.begin(), rows.end());
    b.Rec(77, {0, 0, 0, 0, 10, 10, 30, 30, kSrcCopy, 0, 0}, raw);
    cases.push_back({"stretch blit from a source bitmap", b.Build(96, 72), QuadProbes()});
  }
  {
    EmfBuilder b = RedFill();
    Bytes raw;
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) Put32(raw, FloatBits(v));
    // Zero offsets and sizes mean there is no source bitmap; the brush alone gives the colour.
    for (int i = 0; i < 6; i++) Put32(raw, 0);
    b.Rec(76, {0, 0, 0, 0, 20, 20, 30, 10, kPatCopy, 0, 0}, raw);
    cases.push_back({"bit blit of the brush",
                     b.Build(96, 72),
                     {{25, 25, kRed}, {48, 28, kRed}, {51, 25, kBlack}, {25, 31, kBlack}}});
  }
  {
    EmfBuilder b;
    const Bytes dib = Quad(), info = InfoOf(dib), rows = RowsOf(dib);
    Bytes raw = info;
    raw.insert(raw.end(), rows.begin(), rows.end());
    // Seventeen fields after the type and size put the header at 8 + 68 = 76. This record does not
    // stretch, so the four source pixels land one to one on (5, 5) to (6, 6).
    b.Rec(80,
          {0, 0, 0, 0, 5, 5, 0, 0, 2, 2, 76, int64_t(info.size()), 76 + int64_t(info.size()),
           int64_t(rows.size()), 0, 0, 2},
          raw);
    cases.push_back(
        {"DIB bits set to the device",
         b.Build(96, 72),
         {{5, 5, kRed}, {6, 5, kGreen}, {5, 6, kBlue}, {6, 6, kWhite}, {7, 7, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // The viewport origin moves to the bottom edge because y grows upwards in this mode. 1000
    // units are 10 mm, and 10 / 25.4 * 96 is about 37.8 pixels, so the square covers x 0 to 38 and
    // y 34 to 72.
    b.Rec(17, {3}).Rec(12, {0, 72}).Rectangle(0, 1000, 1000, 0);
    cases.push_back({"metric mapping mode: hundredths of a millimetre, y upwards",
                     b.Build(96, 72),
                     {{20, 60, kRed}, {20, 20, kBlack}, {45, 60, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // One unit is 96 / 10 = 9.6 pixels wide and 72 / 10 = 7.2 high, so the 5 x 5 square ends at
    // (48, 36).
    b.Rec(17, {8}).Rec(9, {10, 10}).Rec(11, {96, 72}).Rectangle(0, 0, 5, 5);
    cases.push_back({"anisotropic window and viewport",
                     b.Build(96, 72),
                     {{40, 30, kRed}, {50, 30, kBlack}, {40, 40, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // Halving the window extent to 5 x 5 doubles the unit to 19.2 by 14.4 pixels. With the origin
    // at -2, logical (0, 0) falls on (38.4, 28.8) and the unit square ends at (57.6, 43.2).
    b.Rec(17, {8}).Rec(9, {10, 10}).Rec(11, {96, 72}).Rec(32, {1, 2, 1, 2}).Rec(10, {-2, -2});
    b.Rectangle(0, 0, 1, 1);
    cases.push_back({"window extent scaled and origin moved",
                     b.Build(96, 72),
                     {{45, 35, kRed}, {30, 22, kBlack}, {60, 30, kBlack}}});
  }
  {
    EmfBuilder b;
    // Stock object 4 is the black brush; painting with it over white shows that the second
    // selection took effect.
    b.Stock(kWhiteBrush).Stock(kNullPen).Rectangle(0, 0, 20, 20).Stock(4).Rectangle(5, 5, 10, 10);
    cases.push_back(
        {"stock brushes and pens", b.Build(96, 72), {{15, 15, kWhite}, {7, 7, kBlack}}});
  }
  {
    EmfBuilder b;
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(27, {10, 36});
    Bytes raw;
    // Centre (48, 36), radius 20, start angle 0 and sweep 180. The line runs from (10, 36) to the
    // start of the arc at (68, 36); the arc passes (48, 16), and the lower half at (48, 56) stays
    // empty.
    for (uint32_t v : {48u, 36u, 20u, FloatBits(0), FloatBits(180)}) Put32(raw, v);
    b.Rec(41, {}, raw);
    cases.push_back({"angle arc: a line to the circle, then counter-clockwise over the top",
                     b.Build(96, 72),
                     {{20, 36, kWhite}, {48, 16, kWhite, 1}, {48, 56, kWhite, 3, true}}});
  }
  {
    EmfBuilder b;
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(27, {0, 70});
    // The arc goes counter-clockwise from (70, 40) to (40, 10) about (40, 40). The line leading to
    // it passes (35, 55). The closing line to (0, 0) passes (20, 5) only if the arc left the
    // current position at its end.
    b.Rec(55, {10, 10, 70, 70, 70, 40, 40, 10}).Rec(54, {0, 0});
    cases.push_back({"arc from the current position, which it moves to its end",
                     b.Build(96, 80),
                     {{35, 55, kWhite, 1}, {61, 19, kWhite, 1}, {20, 5, kWhite, 1}}});
  }
  {
    EmfBuilder b = RedFill();
    // Clockwise from the right to the top goes the long way round, through the bottom and the
    // left, so the pie lacks just its upper right quarter, where (55, 25) lies.
    b.Rec(57, {2}).Rec(47, {10, 10, 70, 70, 70, 40, 40, 10});
    cases.push_back({"clockwise arc direction",
                     b.Build(96, 80),
                     {{25, 55, kRed}, {25, 25, kRed}, {55, 25, kBlack}}});
  }
  {
    EmfBuilder b;
    // Geometric, solid, flat ends, 9 units wide.
    b.Rec(95, {1, 0, 0, 0, 0, 0x10000 | 0x200, 9, 0, kWhiteRef, 0, 0});
    // Nine units around y = 36 reach from 31.5 to 40.5, so 33 and 39 are white and 42 is not. Flat
    // ends stop at x = 20 and 70; round or square ones would reach 4.5 further and cover 17 and
    // 73.
    b.Select(1).Rec(27, {20, 36}).Rec(54, {70, 36});
    cases.push_back({"extended pen: geometric with flat ends",
                     b.Build(96, 72),
                     {{45, 33, kWhite},
                      {45, 39, kWhite},
                      {45, 42, kBlack},
                      {17, 36, kBlack},
                      {73, 36, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // The frame is in hundredths of a millimetre: 50.8 by 38.1 mm, or 192 by 144 pixels at 96 dpi.
    // Shown at 96 by 72 the drawing is halved, and this rectangle fills the lower right quarter
    // from (48, 36).
    b.Rectangle(96, 72, 192, 144);
    cases.push_back({"the frame fills the picture",
                     b.BuildWith({0, 0, 96, 72}, {0, 0, 5080, 3810}),
                     {{72, 54, kRed}, {40, 30, kBlack}}});
  }
  {
    EmfBuilder b;
    Bytes rgn = EmfBuilder::RegionData({{10, 10, 30, 30}});
    Bytes big = EmfBuilder::RegionData({{40, 10, 80, 50}});
    b.Brush(1, kRedRef).Brush(2, kBlueRef);
    // The four region records share their bounds, data size and trailing data; the head holds what
    // differs, a brush handle and, for the frame, its border width and height.
    auto with = [](std::initializer_list<uint32_t> head, const Bytes& data) {
      Bytes raw;
      for (int i = 0; i < 4; i++) Put32(raw, 0);
      Put32(raw, uint32_t(data.size()));
      for (uint32_t v : head) Put32(raw, v);
      raw.insert(raw.end(), data.begin(), data.end());
      return raw;
    };
    // The fill and the frame name their brush by handle, while the paint record uses the selected
    // one. Order matters too: cyan at (20, 20) is the inverse of the red put there first.
    b.Rec(71, {}, with({1}, rgn));           // filled red
    b.Rec(73, {}, with({}, rgn));            // inverted
    b.Select(2).Rec(74, {}, with({}, big));  // painted blue
    // The border is 2 units wide and covers columns 40 and 41, so (41, 30) is red and (42, 30) is
    // still blue.
    b.Rec(72, {}, with({1, 2, 2}, big));     // framed red
    cases.push_back({"region data filled, inverted, painted and framed",
                     b.Build(96, 72),
                     {{20, 20, kCyan}, {60, 30, kBlue}, {41, 30, kRed}, {42, 30, kBlue}}});
  }
  {
    EmfBuilder b;
    Bytes raw;
    Put16(raw, 0x300);
    Put16(raw, 2);
    Put32(raw, 0);
    // Palette entries are red, green, blue and flags, so entry 1 is blue; entry 0 above is black.
    raw.insert(raw.end(), {0, 0, 255, 0});
    b.Rec(49, {1}, raw).Rec(48, {1}).Rec(52, {});
    // A high byte of 1 marks the colour as an index into the selected palette, here entry 1. Read
    // as a plain colour it would be nearly black.
    b.Brush(2, 0x01000001).Select(2).Stock(kNullPen).Rectangle(0, 0, 20, 20);
    cases.push_back({"palette entry colour", b.Build(96, 72), {{10, 10, kBlue}}});
  }
  {
    EmfBuilder b;
    const Bytes dib = Dib1({{0, 1}, {1, 0}}, 0xFFFFFF, 0);
    // The header takes 40 bytes and its two colours 8 more, so the rows start at 48.
    const Bytes info(dib.begin(), dib.begin() + 48), rows(dib.begin() + 48, dib.end());
    Bytes raw = info;
    raw.insert(raw.end(), rows.begin(), rows.end());
    b.Rec(93, {1, 0, 32, int64_t(info.size()), 32 + int64_t(info.size()), int64_t(rows.size())},
          raw);
    // In a mono brush a 0 bit takes the text colour and a 1 bit the background colour, so the
    // DIB's own white and black must not appear.
    b.Rec(24, {kRedRef}).Rec(25, {kBlueRef}).Select(1).Stock(kNullPen).Rectangle(0, 0, 20, 20);
    cases.push_back({"mono brush in the text and background colours",
                     b.Build(96, 72),
                     {{10, 10, kRed}, {11, 10, kBlue}, {10, 11, kBlue}, {11, 11, kRed}}});
  }
  // The alpha and transparent blits share the layout of the stretch blit; the field that held the
  // raster operation now carries the blend settings or the colour to leave out. Blue is painted
  // first so that the probes can tell what shows through.
  auto blit = [](uint32_t type, uint32_t rop, const Bytes& dib) {
    const Bytes info = InfoOf(dib), rows = RowsOf(dib);
    Bytes raw;
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) Put32(raw, FloatBits(v));
    for (uint32_t v : {0u, 0u, 108u, uint32_t(info.size()), 108u + uint32_t(info.size()),
                       uint32_t(rows.size()), 2u, 2u})
      Put32(raw, v);
    raw.insert(raw.end(), info.begin(), info.end());
    raw.insert(raw.end(), rows.begin(), rows.end());
    EmfBuilder b;
    b.Brush(1, kBlueRef).Select(1).Stock(kNullPen).Rectangle(0, 0, 96, 72);
    b.Rec(type, {0, 0, 0, 0, 10, 10, 30, 30, rop, 0, 0}, raw);
    return b;
  };
  // The third byte, 0x80, is a constant alpha of 128. Red over blue gives 255 * 128 / 255 = 0x80
  // of red and leaves 255 * 127 / 255 = 0x7F of blue.
  cases.push_back({"constant alpha blend over blue",
                   blit(114, 0x00800000, Quad()).Build(96, 72),
                   {{15, 15, 0x80007F}, {5, 5, kBlue}}});
  cases.push_back({"transparent blit leaves out red",
                   blit(116, kRedRef, Quad()).Build(96, 72),
                   {{15, 15, kBlue}, {35, 15, kGreen}, {35, 35, kWhite}}});
  {
    EmfBuilder b;
    const Bytes dib = Quad(), info = InfoOf(dib), rows = RowsOf(dib);
    Bytes raw = info;
    raw.insert(raw.end(), rows.begin(), rows.end());
    b.Rec(94, {1, 0, 32, int64_t(info.size()), 32 + int64_t(info.size()), int64_t(rows.size())},
          raw);
    // The 2 x 2 pattern repeats from the canvas origin, so even coordinates show its left column
    // and top row, and four neighbouring probes see all four colours.
    b.Select(1).Stock(kNullPen).Rectangle(0, 0, 20, 20);
    cases.push_back({"DIB pattern brush",
                     b.Build(96, 72),
                     {{10, 10, kRed}, {11, 10, kGreen}, {10, 11, kBlue}, {11, 11, kWhite}}});
  }
  {
    EmfBuilder b;
    Bytes raw;
    for (int v : {0, 0, 0, 0, 2, 4, 2, 2}) Put32(raw, uint32_t(v));
    for (int v : {5, 5, 90, 5, 5, 60, 90, 60}) Put16(raw, uint32_t(v));
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(90, {}, raw);
    // The 16-bit polyline ends at (50, 30) and the curve goes on from there. Its midpoint is x =
    // (50 + 180 + 210 + 80) / 8 = 65, y = (30 + 30 + 150 + 30) / 8 = 30.
    b.Rec(27, {10, 30}).Poly(89, {50, 30}, true).Poly(88, {60, 10, 70, 50, 80, 30}, true);
    b.Rec(15, {3, 70, kRedRef});
    cases.push_back({"poly-polyline, polyline and Bezier from the current position, 16-bit",
                     b.Build(96, 72),
                     {{40, 5, kWhite},
                      {40, 60, kWhite},
                      {30, 30, kWhite},
                      {65, 30, kWhite, 2},
                      {3, 70, kRed},
                      {40, 20, kWhite, 3, true}}});
  }
  {
    EmfBuilder b;
    b.Pen(1, 0, 0, kWhiteRef).Select(1).Rec(59, {}).Rec(27, {10, 10}).Rec(54, {60, 10});
    // Record 61 closes the triangle and so draws the side at x = 10 that no line record gives.
    // Flattening the path before it is stroked must not change the picture.
    b.Rec(54, {10, 60}).Rec(61, {}).Rec(60, {}).Rec(65, {}).Rec(58, {FloatBits(4)});
    b.Rec(64, {0, 0, 0, 0});
    b.Brush(2, kRedRef)
        .Select(2)
        .Rec(59, {})
        .Rectangle(70, 0, 90, 20)
        .Rec(68, {})
        .Rec(62, {0, 0, 0, 0});
    cases.push_back({"closed figure stroked, an aborted path draws nothing",
                     b.Build(96, 72),
                     {{35, 10, kWhite}, {10, 35, kWhite}, {35, 35, kWhite, 1}, {80, 10, kBlack}}});
  }
  {
    // A path widened by a pen 8 wide, then filled: the band along the line, not the line alone.
    EmfBuilder b;
    b.Brush(1, kRedRef).Select(1).Pen(2, 0, 8, kWhiteRef).Select(2).Rec(59, {}).Rec(27, {10, 30});
    // Record 66 replaces the path by the outline of its stroke, from y = 26 to 34 for this pen.
    // The fill then uses the red brush, so the pen's white must not show.
    b.Rec(54, {80, 30}).Rec(60, {}).Rec(66, {}).Rec(62, {0, 0, 0, 0});
    cases.push_back({"widened path",
                     b.Build(96, 72),
                     {{40, 27, kRed}, {40, 33, kRed}, {40, 38, kBlack}, {40, 22, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // The clip from x 10 to 20 moves right by 30, to 40 to 50; its old place no longer takes
    // paint.
    b.Rec(30, {10, 10, 20, 20}).Rec(26, {30, 0}).Rectangle(0, 0, 96, 72);
    cases.push_back({"clip offset", b.Build(96, 72), {{45, 15, kRed}, {15, 15, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // The viewport extent doubles to 192 by 144 over a 96 by 72 window, so the rectangle from 10
    // to 20 lands on 20 to 40.
    b.Rec(17, {8}).Rec(9, {96, 72}).Rec(11, {96, 72}).Rec(31, {2, 1, 2, 1});
    b.Rectangle(10, 10, 20, 20);
    cases.push_back({"viewport extent scaled",
                     b.Build(96, 72),
                     {{30, 30, kRed}, {18, 18, kBlack}, {41, 41, kBlack}}});
  }
  {
    EmfBuilder b = RedFill();
    // A rectangle record with one field, a selection and a deletion of handles never created, and
    // a stock object that does not exist. The red brush and null pen must stay selected through
    // all four.
    b.Rec(43, {1}).Rec(37, {99}).Rec(40, {5000}).Rec(37, {0x80000000u | 55});
    b.Rectangle(30, 30, 40, 40);
    cases.push_back({"short records, bad handles and unknown stock objects are ignored",
                     b.Build(96, 72),
                     {{35, 35, kRed}}});
  }
  {
    EmfBuilder b = RedFill();
    b.Rec(70, {8, 0x2B2B2B2B, 0}).Rec(200, {1, 2}).Rectangle(30, 30, 40, 40);
    cases.push_back(
        {"comments and unknown records are skipped", b.Build(96, 72), {{35, 35, kRed}}});
  }
  return cases;
}

TEST(EmfRecords, DrawExpectedPixels) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectProbes(Play(c.file), c.probes, c.name);
  }
}

// Wide text with its font record, its advances and an opaque box.
TEST(EmfRecords, TextOutput) {
  EmfBuilder b;
  Bytes font;
  // A negative height asks for a character height of 20 units, not a cell height; 700 is bold.
  for (int32_t v : {-20, 0, 0, 0, 700}) Put32(font, uint32_t(v));
  for (int i = 0; i < 8; i++) font.push_back(0);
  for (char c : std::string("DejaVu Sans")) Put16(font, uint8_t(c));
  // The font record is 92 bytes: five 4-byte fields, eight single bytes and a face name of 32
  // two-byte characters, filled up with zeros.
  font.resize(92, 0);
  b.Rec(82, {1}, font).Select(1).Rec(24, {kWhiteRef}).Rec(18, {1});
  // Reference (10, 10), two characters, no options; the string at 76, advances after it.
  Bytes text;
  for (int i = 0; i < 4; i++) Put32(text, 0);
  // The string offset is 8 bytes of type and size, 16 of bounds and 13 fields of 4 bytes, 76 in
  // all. Two 16-bit characters take 4 bytes, which puts the advances at 80.
  for (uint32_t v : {2u, FloatBits(1), FloatBits(1), 10u, 10u, 2u, 76u, 0u, 0u, 0u, 0u, 0u, 80u})
    Put32(text, v);
  Put16(text, 'H');
  Put16(text, 'H');
  Put32(text, 40);
  Put32(text, 40);
  b.Rec(84, {}, text);
  Played p = Play(b.Build(120, 48));
  ASSERT_TRUE(p.ok) << p.message;
  // The second character starts 40 units on.
  EXPECT_GT(p.Ink(10, 10, 30, 32), 30);
  EXPECT_GT(p.Ink(50, 10, 70, 32), 30);
  // The gap between the letters must be empty: the advance of 40 in the record decides the
  // spacing, not the width of the glyph.
  EXPECT_EQ(p.Ink(30, 0, 49, 48), 0);
  EXPECT_EQ(p.Ink(0, 0, 8, 48), 0);

  // Opaque box in the background colour, the glyph clipped to it.
  EmfBuilder o;
  o.Rec(82, {1}, font).Select(1).Rec(24, {kWhiteRef}).Rec(25, {kBlueRef});
  Bytes boxed;
  for (int i = 0; i < 4; i++) Put32(boxed, 0);
  // Option 6 is 2, fill the box with the background colour, plus 4, clip the text to the box. The
  // box from 10 to 20 is too narrow for a 20-unit W, so unclipped text would leave ink past column
  // 20.
  for (uint32_t v : {2u, FloatBits(1), FloatBits(1), 10u, 10u, 1u, 76u, 6u, 10u, 10u, 20u, 20u, 0u})
    Put32(boxed, v);
  Put16(boxed, 'W');
  o.Rec(84, {}, boxed);
  Played q = Play(o.Build(120, 48));
  ASSERT_TRUE(q.ok) << q.message;
  EXPECT_GT(q.Count(kBlue, 10, 10, 20, 20), 0);
  EXPECT_GT(q.Count(kWhite, 10, 10, 20, 20), 0);
  EXPECT_EQ(q.Ink(21, 0, 120, 48), 0);
  EXPECT_EQ(q.Ink(0, 21, 120, 48), 0);

  // Eight-bit text in the font's character set.
  EmfBuilder a;
  a.Rec(82, {1}, font).Select(1).Rec(24, {kWhiteRef}).Rec(18, {1});
  Bytes ansi;
  for (int i = 0; i < 4; i++) Put32(ansi, 0);
  for (uint32_t v : {1u, FloatBits(1), FloatBits(1), 60u, 10u, 2u, 76u, 0u, 0u, 0u, 0u, 0u, 0u})
    Put32(ansi, v);
  // One byte for each character, padded with two zeros to a multiple of four. 0xC9 lies outside
  // ASCII, so it needs the font's character set to become a letter.
  ansi.insert(ansi.end(), {'H', 0xC9, 0, 0});
  a.Rec(83, {}, ansi);
  Played t = Play(a.Build(120, 48));
  ASSERT_TRUE(t.ok) << t.message;
  EXPECT_GT(t.Ink(60, 5, 100, 32), 40);
  EXPECT_EQ(t.Ink(0, 0, 58, 48), 0);
}

// A thumbnail plays the EMF with its frame fitted to the smaller picture.
TEST(EmfRecords, SmallerCanvasScalesTheDrawing) {
  EmfBuilder b = RedFill();
  b.Rectangle(48, 36, 96, 72);
  // At a quarter of the size the rectangle covers x 12 to 24 and y 9 to 18, so (18, 13) is inside
  // while (6, 13) is left of it and (18, 4) above it.
  Played p = Play(b.Build(96, 72), 24, 18);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.at(18, 13), kRed);
  EXPECT_EQ(p.at(6, 13), kBlack);
  EXPECT_EQ(p.at(18, 4), kBlack);
}

}  // namespace
}  // namespace glanc::test
