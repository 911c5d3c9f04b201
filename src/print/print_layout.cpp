/*
 * Turns print settings and printer metrics into a rectangle in printer dots, and converts the
 * lengths and factors the user types or sees. PlacedSize gives the size, and PlacePicture adds the
 * position and the cut at the paper's edges. The preview functions go the other way: they turn
 * preview pixels into dots, then into tenths of a millimetre stored in the layout. No state is
 * kept between calls; everything travels in the arguments.
 */
#include "print/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "settings/options.h"

namespace glanc {
namespace {

// Takes 64-bit values so that a product can be clamped before it is narrowed.
int32_t Clamp32(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

// trunc(v), kept inside [1, cap].
int32_t Side(double v, int32_t cap) {
  if (!(v >= 1)) return 1;  // also NaN
  // The cap is compared before the cast, because casting a double beyond the int32_t range is
  // undefined.
  return v >= cap ? cap : static_cast<int32_t>(v);
}

// "12.34" of a value in hundredths, with its sign.
std::string TwoDecimals(int64_t hundredths) {
  char text[32];
  // The sign is printed apart since the whole part can be zero: -5 divided by 100 gives 0 and
  // would lose it, while this gives "-0.05".
  const char* sign = hundredths < 0 ? "-" : "";
  int64_t a = hundredths < 0 ? -hundredths : hundredths;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return text;
}

// A decimal number without sign as ten-thousandths; false for anything else or more than
// nine whole digits (so nothing below can overflow).
bool ParseDecimal(std::string_view text, int64_t* tenThousandths) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // A leading comma is refused, but a leading point is accepted: ".5" gives 5000.
  if (!text.empty() && text.front() == ',') return false;
  int64_t whole = 0, fraction = 0;
  int wholeDigits = 0, fractionDigits = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    if (++wholeDigits > 9) return false;
    whole = whole * 10 + (text[i] - '0');
  }
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    for (i++; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
      // Digits after the fourth are read but dropped, so "1.23456" gives 12345.
      if (fractionDigits < 4) {
        fraction = fraction * 10 + (text[i] - '0');
        fractionDigits++;
      }
    }
  }
  // Refuses text with anything left over, such as a sign or a second point, and text without a
  // digit, such as "." or an empty field.
  if (i != text.size() || wholeDigits + fractionDigits == 0) return false;
  while (fractionDigits++ < 4) fraction *= 10;
  *tenThousandths = whole * 10000 + fraction;
  return true;
}

// a / b rounded to the nearest integer, halves away from zero; b > 0.
int64_t RoundedDiv(int64_t a, int64_t b) {
  // Adding half of b before the division rounds; the negative side is mirrored, as integer
  // division cuts toward zero. For example, -7 / 2 becomes -((7 + 1) / 2) = -4.
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

}  // namespace

PrintLayout LayoutFromOptions(const Options& o) {
  PrintLayout l;
  // Modes out of range go to the nearest valid one, so a stored unit of 9 becomes inches. Sizes
  // and scales start at 1, positions at 0.
  l.unit = static_cast<int16_t>(std::clamp<int>(o.printUnit, kUnitMm, kUnitInch));
  l.size = static_cast<int16_t>(std::clamp<int>(o.printSize, kPrintFitPage, kPrintCustomSize));
  l.position =
      static_cast<int16_t>(std::clamp<int>(o.printPosition, kPrintCentered, kPrintCustomPosition));
  l.preserveRatio = o.printPreserveRatio != 0;
  l.x = Clamp32(o.printX, 0, kMaxPrintLength);
  l.y = Clamp32(o.printY, 0, kMaxPrintLength);
  l.width = Clamp32(o.printWidth, 1, kMaxPrintLength);
  l.height = Clamp32(o.printHeight, 1, kMaxPrintLength);
  l.scaleX = Clamp32(o.printScaleX, 1, kMaxPrintScale);
  l.scaleY = Clamp32(o.printScaleY, 1, kMaxPrintScale);
  return l;
}

void StoreLayout(const PrintLayout& l, Options& o) {
  o.printUnit = l.unit;
  o.printSize = l.size;
  o.printPosition = l.position;
  o.printPreserveRatio = l.preserveRatio ? 1 : 0;
  o.printX = l.x;
  o.printY = l.y;
  o.printWidth = l.width;
  o.printHeight = l.height;
  o.printScaleX = l.scaleX;
  o.printScaleY = l.scaleY;
}

int32_t DotsOfLength(int32_t tenthsMm, int32_t dpi) {
  // An inch is 254 tenths of a millimetre. The result is cut, not rounded: 100 tenths at 300 dpi
  // are 30000 / 254 = 118 dots.
  return static_cast<int32_t>(int64_t(tenthsMm) * dpi / 254);
}

int32_t LengthOfDots(int64_t dots, int32_t dpi) {
  if (dpi <= 0) return 0;
  // Also cuts, so a round trip can lose a tenth: 118 dots at 300 dpi come back as 99, not 100.
  // Negative distances are kept.
  return Clamp32(dots * 254 / dpi, -kMaxPrintLength, kMaxPrintLength);
}

void PlacedSize(const PrintLayout& l, const PrinterMetrics& m, int32_t pw, int32_t ph,
                int32_t* width, int32_t* height) {
  const double screen = m.screenDpi > 0 ? m.screenDpi : 96;
  // Printer dots per picture pixel at actual size: 300 dpi over a 96 dpi screen gives 3.125, and
  // the cap is then 32000 dots.
  const double sx = m.dpiX / screen, sy = m.dpiY / screen;
  const int32_t capX = std::max(1, static_cast<int32_t>(sx * kMaxPrintPixels));
  const int32_t capY = std::max(1, static_cast<int32_t>(sy * kMaxPrintPixels));
  pw = std::max(pw, 1);
  ph = std::max(ph, 1);
  double w = 0, h = 0;
  switch (l.size) {
    case kPrintFitPage: {
      const double aw = pw * sx, ah = ph * sy;
      // The smaller factor keeps both sides inside the area. A 400 x 200 picture at 300 dpi is
      // 1250 x 625 dots; on 2400 x 3000 the factors are 1.92 and 4.8, so it becomes 2400 x 1200.
      const double factor = std::min(m.printableWidth / aw, m.printableHeight / ah);
      w = aw * factor;
      h = ah * factor;
      // The side that decides the factor fills the area exactly, whatever the rounding.
      if (m.printableWidth / aw <= m.printableHeight / ah)
        w = m.printableWidth;
      else
        h = m.printableHeight;
      break;
    }
    case kPrintFillPage:
      w = m.printableWidth;
      h = m.printableHeight;
      break;
    case kPrintActualSize:
      w = pw * sx;
      h = ph * sy;
      break;
    case kPrintScale:
      // The scale counts in printer dots without the screen resolution: at 1.00 a picture pixel is
      // one dot, and 400 pixels at 150 give 600 dots.
      w = double(pw) * l.scaleX / 100;
      h = double(ph) * l.scaleY / 100;
      break;
    default:
      w = DotsOfLength(l.width, m.dpiX);
      h = DotsOfLength(l.height, m.dpiY);
      break;
  }
  *width = Side(w, capX);
  *height = Side(h, capY);
}

PicturePlacement PlacePicture(const PrintLayout& l, const PrinterMetrics& m, int32_t pw,
                              int32_t ph) {
  PicturePlacement p;
  PlacedSize(l, m, pw, ph, &p.fullWidth, &p.fullHeight);
  int64_t x, y;
  if (l.position == kPrintCustomPosition) {
    x = DotsOfLength(l.x, m.dpiX);
    y = DotsOfLength(l.y, m.dpiY);
  } else {
    // Centres on the whole paper, then subtracts the offset because x counts from the printable
    // corner. With paper 2550 wide, a picture of 2400 and an offset of 75, x is 75 - 75 = 0. A
    // larger picture gets a negative x, which is not cut here.
    x = (int64_t(m.pageWidth) - p.fullWidth) / 2 - m.offsetX;
    y = (int64_t(m.pageHeight) - p.fullHeight) / 2 - m.offsetY;
  }
  p.x = static_cast<int32_t>(x);
  p.y = static_cast<int32_t>(y);
  // The paper's right and bottom edges, seen from the printable area's corner.
  const int64_t limitX = int64_t(m.pageWidth) - m.offsetX;
  const int64_t limitY = int64_t(m.pageHeight) - m.offsetY;
  // An undrawn placement still carries its position and full size; only the drawn part stays zero.
  if (x >= limitX || y >= limitY || pw <= 0 || ph <= 0) return p;
  int64_t w = p.fullWidth, h = p.fullHeight;
  int64_t sw = pw, sh = ph;
  if (x + w > limitX) {
    w = limitX - x;
    // The source is cut in the same proportion as the dots. With 1000 dots placed at 2000 and the
    // limit at 2500, w is 500, and a 400 pixel wide picture gives 200 columns. At least one column
    // is kept.
    sw = std::max<int64_t>(1, int64_t(pw) * w / p.fullWidth);
  }
  if (y + h > limitY) {
    h = limitY - y;
    sh = std::max<int64_t>(1, int64_t(ph) * h / p.fullHeight);
  }
  p.drawn = true;
  p.width = static_cast<int32_t>(w);
  p.height = static_cast<int32_t>(h);
  p.sourceWidth = static_cast<int32_t>(sw);
  p.sourceHeight = static_cast<int32_t>(sh);
  return p;
}

const char* UnitName(int16_t unit) {
  switch (unit) {
    case kUnitMm:
      return "mm";
    case kUnitCm:
      return "cm";
    default:
      return "inch";
  }
}

std::string LengthText(int32_t v, int16_t unit) {
  switch (unit) {
    case kUnitMm:
      // Whole millimetres are cut, so 127 tenths show as "12".
      return std::to_string(v / 10);
    case kUnitCm:
      return TwoDecimals(v);
    default:
      // Rounded, not cut: a typed inch value then shows again as it was typed.
      return TwoDecimals(RoundedDiv(int64_t(v) * 100, 254));
  }
}

bool ParseLength(std::string_view text, int16_t unit, int32_t* tenthsMm) {
  int64_t t;  // ten-thousandths of the unit
  if (!ParseDecimal(text, &t)) return false;
  // Tenths of a millimetre in one unit. "1.23" inch is 12300 * 254 / 10000, rounded to 312, which
  // LengthText shows as "1.23" again.
  const int64_t perUnit = unit == kUnitMm ? 10 : unit == kUnitCm ? 100 : 254;
  const int64_t v = RoundedDiv(t * perUnit, 10000);
  // On failure the caller's value is left untouched.
  if (v > kMaxPrintLength) return false;
  *tenthsMm = static_cast<int32_t>(v);
  return true;
}

std::string ScaleText(int32_t hundredths) {
  return TwoDecimals(hundredths);
}

bool ParseScale(std::string_view text, int32_t* hundredths) {
  int64_t t;
  if (!ParseDecimal(text, &t)) return false;
  const int64_t v = RoundedDiv(t, 100);
  // The range is checked after rounding: "1.005" becomes 101, while "0.004" rounds to 0 and is
  // refused.
  if (v < 1 || v > kMaxPrintScale) return false;
  *hundredths = static_cast<int32_t>(v);
  return true;
}

std::string MarginText(const PrinterMetrics& m, int16_t unit) {
  const int32_t left = LengthOfDots(m.offsetX, m.dpiX);
  const int32_t top = LengthOfDots(m.offsetY, m.dpiY);
  // What is left of the paper after the printable area and the left margin: 2550 - 2400 - 75 = 75
  // dots.
  const int32_t right = LengthOfDots(int64_t(m.pageWidth) - m.printableWidth - m.offsetX, m.dpiX);
  const int32_t bottom =
      LengthOfDots(int64_t(m.pageHeight) - m.printableHeight - m.offsetY, m.dpiY);
  return "Margin: Left=" + LengthText(left, unit) + ", Top=" + LengthText(top, unit) +
         ", Right=" + LengthText(right, unit) + ", Bottom=" + LengthText(bottom, unit);
}

void KeepRatio(PrintLayout* l, int32_t pw, int32_t ph, bool widthEdited) {
  if (!l->preserveRatio || pw <= 0 || ph <= 0) return;
  // The edited side stays and the other follows: a width of 300 for a 400 x 200 picture gives a
  // height of 150. The limits win over the ratio.
  if (widthEdited)
    l->height = Clamp32(int64_t(l->width) * ph / pw, 1, kMaxPrintLength);
  else
    l->width = Clamp32(int64_t(l->height) * pw / ph, 1, kMaxPrintLength);
}

PreviewFrame MakePreviewFrame(const PrinterMetrics& m) {
  PreviewFrame f;
  // At least 1, because both sides are divided by below.
  const int32_t pw = std::max(m.pageWidth, 1), ph = std::max(m.pageHeight, 1);
  if (ph >= pw) {
    f.height = kPreviewSide;
    // The short side is cut to whole pixels: paper of 2550 x 3300 gives 151 x 196. Each axis then
    // gets its own scale from the cut size, so the frame still spans the paper exactly.
    f.width = std::max<int32_t>(1, static_cast<int32_t>(int64_t(kPreviewSide) * pw / ph));
  } else {
    f.width = kPreviewSide;
    f.height = std::max<int32_t>(1, static_cast<int32_t>(int64_t(kPreviewSide) * ph / pw));
  }
  f.scaleX = double(f.width) / pw;
  f.scaleY = double(f.height) / ph;
  return f;
}

void SizeByPreviewPixels(PrintLayout* l, const PrinterMetrics& m, const PreviewFrame& f, int32_t pw,
                         int32_t ph, int32_t dx, int32_t dy) {
  int32_t w, h;
  // The current size must be read before the mode changes below, since PlacedSize depends on it.
  // Resizing therefore starts from what is shown, also from "fit page".
  PlacedSize(*l, m, pw, ph, &w, &h);
  l->size = kPrintCustomSize;
  l->width = Clamp32(LengthOfDots(w, m.dpiX), 1, kMaxPrintLength);
  l->height = Clamp32(LengthOfDots(h, m.dpiY), 1, kMaxPrintLength);
  if (dx != 0) {
    // The step is added to the dots, not to the stored length already cut to tenths. At a scale of
    // 151 / 2550 one preview pixel is about 17 dots.
    const int64_t dots = std::llround(w + dx / f.scaleX);
    l->width = Clamp32(LengthOfDots(dots, m.dpiX), 1, kMaxPrintLength);
    KeepRatio(l, pw, ph, true);
  }
  if (dy != 0) {
    const int64_t dots = std::llround(h + dy / f.scaleY);
    l->height = Clamp32(LengthOfDots(dots, m.dpiY), 1, kMaxPrintLength);
    // When both steps are given and the ratio is kept, this one runs last and sets the width
    // again.
    KeepRatio(l, pw, ph, false);
  }
}

void MoveByPreviewPixels(PrintLayout* l, const PrinterMetrics& m, const PreviewFrame& f,
                         const PicturePlacement& from, int32_t dx, int32_t dy) {
  l->position = kPrintCustomPosition;
  const int64_t x = std::llround(from.x + dx / f.scaleX);
  const int64_t y = std::llround(from.y + dy / f.scaleY);
  // A custom position cannot be negative, so a centred picture that overhung the left edge moves
  // to 0.
  l->x = Clamp32(LengthOfDots(x, m.dpiX), 0, kMaxPrintLength);
  l->y = Clamp32(LengthOfDots(y, m.dpiY), 0, kMaxPrintLength);
}

int PrintDitherMethod(int16_t option, int32_t printerBits, bool grayscaleToMonochrome,
                      int32_t pictureBpp) {
  // Options 1 to 4 give methods 0 to 3. Pictures of one bit have nothing to dither.
  if (option <= 0 || option > 4 || pictureBpp <= 1) return -1;
  if (printerBits != 1 && !grayscaleToMonochrome) return -1;
  return option - 1;
}

}  // namespace glanc
