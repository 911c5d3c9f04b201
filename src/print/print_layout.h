// The page layout of printing: how big a picture is printed and where (the settings of
// "Adjust print output"), placed on a page of given printer metrics. Everything here is
// plain arithmetic so that the preview, the Qt printer, the PDF writer and the tests place
// a picture the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glanc {

struct Options;

enum PrintSizeMode : int16_t {
  kPrintFitPage = 0,
  kPrintFillPage = 1,
  kPrintActualSize = 2,
  kPrintScale = 3,
  kPrintCustomSize = 4,
};
enum PrintPositionMode : int16_t { kPrintCentered = 0, kPrintCustomPosition = 1 };
enum LengthUnit : int16_t { kUnitMm = 0, kUnitCm = 1, kUnitInch = 2 };

// Lengths are tenths of a millimetre; scale factors are hundredths (100 = 1.00).
struct PrintLayout {
  int16_t unit = kUnitInch;
  int16_t size = kPrintFitPage;
  int16_t position = kPrintCentered;
  bool preserveRatio = true;
  int32_t x = 0;  // from the printable area's top-left corner
  int32_t y = 0;
  int32_t width = 100;  // custom size
  int32_t height = 100;
  int32_t scaleX = 100;
  int32_t scaleY = 100;
};

// Typed lengths and factors are kept within these, so that no product overflows.
constexpr int32_t kMaxPrintLength = 100000;  // 10 m
constexpr int32_t kMaxPrintScale = 100000;   // 1000.00
// A side of a placed picture is at most this many source pixels at the printer's scale.
constexpr int32_t kMaxPrintPixels = 10240;

// The layout as stored in the settings, every field brought into range.
PrintLayout LayoutFromOptions(const Options& options);
void StoreLayout(const PrintLayout& layout, Options& options);

// What the printer reports, in its dots.
struct PrinterMetrics {
  int32_t bitsPerPixel = 24;
  int32_t offsetX = 0;  // printable area's corner from the paper's corner
  int32_t offsetY = 0;
  int32_t printableWidth = 0;
  int32_t printableHeight = 0;
  int32_t pageWidth = 0;  // the whole paper
  int32_t pageHeight = 0;
  int32_t dpiX = 300;
  int32_t dpiY = 300;
  int32_t screenDpi = 96;  // what one picture pixel is at "Actual size"
};

// Where a picture goes on the page, in printer dots from the printable area's corner, and
// which part of it (from its top-left corner) is drawn there.
struct PicturePlacement {
  bool drawn = false;  // false: the picture starts beyond the page, nothing is drawn
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;  // the part drawn, after the cut at the page's limits
  int32_t height = 0;
  int32_t fullWidth = 0;  // the size the layout gives before the cut
  int32_t fullHeight = 0;
  int32_t sourceWidth = 0;   // source pixels drawn, from the left
  int32_t sourceHeight = 0;  // source rows drawn, from the top
};

// The size the layout gives the picture, in dots (each side at least 1).
void PlacedSize(const PrintLayout& layout, const PrinterMetrics& metrics, int32_t pictureWidth,
                int32_t pictureHeight, int32_t* width, int32_t* height);
// Size, position and the cut at the right and bottom limits of the paper.
PicturePlacement PlacePicture(const PrintLayout& layout, const PrinterMetrics& metrics,
                              int32_t pictureWidth, int32_t pictureHeight);

// A length shown in unit: "mm" whole millimetres, "cm" and "inch" with two decimals.
std::string LengthText(int32_t tenthsMm, int16_t unit);
// A typed length back to tenths of a millimetre: false for text that is not a number of
// the unit, negative, or longer than kMaxPrintLength.
bool ParseLength(std::string_view text, int16_t unit, int32_t* tenthsMm);
// Scale factors with two decimals ("1.00"); typed ones from 0.01 to 1000.00.
std::string ScaleText(int32_t hundredths);
bool ParseScale(std::string_view text, int32_t* hundredths);
const char* UnitName(int16_t unit);

// The margin line: the printable area's distances to the paper's edges in unit.
std::string MarginText(const PrinterMetrics& metrics, int16_t unit);

// Dots and tenths of a millimetre at a printer resolution.
int32_t DotsOfLength(int32_t tenthsMm, int32_t dpi);
int32_t LengthOfDots(int64_t dots, int32_t dpi);

// "Preserve ratio" after the custom width (widthEdited) or height was typed.
void KeepRatio(PrintLayout* layout, int32_t pictureWidth, int32_t pictureHeight, bool widthEdited);

// The preview: the paper drawn in a box whose longer side is 196 pixels.
constexpr int32_t kPreviewSide = 196;
struct PreviewFrame {
  int32_t width = 0;
  int32_t height = 0;
  double scaleX = 0;  // preview pixels per printer dot
  double scaleY = 0;
};
PreviewFrame MakePreviewFrame(const PrinterMetrics& metrics);

// The preview's keys: an arrow changes the custom size by one preview pixel (dx, dy of -1,
// 0 or 1); with move, the picture is moved by one preview pixel instead. Dragging moves by
// dx, dy preview pixels from where the picture was placed when the drag began.
void SizeByPreviewPixels(PrintLayout* layout, const PrinterMetrics& metrics,
                         const PreviewFrame& frame, int32_t pictureWidth, int32_t pictureHeight,
                         int32_t dx, int32_t dy);
void MoveByPreviewPixels(PrintLayout* layout, const PrinterMetrics& metrics,
                         const PreviewFrame& frame, const PicturePlacement& from, int32_t dx,
                         int32_t dy);

// Black-and-white dithering applies to a picture of more than one bit on a printer of one
// bit per pixel, or to a grayscale print on a monochrome device; method is the stored option
// (0 none, else the dither method + 1). The dither method to use, or -1.
int PrintDitherMethod(int16_t option, int32_t printerBits, bool grayscaleToMonochrome,
                      int32_t pictureBpp);

}  // namespace glanc
