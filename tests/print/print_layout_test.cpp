// The page layout: sizes, positions and the cut at the paper's limits, the unit texts and
// typed lengths, the margin line, the preview's keys and drag, when dithering applies.
#include <gtest/gtest.h>

#include <climits>

#include "print/print_layout.h"
#include "settings/options.h"

namespace glanc {
namespace {

// 300 dpi and a 100 dpi screen: one picture pixel is three dots at "Actual size".
PrinterMetrics Portrait() {
  PrinterMetrics m;
  m.dpiX = m.dpiY = 300;
  m.screenDpi = 100;
  m.pageWidth = 2400;
  m.pageHeight = 3000;
  m.offsetX = 100;
  m.offsetY = 150;
  m.printableWidth = 2200;
  m.printableHeight = 2700;
  return m;
}

PrinterMetrics Landscape() {
  PrinterMetrics m = Portrait();
  m.pageWidth = 3000;
  m.pageHeight = 2400;
  m.offsetX = 150;
  m.offsetY = 100;
  m.printableWidth = 2700;
  m.printableHeight = 2200;
  return m;
}

struct PlaceCase {
  const char* what;
  bool landscape;
  int16_t size;
  int16_t position;
  int32_t pictureWidth, pictureHeight;
  // expected
  bool drawn;
  int32_t x, y, width, height, sourceWidth, sourceHeight;
};

PrintLayout LayoutOf(const PlaceCase& c) {
  PrintLayout l;
  l.size = c.size;
  l.position = c.position;
  l.scaleX = 150;
  l.scaleY = 200;
  l.width = 254;  // 1 x 2 inch
  l.height = 508;
  l.x = 254;  // 1 inch, 2 inch
  l.y = 508;
  return l;
}

// clang-format off
const PlaceCase kPlaceCases[] = {
  // small picture (200 x 100: 600 x 300 dots at actual size)
  {"fit, portrait",            false, kPrintFitPage,    kPrintCentered, 200, 100, true, 0, 800, 2200, 1100, 200, 100},
  {"fill, portrait",           false, kPrintFillPage,   kPrintCentered, 200, 100, true, 0, 0, 2200, 2700, 200, 100},
  {"actual, portrait",         false, kPrintActualSize, kPrintCentered, 200, 100, true, 800, 1200, 600, 300, 200, 100},
  {"scale 1.5 x 2, portrait",  false, kPrintScale,      kPrintCentered, 200, 100, true, 950, 1250, 300, 200, 200, 100},
  {"custom 1 x 2 in",          false, kPrintCustomSize, kPrintCentered, 200, 100, true, 950, 1050, 300, 600, 200, 100},
  {"actual at 1 in, 2 in",     false, kPrintActualSize, kPrintCustomPosition, 200, 100, true, 300, 600, 600, 300, 200, 100},
  {"fit, landscape",           true,  kPrintFitPage,    kPrintCentered, 200, 100, true, 0, 425, 2700, 1350, 200, 100},
  {"fill, landscape",          true,  kPrintFillPage,   kPrintCentered, 200, 100, true, 0, 0, 2700, 2200, 200, 100},
  {"custom at 1 in, landscape",true,  kPrintCustomSize, kPrintCustomPosition, 200, 100, true, 300, 600, 300, 600, 200, 100},
  // large picture (2000 x 1000: 6000 x 3000 dots at actual size)
  {"fit, large",               false, kPrintFitPage,    kPrintCentered, 2000, 1000, true, 0, 800, 2200, 1100, 2000, 1000},
  // centred it starts left of the paper; the right limit cuts it, the bottom just fits
  {"actual, large, centred",   false, kPrintActualSize, kPrintCentered, 2000, 1000, true, -1900, -150, 4200, 3000, 1400, 1000},
  // from the corner: cut at the right (2300 dots left) and the bottom (2850), top part kept
  {"actual, large, corner",    false, kPrintActualSize, kPrintCustomPosition, 2000, 1000, true, 300, 600, 2000, 2250, 666, 750},
  {"actual, large, landscape", true,  kPrintActualSize, kPrintCentered, 2000, 1000, true, -1650, -400, 4500, 2700, 1500, 900},
  {"fit, large, landscape",    true,  kPrintFitPage,    kPrintCentered, 2000, 1000, true, 0, 425, 2700, 1350, 2000, 1000},
};
// clang-format on

TEST(PlacePicture, SizeModesPositionsAndTheCutAtThePaper) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.what);
    const PicturePlacement p = PlacePicture(LayoutOf(c), c.landscape ? Landscape() : Portrait(),
                                            c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(p.drawn, c.drawn);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.sourceWidth, c.sourceWidth);
    EXPECT_EQ(p.sourceHeight, c.sourceHeight);
  }
}

TEST(PlacePicture, PictureStartingBeyondThePaperIsNotDrawn) {
  PrintLayout l;
  l.size = kPrintActualSize;
  l.position = kPrintCustomPosition;
  struct {
    int32_t x, y;
    bool drawn;
  } cases[] = {
      {1000, 0, true},    // 1181 dots: inside the 2300 left of the right limit
      {25400, 0, false},  // 3000 dots: past the right edge
      {0, 25400, false},  // past the bottom edge
      {1947, 0, true},    // 2299 dots: one dot column is left
      {1948, 0, false},   // 2300 dots: exactly at the edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    l.x = c.x;
    l.y = c.y;
    const PicturePlacement p = PlacePicture(l, Portrait(), 200, 100);
    EXPECT_EQ(p.drawn, c.drawn);
    if (p.drawn) {
      EXPECT_EQ(p.x + p.width, std::min(p.x + 600, 2300));
      EXPECT_GE(p.sourceWidth, 1);
    }
  }
}

TEST(PlacePicture, SidesAreCappedAndNeverZero) {
  PrintLayout l;
  l.size = kPrintScale;
  l.scaleX = kMaxPrintScale;
  l.scaleY = 1;
  int32_t w, h;
  PlacedSize(l, Portrait(), 2000, 10, &w, &h);
  EXPECT_EQ(w, 3 * kMaxPrintPixels);
  EXPECT_EQ(h, 1);
  l.size = kPrintCustomSize;
  l.width = kMaxPrintLength;
  l.height = 0;
  PlacedSize(l, Portrait(), 2000, 10, &w, &h);
  EXPECT_EQ(w, 3 * kMaxPrintPixels);  // 118110 dots asked for
  EXPECT_EQ(h, 1);
}

TEST(PrintUnits, ShownAndTypedLengths) {
  struct {
    int16_t unit;
    int32_t stored;
    const char* shown;
  } shown[] = {
      {kUnitMm, 100, "10"},       {kUnitMm, 255, "25"},     {kUnitMm, 0, "0"},
      {kUnitCm, 1234, "12.34"},   {kUnitCm, 5, "0.05"},     {kUnitCm, 100000, "1000.00"},
      {kUnitInch, 254, "1.00"},   {kUnitInch, 100, "0.39"}, {kUnitInch, 99, "0.39"},
      {kUnitInch, 2540, "10.00"},
  };
  for (const auto& c : shown) EXPECT_EQ(LengthText(c.stored, c.unit), c.shown) << c.stored;

  struct {
    int16_t unit;
    const char* typed;
    bool ok;
    int32_t stored;
  } typed[] = {
      {kUnitMm, "25", true, 250},
      {kUnitMm, " 25 ", true, 250},
      {kUnitMm, "2.5", true, 25},
      {kUnitMm, "10000", true, 100000},
      {kUnitMm, "10001", false, 0},
      {kUnitCm, "12.34", true, 1234},
      {kUnitCm, "1,5", true, 150},
      {kUnitInch, "1", true, 254},
      {kUnitInch, "0.39", true, 99},
      {kUnitInch, ".5", true, 127},
      {kUnitMm, "", false, 0},
      {kUnitMm, "abc", false, 0},
      {kUnitMm, "-1", false, 0},
      {kUnitMm, "1e3", false, 0},
      {kUnitMm, "12.3.4", false, 0},
      {kUnitMm, ".", false, 0},
      {kUnitInch, "99999999999999999999", false, 0},
      {kUnitInch, "4294967296", false, 0},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(c.typed);
    int32_t v = -7;
    EXPECT_EQ(ParseLength(c.typed, c.unit, &v), c.ok);
    EXPECT_EQ(v, c.ok ? c.stored : -7);
  }
}

TEST(PrintUnits, TypedValuesShowAgainAsTyped) {
  const char* values[] = {"0.01", "0.39", "1.00", "3.14", "8.27", "11.69", "25.00", "393.70"};
  for (int16_t unit : {kUnitCm, kUnitInch}) {
    for (const char* typed : values) {
      int32_t v;
      ASSERT_TRUE(ParseLength(typed, unit, &v)) << typed;
      EXPECT_EQ(LengthText(v, unit), typed) << UnitName(unit);
    }
  }
  for (const char* typed : {"0", "1", "25", "297", "10000"}) {
    int32_t v;
    ASSERT_TRUE(ParseLength(typed, kUnitMm, &v));
    EXPECT_EQ(LengthText(v, kUnitMm), typed);
  }
}

TEST(PrintUnits, ScaleFactors) {
  EXPECT_EQ(ScaleText(100), "1.00");
  EXPECT_EQ(ScaleText(5), "0.05");
  int32_t v = 0;
  EXPECT_TRUE(ParseScale("1.5", &v));
  EXPECT_EQ(v, 150);
  EXPECT_TRUE(ParseScale("1000", &v));
  EXPECT_EQ(v, kMaxPrintScale);
  for (const char* bad : {"0", "0.001", "1000.01", "x", "", "-2"}) {
    v = -7;
    EXPECT_FALSE(ParseScale(bad, &v)) << bad;
    EXPECT_EQ(v, -7);
  }
}

TEST(PrintUnits, MarginLine) {
  EXPECT_EQ(MarginText(Portrait(), kUnitMm), "Margin: Left=8, Top=12, Right=8, Bottom=12");
  EXPECT_EQ(MarginText(Portrait(), kUnitCm),
            "Margin: Left=0.84, Top=1.27, Right=0.84, Bottom=1.27");
  EXPECT_EQ(MarginText(Portrait(), kUnitInch),
            "Margin: Left=0.33, Top=0.50, Right=0.33, Bottom=0.50");
}

TEST(PrintLayoutSettings, StoredValuesAreBroughtIntoRange) {
  Options o;
  o.printUnit = 7;
  o.printSize = -3;
  o.printX = INT32_MAX;
  o.printY = -5;
  o.printWidth = 0;
  o.printScaleX = INT32_MIN;
  PrintLayout l = LayoutFromOptions(o);
  EXPECT_EQ(l.unit, kUnitInch);
  EXPECT_EQ(l.size, kPrintFitPage);
  EXPECT_EQ(l.x, kMaxPrintLength);
  EXPECT_EQ(l.y, 0);
  EXPECT_EQ(l.width, 1);
  EXPECT_EQ(l.scaleX, 1);
  l.unit = kUnitCm;
  l.x = 1234;
  StoreLayout(l, o);
  EXPECT_EQ(o.printUnit, kUnitCm);
  EXPECT_EQ(o.printX, 1234);
  // The defaults of a fresh settings record.
  l = LayoutFromOptions(Options{});
  EXPECT_EQ(l.unit, kUnitInch);
  EXPECT_EQ(l.width, 100);
  EXPECT_EQ(l.scaleY, 100);
  EXPECT_TRUE(l.preserveRatio);
}

TEST(PrintPreview, FrameRatioAndKeepRatio) {
  PreviewFrame f = MakePreviewFrame(Portrait());
  EXPECT_EQ(f.height, 196);
  EXPECT_EQ(f.width, 156);
  f = MakePreviewFrame(Landscape());
  EXPECT_EQ(f.width, 196);
  EXPECT_EQ(f.height, 156);

  PrintLayout l;
  l.width = 400;
  KeepRatio(&l, 200, 100, true);
  EXPECT_EQ(l.height, 200);
  l.height = 50;
  KeepRatio(&l, 200, 100, false);
  EXPECT_EQ(l.width, 100);
  l.preserveRatio = false;
  l.width = 7;
  KeepRatio(&l, 200, 100, true);
  EXPECT_EQ(l.height, 50);
}

TEST(PrintPreview, ArrowKeysSizeAndShiftArrowsMove) {
  const PrinterMetrics m = Portrait();
  const PreviewFrame f = MakePreviewFrame(m);  // 156 px for 2400 dots: 15.38 dots a pixel
  PrintLayout l;                               // fit: 2200 x 1100 dots
  SizeByPreviewPixels(&l, m, f, 200, 100, 1, 0);
  EXPECT_EQ(l.size, kPrintCustomSize);
  EXPECT_EQ(l.width, 1875);  // 2215 dots
  EXPECT_EQ(l.height, 937);  // the ratio kept
  l = PrintLayout{};
  l.preserveRatio = false;
  SizeByPreviewPixels(&l, m, f, 200, 100, 0, -1);
  EXPECT_EQ(l.width, 1862);  // 2200 dots as placed
  EXPECT_EQ(l.height, 918);  // 1085 dots

  l = PrintLayout{};
  const PicturePlacement from = PlacePicture(l, m, 200, 100);  // at 0, 800
  MoveByPreviewPixels(&l, m, f, from, 1, 0);
  EXPECT_EQ(l.position, kPrintCustomPosition);
  EXPECT_EQ(l.x, 12);   // 15 dots
  EXPECT_EQ(l.y, 677);  // 800 dots
  // A drag further left than the printable corner stops there.
  MoveByPreviewPixels(&l, m, f, from, -40, 0);
  EXPECT_EQ(l.x, 0);
  const PicturePlacement moved = PlacePicture(l, m, 200, 100);
  EXPECT_NEAR(moved.y, 800, 1);  // tenths of a millimetre are 1.18 dots
}

TEST(PrintDither, AppliesOnlyToOneBitOutput) {
  struct {
    int16_t option;
    int32_t printerBits;
    bool grayToMono;
    int32_t pictureBpp;
    int method;
  } cases[] = {
      {0, 1, false, 24, -1},                          // "None"
      {2, 1, false, 24, 1},                           // Floyd-Steinberg on a one-bit printer
      {4, 1, false, 8, 3},   {2, 24, false, 24, -1},  // a colour printer: no effect
      {2, 24, true, 24, 1},                           // grayscale to a monochrome device
      {2, 1, false, 1, -1},                           // already one bit
      {9, 1, false, 24, -1},                          // a broken stored value
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintDitherMethod(c.option, c.printerBits, c.grayToMono, c.pictureBpp), c.method);
}

}  // namespace
}  // namespace glanc
