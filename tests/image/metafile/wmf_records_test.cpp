// WMF records played onto the canvas: each case is a small metafile built from records and
// pixels that must come out in given colours. One logical unit is one pixel unless the case
// sets its own mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/metafile/metafile_builder.h"

namespace glanc::test {
namespace {

// Each test assembles a metafile record by record, plays it and checks the picture. Cases returns
// a table of files with the pixels expected of them, and DrawExpectedPixels runs through that
// table. Text is tested separately by counting inked pixels inside and outside boxes, since exact
// glyph shapes depend on the font. Records act on a shared drawing state, so their order matters:
// an object must be created before it is selected, and modes, clips and mappings affect what is
// drawn after them.
constexpr uint32_t kRedRef = Ref(255, 0, 0), kGreenRef = Ref(0, 255, 0);
constexpr uint32_t kBlueRef = Ref(0, 0, 255), kWhiteRef = Ref(255, 255, 255);
constexpr uint32_t kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kCyan = 0x00FFFF, kYellow = 0xFFFF00;
constexpr int32_t kSrcCopy = 0x00CC0020;

// A red brush in slot 0 and a null pen in slot 1, both selected.
WmfBuilder RedFill() {
  // The next object a caller creates gets slot 2. With the null pen no outline is drawn, so the
  // fill alone decides the pixels.
  WmfBuilder b;
  b.Brush(kRedRef).Select(0).NullPen().Select(1);
  return b;
}

// The 2 x 2 picture the bitmap cases draw: red, green over blue, white.
Bytes Quad(bool top_down = false) {
  // The rows are listed from the top either way; the flag changes the order in which they are
  // stored. That is why both orders are checked with the same probes.
  return Dib24({{kRed, kGreen}, {kBlue, kWhite}}, top_down);
}

// Rows of the quadrant picture stretched over (10, 10)-(40, 40).
std::vector<Probe> QuadProbes() {
  // Every source pixel grows to a 15 x 15 block with the seam at 25. Probes at 15 and 35 keep well
  // away from the edges, and those at 5 and 45 lie outside the picture.
  return {{15, 15, kRed},   {35, 15, kGreen}, {15, 35, kBlue},
          {35, 35, kWhite}, {5, 5, kBlack},   {45, 45, kBlack}};
}

// A region object of rectangles, one scan each.
Bytes RegionRecordBody(const std::vector<std::array<int, 4>>& rects) {
  // Eleven header words come first, the sixth being the number of scans; the bounding box in the
  // last four is left at zero. A scan holds its edge count, top, bottom, left, right and the edge
  // count again, so {50, 40, 70, 60} is written as 2, 40, 60, 50, 70, 2.
  Bytes b;
  for (int v : {0, 6, 0, 0, 0, int(rects.size()), 0, 0, 0, 0, 0}) Put16(b, uint32_t(v));
  for (const auto& r : rects)
    for (int v : {2, r[1], r[3], r[0], r[2], 2}) Put16(b, uint32_t(v));
  return b;
}

struct Case {
  std::string name;
  Bytes file;
  std::vector<Probe> probes;
};

// Numbers in braces stand in the order of the file. The clip, offset and blit records here put y
// before x, and the clip boxes read bottom, right, top, left. Created objects are never given a
// number: each takes the lowest free slot, so the arguments of Select and Delete follow from the
// order of creation.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    WmfBuilder b;
    // Right and bottom are exclusive, so the one-pixel outline lies on columns 10 and 49 and on
    // rows 10 and 39.
    b.Brush(kRedRef).Select(0).Pen(0, 1, kGreenRef).Select(1).Rectangle(10, 10, 50, 40);
    cases.push_back({"rectangle: outline on the box's own pixels, fill inside",
                     b.Pixels(96, 72),
                     {{30, 25, kRed},
                      {10, 25, kGreen},
                      {49, 25, kGreen},
                      {50, 25, kBlack},
                      {30, 10, kGreen},
                      {30, 39, kGreen},
                      {30, 40, kBlack},
                      {9, 25, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rectangle(10, 10, 50, 40);
    // The fill covers columns 10 to 48 and rows 10 to 38, one less than the outlined box above
    // takes up.
    cases.push_back({"rectangle without pen leaves out the right column and bottom row",
                     b.Pixels(96, 72),
                     {{10, 10, kRed}, {48, 38, kRed}, {49, 30, kBlack}, {30, 39, kBlack}}});
  }
  {
    WmfBuilder b;
    b.Brush(kBlueRef).Select(0).NullPen().Select(1).Ellipse(10, 10, 70, 50);
    cases.push_back({"ellipse",
                     b.Pixels(96, 72),
                     {{40, 30, kBlue},
                      {12, 12, kBlack},
                      {67, 47, kBlack},
                      {11, 30, kBlue},
                      {67, 30, kBlue},
                      {40, 11, kBlue},
                      {40, 8, kBlack}}});
  }
  {
    WmfBuilder b;
    // The first two values are the height and width of the corner ellipse, 20 and 30, followed by
    // the box. Each corner thus bends over 15 columns and 10 rows, which leaves (11, 11) outside.
    b.Brush(kBlueRef).Select(0).NullPen().Select(1).Rec(0x061C, {20, 30, 50, 70, 10, 10});
    cases.push_back(
        {"round rectangle cuts its corners",
         b.Pixels(96, 72),
         {{40, 30, kBlue}, {11, 11, kBlack}, {40, 11, kBlue}, {11, 30, kBlue}, {67, 47, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The slanted edge is at x = 67 on row 12 and at x = 25 on row 40, so (60, 12) is inside and
    // (40, 40) is not.
    b.Points(0x0324, {10, 10, 70, 10, 10, 50});
    cases.push_back({"polygon",
                     b.Pixels(96, 72),
                     {{20, 20, kRed}, {60, 12, kRed}, {60, 40, kBlack}, {40, 40, kBlack}}});
  }
  {
    WmfBuilder b;
    // Six pixels centred on row 30 reach about three to either side, hence ink at 29 and 32 and
    // none at 25 and 36.
    b.Pen(0, 6, kWhiteRef).Select(0).Points(0x0325, {10, 30, 80, 30});
    cases.push_back({"polyline with a wide pen",
                     b.Pixels(96, 72),
                     {{40, 29, kWhite},
                      {40, 32, kWhite},
                      {40, 25, kBlack},
                      {40, 36, kBlack},
                      {40, 10, kBlack}}});
  }
  {
    WmfBuilder b;
    // No background is set, so the default applies: opaque and white. The line has to be white
    // without a break, whether a probe meets a dash or a gap.
    b.Pen(1, 0, kWhiteRef).Select(0).MoveTo(0, 20).LineTo(96, 20);
    cases.push_back({"dashed pen with an opaque background fills the gaps",
                     b.Pixels(96, 72),
                     {{1, 20, kWhite}, {20, 20, kWhite}, {40, 19, kBlack}}});
  }
  {
    WmfBuilder b;
    b.Pen(2, 0, kWhiteRef).Select(0).BkMode(1).MoveTo(0, 20).LineTo(96, 20);
    cases.push_back({"dotted pen on a transparent background leaves gaps black",
                     b.Pixels(96, 72),
                     {{1, 20, kWhite}, {4, 20, kBlack}, {40, 19, kBlack}}});
  }
  // The record holds the number of polygons, the point count of each, and then all points. The
  // squares (10, 10)-(50, 50) and (30, 30)-(70, 70) run in the same direction, so their overlap
  // has a winding number of 2: filled by the winding rule, empty by the alternate one.
  auto squares = [](WmfBuilder& b) {
    Bytes raw;
    for (int v : {2, 4, 4, 10, 10, 50, 10, 50, 50, 10, 50, 30, 30, 70, 30, 70, 70, 30, 70})
      Put16(raw, uint32_t(v));
    b.Rec(0x0538, {}, raw);
  };
  {
    WmfBuilder b = RedFill();
    squares(b);
    cases.push_back({"poly-polygon, alternate fill leaves the overlap empty",
                     b.Pixels(96, 80),
                     {{20, 20, kRed}, {60, 60, kRed}, {40, 40, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // Fill mode 2 is winding. It belongs to the drawing state and has to be set before the
    // polygons are drawn.
    b.Rec(0x0106, {2});
    squares(b);
    cases.push_back(
        {"poly-polygon, winding fill", b.Pixels(96, 80), {{20, 20, kRed}, {40, 40, kRed}}});
  }
  {
    WmfBuilder b = RedFill();
    // The first four values are the end point (40, 10) and the start point (70, 40), y first. Seen
    // from the centre (40, 40) they lie at twelve and three o'clock, so the upper right quarter is
    // filled.
    b.Rec(0x081A, {10, 40, 40, 70, 70, 70, 10, 10});
    cases.push_back(
        {"pie: a quarter from three o'clock counter-clockwise to twelve",
         b.Pixels(96, 80),
         {{55, 25, kRed}, {45, 35, kRed}, {25, 55, kBlack}, {25, 25, kBlack}, {55, 55, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The chord joins (70, 40) and (40, 10), the line x - y = 30. (62, 22) is beyond it and
    // filled, while (50, 30), which a pie would cover, stays black.
    b.Rec(0x0830, {10, 40, 40, 70, 70, 70, 10, 10});
    cases.push_back({"chord: the arc closed by its chord",
                     b.Pixels(96, 80),
                     {{62, 22, kRed}, {50, 30, kBlack}, {25, 55, kBlack}}});
  }
  {
    WmfBuilder b;
    // The probes at (61, 19), (19, 61) and (19, 19) all lie about 29.7 from the centre,
    // practically on the circle of radius 30. Ink is expected near the first and none near the
    // other two, so a full circle would fail.
    b.Pen(0, 1, kWhiteRef).Select(0).Rec(0x0817, {10, 40, 40, 70, 70, 70, 10, 10});
    cases.push_back({"arc: the outline alone",
                     b.Pixels(96, 80),
                     {{61, 19, kWhite, 2},
                      {55, 25, kBlack},
                      {19, 61, kWhite, 3, true},
                      {19, 19, kWhite, 3, true}}});
  }
  {
    WmfBuilder b = RedFill();
    // The 1000 x 1000 window is stretched over 96 x 72 pixels, so 500 units come to 48 x 36.
    b.Window(0, 0, 1000, 1000).Rectangle(0, 0, 500, 500);
    cases.push_back({"the window fills the picture",
                     b.Placeable(0, 0, 96, 72, 96),
                     {{40, 30, kRed}, {50, 40, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The values are y = 10 and x = 20, which puts the square on columns 20 to 30. Swapping them
    // would miss (24, 14).
    b.Rec(0x020D, {10, 20}).Rectangle(0, 0, 10, 10);
    cases.push_back({"viewport origin moves the drawing",
                     b.Pixels(96, 72),
                     {{24, 14, kRed}, {5, 5, kBlack}, {31, 14, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // Mode 1 sets the window's scale aside. Under that scale 15 units would be less than two
    // pixels and (10, 10) would stay black.
    b.Window(0, 0, 1000, 1000).Rec(0x0103, {1}).Rectangle(5, 5, 15, 15);
    cases.push_back({"text mapping mode: a unit is a pixel",
                     b.Placeable(0, 0, 96, 72, 96),
                     {{10, 10, kRed}, {20, 20, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // 100 units are 10 mm, or 37.8 pixels at 96 dpi. With the origin moved to row 72 and y
    // pointing up, the square covers columns 0 to 38 and rows 34 to 72.
    b.Rec(0x0103, {2}).Rec(0x020D, {72, 0}).Rectangle(0, 100, 100, 0);
    cases.push_back({"metric mapping mode: tenths of a millimetre, y upwards",
                     b.Pixels(96, 72),
                     {{20, 60, kRed}, {35, 36, kRed}, {20, 20, kBlack}, {45, 60, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The viewport is 96 wide and 48 high. Isotropic mapping uses the smaller scale, 0.48, for
    // both axes, so the square is 48 x 48; separate scales would also paint (60, 20).
    b.Rec(0x0103, {7}).Rec(0x020C, {100, 100}).Rec(0x020E, {48, 96}).Rectangle(0, 0, 100, 100);
    cases.push_back({"isotropic mapping keeps units square",
                     b.Pixels(96, 72),
                     {{40, 40, kRed}, {60, 20, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // Each pair is denominator, then numerator, so the window's extent is halved and a unit
    // becomes two pixels. With the origin at -10, the square from 0 to 10 lands on 20 to 40.
    b.Rec(0x020F, {-10, -10}).Rec(0x0410, {2, 1, 2, 1}).Rectangle(0, 0, 10, 10);
    cases.push_back({"window origin offset and extent scaled",
                     b.Pixels(96, 72),
                     {{30, 30, kRed}, {15, 15, kBlack}, {42, 30, kBlack}}});
  }
  {
    WmfBuilder b;
    b.Brush(kRedRef).Brush(kBlueRef).NullPen().Select(2).Select(0).Rec(0x001E, {});
    // The restore must undo two changes: the blue brush, seen at (10, 10), and the moved origin,
    // seen at (50, 50).
    b.Select(1).Rec(0x020D, {40, 40}).Rec(0x0127, {-1}).Rectangle(0, 0, 20, 20);
    cases.push_back({"restoring the saved state brings back brush and viewport",
                     b.Pixels(96, 72),
                     {{10, 10, kRed}, {50, 50, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The clip includes its left and top edges and excludes right and bottom, so (20, 20) is
    // painted and (40, 30) is not.
    b.Rec(0x0416, {40, 40, 20, 20}).Rectangle(0, 0, 96, 72);
    cases.push_back({"intersected clip rectangle",
                     b.Pixels(96, 72),
                     {{30, 30, kRed}, {20, 20, kRed}, {10, 10, kBlack}, {40, 30, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rec(0x0415, {40, 40, 20, 20}).Rectangle(0, 0, 96, 72);
    cases.push_back({"excluded clip rectangle",
                     b.Pixels(96, 72),
                     {{30, 30, kBlack}, {10, 10, kRed}, {50, 30, kRed}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rec(0x06FF, {}, RegionRecordBody({{10, 10, 30, 30}, {50, 40, 70, 60}}));
    // (40, 35) lies within the common bounding box of the two rectangles but in neither of them,
    // so clipping to the bounds alone would fail here.
    b.Rec(0x012C, {2}).Rectangle(0, 0, 96, 72);
    cases.push_back({"region selected as the clip",
                     b.Pixels(96, 72),
                     {{20, 20, kRed}, {60, 50, kRed}, {40, 35, kBlack}, {5, 5, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The offset is y = 0 and x = 30, moving the clip from columns 10 to 20 over to 40 to 50.
    b.Rec(0x0416, {20, 20, 10, 10}).Rec(0x0220, {0, 30}).Rectangle(0, 0, 96, 72);
    cases.push_back({"clip offset", b.Pixels(96, 72), {{45, 15, kRed}, {15, 15, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rec(0x001E, {}).Rec(0x0416, {10, 10, 0, 0}).Rec(0x0127, {-1}).Rectangle(0, 0, 96, 72);
    cases.push_back({"restoring the state lifts a clip set after saving",
                     b.Pixels(96, 72),
                     {{50, 50, kRed}, {5, 5, kRed}}});
  }
  {
    WmfBuilder b;
    // Green takes the freed slot 0 and the null pen gets 2. If new objects were appended instead,
    // green would sit in slot 2 and the later selections would pick the wrong objects.
    b.Brush(kRedRef).Brush(kBlueRef).Delete(0).Brush(kGreenRef).NullPen().Select(2);
    b.Select(0).Rectangle(0, 0, 40, 40).Select(1).Rectangle(50, 0, 90, 40);
    cases.push_back({"a new object takes the lowest free slot",
                     b.Pixels(96, 72),
                     {{20, 20, kGreen}, {70, 20, kBlue}}});
  }
  {
    WmfBuilder b = RedFill();
    // The mix mode applies to fills as well. White xor red is cyan where the squares overlap, and
    // white xor black stays white elsewhere.
    b.Rectangle(0, 0, 50, 50).Rec(0x0104, {7}).Brush(kWhiteRef).Select(2).Rectangle(25, 25, 75, 75);
    cases.push_back({"exclusive-or pen",
                     b.Pixels(96, 80),
                     {{10, 10, kRed}, {30, 30, kCyan}, {60, 60, kWhite}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rec(0x0104, {4}).Brush(kBlueRef).Select(2).Rectangle(0, 0, 50, 50);
    cases.push_back({"inverted pen colour", b.Pixels(96, 72), {{10, 10, kYellow}}});
  }
  {
    WmfBuilder b;
    // The checks search the surroundings of (20, 20) instead of fixing where the hatch lines run:
    // red lines and blue gaps must both be found, and no unpainted black.
    b.Brush(kRedRef, 2, 4).Select(0).NullPen().Select(1).BkColour(kBlueRef).Rectangle(0, 0, 41, 41);
    cases.push_back({"cross hatch on an opaque background",
                     b.Pixels(96, 72),
                     {{20, 20, kRed, 4}, {20, 20, kBlue, 4}, {20, 20, kBlack, 4, true}}});
  }
  {
    WmfBuilder b;
    // Between the lines the canvas stays black. Finding white would mean that the default
    // background colour had been painted there.
    b.Brush(kRedRef, 2, 0).Select(0).NullPen().Select(1).BkMode(1).Rectangle(0, 0, 41, 41);
    cases.push_back({"horizontal hatch on a transparent background",
                     b.Pixels(96, 72),
                     {{20, 20, kRed, 4}, {20, 20, kBlack, 4}, {20, 20, kWhite, 4, true}}});
  }
  {
    WmfBuilder b;
    Bytes raw = Quad();
    // The 2 x 2 tile is laid out from (0, 0), so even columns and rows start a new copy and (10,
    // 10) shows its red corner.
    b.Rec(0x0142, {5, 0}, raw).Select(0).NullPen().Select(1).Rectangle(0, 0, 41, 41);
    cases.push_back({"DIB pattern brush tiles from the canvas corner",
                     b.Pixels(96, 72),
                     {{10, 10, kRed}, {11, 10, kGreen}, {10, 11, kBlue}, {11, 11, kWhite}}});
  }
  {
    WmfBuilder b;
    // The raster operation is split into two words, low half first. After the colour usage word
    // come the source's height, width, y and x, and then the same four for the destination.
    b.Rec(0x0F43, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 2, 2, 0, 0, 30, 30, 10, 10}, Quad());
    cases.push_back({"stretched DIB", b.Pixels(96, 72), QuadProbes()});
  }
  {
    WmfBuilder b;
    b.Rec(0x0F43, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 2, 2, 0, 0, 30, 30, 10, 10}, Quad(true));
    cases.push_back({"stretched top-down DIB", b.Pixels(96, 72), QuadProbes()});
  }
  {
    WmfBuilder b;
    // One source pixel at (0, 0) fills the whole destination. Here y counts upwards from the
    // bottom row, so that pixel is blue rather than red.
    b.Rec(0x0F43, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 1, 1, 0, 0, 30, 30, 10, 10}, Quad());
    cases.push_back({"a stretched DIB's source counts from its bottom row",
                     b.Pixels(96, 72),
                     {{15, 15, kBlue}, {35, 35, kBlue}}});
  }
  {
    WmfBuilder b;
    b.Rec(0x0416, {40, 25, 20, 0});  // clip to x < 25, y 20 and more
    b.Rec(0x0F43, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 2, 2, 0, 0, 30, 30, 10, 10}, Quad());
    cases.push_back({"stretched DIB inside the clip only",
                     b.Pixels(96, 72),
                     {{15, 15, kBlack}, {35, 15, kBlack}, {15, 35, kBlue}, {35, 35, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rectangle(0, 0, 96, 72);
    // Over the red ground, red turns black, green yellow, blue magenta and white cyan.
    b.Rec(0x0F43, {0x0046, 0x0066, 0, 2, 2, 0, 0, 30, 30, 10, 10}, Quad());  // source xor
    cases.push_back({"stretched DIB combined by exclusive or",
                     b.Pixels(96, 72),
                     {{15, 15, kBlack}, {35, 15, kYellow}, {15, 35, 0xFF00FF}, {35, 35, kCyan}}});
  }
  {
    WmfBuilder b;
    // This record has no colour usage word, so the sizes follow the raster operation directly.
    b.Rec(0x0B41, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 2, 2, 0, 0, 30, 30, 10, 10}, Quad());
    cases.push_back({"stretch blit with a bitmap", b.Pixels(96, 72), QuadProbes()});
  }
  {
    WmfBuilder b;
    // The source is one pixel at y = 0 and x = 1. It counts from the top, unlike the stretched DIB
    // above, so it is the green one.
    b.Rec(0x0B41, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 1, 1, 0, 1, 30, 30, 10, 10}, Quad());
    cases.push_back({"a blit's source counts from the top row",
                     b.Pixels(96, 72),
                     {{15, 15, kGreen}, {35, 35, kGreen}}});
  }
  {
    WmfBuilder b;
    b.Rec(0x0940, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 0, 2, 2, 20, 20}, Quad());
    cases.push_back({"bit blit with a bitmap",
                     b.Pixels(96, 72),
                     {{20, 20, kRed}, {21, 20, kGreen}, {20, 21, kBlue}, {21, 21, kWhite}}});
  }
  {
    WmfBuilder b;
    // After the usage word come the number of scan lines, 2, and the first of them, 0, then the
    // source position, the size and the destination.
    b.Rec(0x0D33, {0, 2, 0, 0, 0, 2, 2, 5, 5}, Quad());
    cases.push_back(
        {"DIB set to the device",
         b.Pixels(96, 72),
         {{5, 5, kRed}, {6, 5, kGreen}, {5, 6, kBlue}, {6, 6, kWhite}, {7, 7, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // Without a bitmap the record carries one unused word after the source position, so it has
    // nine values where the form with a bitmap has eight before its data.
    b.Rec(0x0940, {0x0021, 0x00F0, 0, 0, 0, 20, 20, 10, 10});
    b.Rec(0x061D, {0x0062, 0x00FF, 10, 10, 40, 40});
    // The inverted box covers columns 15 to 25 and rows 10 to 30. Within the red square it turns
    // red to cyan, while (28, 28) lies outside it and keeps its colour.
    b.Rec(0x061D, {0x0009, 0x0055, 20, 10, 10, 15});
    cases.push_back({"pattern, whiteness and destination-invert blits without a bitmap",
                     b.Pixels(96, 72),
                     {{12, 12, kRed},
                      {28, 28, kRed},
                      {45, 45, kWhite},
                      {18, 15, kCyan},
                      {18, 28, kCyan},
                      {30, 10, kBlack}}});
  }
  {
    WmfBuilder b;
    // The colour comes first, low word before high, then y and x: the pixel is (7, 9).
    b.Rec(0x041F, {int32_t(kRedRef & 0xFFFF), int32_t(kRedRef >> 16), 9, 7});
    cases.push_back(
        {"set pixel", b.Pixels(96, 72), {{7, 9, kRed}, {8, 9, kBlack}, {7, 10, kBlack}}});
  }
  {
    WmfBuilder b;
    b.Brush(kRedRef).Brush(kBlueRef);
    b.Rec(0x06FF, {}, RegionRecordBody({{10, 10, 30, 30}}));
    b.Rec(0x06FF, {}, RegionRecordBody({{40, 10, 80, 50}}));
    b.Rec(0x0228, {2, 0});        // fill region 2 red
    b.Rec(0x0429, {3, 1, 2, 2});  // frame region 3 in blue, 2 x 2
    b.Rec(0x012A, {2});           // invert region 2
    // Painting region 3 covers the blue frame drawn before. The red frame that follows is what the
    // probes see: two pixels wide, with blue starting at column 42.
    b.Select(1).Rec(0x012B, {3}).Rec(0x0429, {3, 0, 2, 2});
    cases.push_back({"regions filled, painted, framed and inverted",
                     b.Pixels(96, 72),
                     {{20, 20, kCyan},
                      {60, 30, kBlue},
                      {40, 30, kRed},
                      {41, 30, kRed},
                      {42, 30, kBlue},
                      {79, 49, kRed}}});
  }
  {
    WmfBuilder b;
    Bytes raw;
    // A palette starts with its version and entry count, followed by four bytes an entry: red,
    // green, blue and flags. Entry 1 is green.
    Put16(raw, 0x300);
    Put16(raw, 2);
    Put32(raw, 0);
    raw.insert(raw.end(), {0, 255, 0, 0});
    b.Rec(0x00F7, {}, raw).Rec(0x0234, {0}).Rec(0x0035, {});
    // A high byte of 1 makes the colour a palette index, here entry 1, rather than red, green and
    // blue values.
    b.Brush(0x01000001).Select(1).NullPen().Select(2).Rectangle(0, 0, 20, 20);
    cases.push_back(
        {"a colour naming an entry of the selected palette", b.Pixels(96, 72), {{10, 10, kGreen}}});
  }
  {
    // An 8 x 8 one-bit device bitmap, rows alternating 10101010 and 01010101.
    Bytes raw;
    // These are type, width, height and bytes per row. Planes, bits per pixel and an empty pointer
    // complete the 14-byte bitmap header, and 18 unused bytes come before the rows, which are
    // padded to two bytes each.
    for (int v : {0, 8, 8, 2}) Put16(raw, uint32_t(v));
    raw.insert(raw.end(), {1, 1, 0, 0, 0, 0});
    raw.resize(raw.size() + 18, 0);
    for (int row = 0; row < 8; row++) raw.insert(raw.end(), {uint8_t(row % 2 ? 0x55 : 0xAA), 0});
    WmfBuilder b;
    // Set bits take the background colour and clear bits the text colour. Row 8 repeats the tile's
    // row 0, 10101010, so (8, 8) is blue and (9, 8) red.
    b.Rec(0x01F9, {}, raw).Select(0).NullPen().Select(1).TextColour(kRedRef).BkColour(kBlueRef);
    b.Rectangle(0, 0, 41, 41);
    cases.push_back({"one-bit pattern brush in the text and background colours",
                     b.Pixels(96, 72),
                     {{8, 8, kBlue}, {9, 8, kRed}, {8, 9, kRed}, {9, 9, kBlue}}});
  }
  {
    WmfBuilder b;
    Bytes raw;
    Put16(raw, 0x300);
    Put16(raw, 2);
    Put32(raw, 0);
    raw.insert(raw.end(), {0, 255, 0, 0});
    b.Rec(0x00F7, {}, raw).Rec(0x0234, {0}).Brush(0x01000001).Select(1).NullPen().Select(2);
    // One entry, starting at index 1, becomes blue after the brush was created and selected. For
    // that to show, the index has to be looked up when drawing, not when the brush is made.
    b.Rec(0x0037, {1, 1}, {0, 0, 255, 0}).Rectangle(0, 0, 20, 20);
    cases.push_back({"entries changed in the selected palette show at once",
                     b.Pixels(96, 72),
                     {{10, 10, kBlue}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Rec(0x06FF, {}, RegionRecordBody({{10, 10, 30, 30}})).Select(2).Rectangle(0, 0, 96, 72);
    cases.push_back({"a region selected as an object becomes the clip",
                     b.Pixels(96, 72),
                     {{20, 20, kRed}, {40, 40, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // The origin moves to (10, 10) and the viewport doubles, denominator again before numerator,
    // so ten units cover 10 to 30.
    b.Rec(0x0211, {10, 10}).Rec(0x0412, {1, 2, 1, 2}).Rectangle(0, 0, 10, 10);
    cases.push_back({"viewport origin offset and extent scaled",
                     b.Pixels(96, 72),
                     {{20, 20, kRed}, {12, 12, kRed}, {8, 8, kBlack}, {31, 31, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    // A figure said to have ten points with two given, and a polygon of fifty with none.
    b.Rec(0x0538, {1, 10, 0, 0, 10, 10}).Rec(0x0324, {50}).Rectangle(30, 30, 40, 40);
    cases.push_back({"records whose counts do not fit are skipped",
                     b.Pixels(96, 72),
                     {{35, 35, kRed}, {5, 5, kBlack}}});
  }
  {
    WmfBuilder b = RedFill();
    b.Select(300).Delete(400).Rec(0x012C, {77}).Rec(0x0228, {99, 98}).Rectangle(30, 30, 40, 40);
    cases.push_back({"indices outside the table are ignored", b.Pixels(96, 72), {{35, 35, kRed}}});
  }
  {
    WmfBuilder b = RedFill();
    // The player has to step over a record it does not handle by its stated size, or it would lose
    // the start of the rectangle record.
    b.Rec(0x0A07, {1, 2, 3}).Rec(0x0626, {15, 0}).Rectangle(30, 30, 40, 40);
    cases.push_back({"unknown records are skipped", b.Pixels(96, 72), {{35, 35, kRed}}});
  }
  return cases;
}

TEST(WmfRecords, DrawExpectedPixels) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectProbes(Play(c.file), c.probes, c.name);
  }
}

// Text: the ink falls in the box the font's height and the alignment give.
TEST(WmfRecords, TextOutput) {
  WmfBuilder b;
  // The string comes before its position, y first. Two characters fill a word; an odd count needs
  // a zero byte as padding, as in the later cases.
  Bytes text = {'H', 'H'};
  Put16(text, 10);  // y
  Put16(text, 10);  // x
  b.Font(-20, "DejaVu Sans").Select(0).TextColour(kWhiteRef).BkMode(1).Rec(0x0521, {2}, text);
  Played p = Play(b.Pixels(120, 60));
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_GT(p.Ink(10, 10, 50, 32), 60);
  EXPECT_EQ(p.Ink(0, 0, 120, 9), 0);
  EXPECT_EQ(p.Ink(0, 0, 8, 60), 0);
  EXPECT_EQ(p.Ink(0, 34, 120, 60), 0);

  // Right and bottom alignment put the ink to the left of and above the reference point.
  WmfBuilder r;
  // The flags 2 and 8 mean right and bottom alignment, so the text ends at (100, 50).
  r.Font(-20, "DejaVu Sans").Select(0).TextColour(kWhiteRef).BkMode(1).Rec(0x012E, {2 | 8});
  r.Rec(0x0521, {2}, {'H', 'H', 50, 0, 100, 0});
  Played q = Play(r.Pixels(120, 60));
  ASSERT_TRUE(q.ok) << q.message;
  EXPECT_GT(q.Ink(60, 25, 100, 50), 60);
  EXPECT_EQ(q.Ink(101, 0, 120, 60), 0);
  EXPECT_EQ(q.Ink(0, 51, 120, 60), 0);
}

// Extra space between characters, and text that moves the current position along.
TEST(WmfRecords, TextSpacingAndCurrentPosition) {
  auto width_of = [](int extra) {
    WmfBuilder b;
    b.Font(-16, "DejaVu Sans").Select(0).TextColour(kWhiteRef).BkMode(1).Rec(0x0108, {extra});
    b.Rec(0x0521, {4}, {'H', 'H', 'H', 'H', 10, 0, 5, 0});
    Played p = Play(b.Pixels(160, 40));
    // This keeps the rightmost column with ink. It stays 0 when nothing is drawn, and then the
    // difference below fails as well.
    int right = 0;
    for (int32_t y = 0; y < p.height; y++)
      for (int32_t x = 0; x < p.width; x++)
        if (p.at(x, y) != kBlack) right = std::max(right, x);
    return right;
  };
  // Four characters have three gaps ahead of the last one's ink, so 10 extra pixels apiece move it
  // by 30. The space added after the fourth leaves no trace.
  EXPECT_NEAR(width_of(10) - width_of(0), 30, 2);

  WmfBuilder b;
  // Flag 1 makes text start at the current position and advance it, so the second character begins
  // where the first ended.
  b.Font(-16, "DejaVu Sans").Select(0).TextColour(kWhiteRef).BkMode(1).Rec(0x012E, {1});
  b.MoveTo(10, 10).Rec(0x0521, {1}, {'H', 0, 0, 0, 0, 0}).Rec(0x0521, {1}, {'H', 0, 0, 0, 0, 0});
  Played p = Play(b.Pixels(120, 40));
  ASSERT_TRUE(p.ok) << p.message;
  // Two characters side by side from (10, 10), none at the records' own (0, 0).
  EXPECT_GT(p.Ink(10, 10, 21, 30), 20);
  EXPECT_GT(p.Ink(21, 10, 33, 30), 20);
  EXPECT_EQ(p.Ink(0, 0, 9, 40), 0);
}

// The opaque background: the text cell and an extended text-out box in the background colour.
TEST(WmfRecords, TextBackgrounds) {
  WmfBuilder b;
  // No background mode is set, so the default opaque one paints the character cell blue behind the
  // white letter.
  b.Font(-16, "DejaVu Sans").Select(0).TextColour(kWhiteRef).BkColour(kBlueRef);
  b.Rec(0x0521, {1}, {'H', 0, 10, 0, 10, 0});
  // Extended text out at (60, 30), opaque box (60, 30)-(100, 50), no characters.
  b.Rec(0x0A32, {30, 60, 0, 2, 60, 30, 100, 50});
  Played p = Play(b.Pixels(120, 60));
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_GT(p.Count(kBlue, 8, 8, 30, 30), 20);
  EXPECT_GT(p.Count(kWhite, 8, 8, 30, 30), 0);
  EXPECT_EQ(p.at(80, 40), kBlue);
  EXPECT_EQ(p.at(105, 40), kBlack);

  // Clipped to its box, text outside it leaves no ink.
  WmfBuilder c;
  c.Font(-30, "DejaVu Sans").Select(0).TextColour(kWhiteRef).BkMode(1);
  // After y, x and the count comes the option word, where 4 clips to the box and 2, used above,
  // paints it. The box itself is stored left, top, right, bottom, unlike the clip records.
  c.Rec(0x0A32, {10, 10, 3, 4, 10, 10, 20, 20}, {'W', 'W', 'W', 0});
  Played q = Play(c.Pixels(120, 60));
  ASSERT_TRUE(q.ok) << q.message;
  EXPECT_GT(q.Ink(10, 10, 20, 20), 0);
  EXPECT_EQ(q.Ink(21, 0, 120, 60), 0);
  EXPECT_EQ(q.Ink(0, 21, 120, 60), 0);
}

// Escapement turns the baseline: text at 90 degrees runs upwards from its reference point.
TEST(WmfRecords, TextEscapement) {
  WmfBuilder b;
  // The angle is in tenths of a degree, and flag 24 puts the reference point (30, 80) on the
  // baseline. Letter tops then point left, so the ink stays left of column 32 and above row 81.
  b.Font(-16, "DejaVu Sans", 900).Select(0).TextColour(kWhiteRef).BkMode(1).Rec(0x012E, {24});
  b.Rec(0x0521, {4}, {'H', 'H', 'H', 'H', 80, 0, 30, 0});
  Played p = Play(b.Pixels(60, 100));
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_GT(p.Ink(14, 20, 31, 80), 100);
  EXPECT_EQ(p.Ink(0, 81, 60, 100), 0);
  EXPECT_EQ(p.Ink(32, 0, 60, 100), 0);
}

// A thumbnail plays the same records scaled to its own size.
TEST(WmfRecords, SmallerCanvasScalesTheDrawing) {
  WmfBuilder b = RedFill();
  b.Rectangle(48, 36, 96, 72);
  // Half the size in both directions puts the rectangle on (24, 18)-(48, 36), with (36, 27) at its
  // centre.
  Played p = Play(b.Pixels(96, 72), 48, 36);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.width, 48);
  EXPECT_EQ(p.at(36, 27), kRed);
  EXPECT_EQ(p.at(10, 27), kBlack);
  EXPECT_EQ(p.at(36, 10), kBlack);
}

}  // namespace
}  // namespace glanc::test
