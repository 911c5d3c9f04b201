/*
 * Turns one strip image into the pictures the bars draw: a copy with one colour made transparent
 * and an embossed copy for disabled buttons. A strip read from disk and the one painted here as a
 * fallback both pass through MakeToolbarImages, and DrawStripPicture later cuts single cells out
 * of the result. The strip's top-left pixel picks the transparent colour.
 */
#include "ui/toolbar_images.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPolygon>

#include "ui/paint.h"
#include "ui/res/builtin_strip.h"

namespace glanc {

namespace {

using namespace builtin_strip;

// A strip beyond this is not a strip of toolbar pictures.
constexpr int kMaxCellSide = 256;

// The mask leaves alpha out of the comparison. A matching pixel becomes 0, fully transparent,
// wherever it lies in a picture.
QImage KeyedCopy(const QImage& source, QRgb key) {
  QImage out = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); y++) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); x++)
      if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu)) line[x] = 0;
  }
  return out;
}

// The toolkit's disabled look, as for disabled text: the picture's shape (its pixels darker
// than light grey, the transparent colour aside) once in the highlight colour one pixel down
// and right, then in the shadow colour on top. Each cell is embossed on its own, so no
// pixel crosses into the next picture.
QImage EmbossedCopy(const QImage& rgb, QRgb key, int cell, QRgb shadow, QRgb highlight) {
  constexpr int kInkBelow = 192;
  auto ink = [&](int x, int y) {
    const QRgb c = rgb.pixel(x, y);
    return (c & 0xFFFFFFu) != (key & 0xFFFFFFu) && GreyValue(c) < kInkBelow;
  };
  QImage out(rgb.size(), QImage::Format_ARGB32);
  out.fill(0);
  for (int y = 0; y < rgb.height(); y++) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < rgb.width(); x++) {
      // Ink is tested first, so the shadow wins where both would fall. With 16-pixel cells, x = 16
      // gives remainder 0 and takes no highlight from x = 15.
      if (ink(x, y))
        line[x] = shadow | 0xFF000000u;
      else if (x % cell > 0 && y > 0 && ink(x - 1, y - 1))
        line[x] = highlight | 0xFF000000u;
    }
  }
  return out;
}

}  // namespace

int GreyValue(QRgb c) {
  // The weights add up to 1024, so a grey maps to itself: (192, 192, 192) gives 192, just too
  // light to count as ink.
  return (qRed(c) * 306 + qGreen(c) * 601 + qBlue(c) * 117) / 1024;
}

bool MakeToolbarImages(const QImage& strip, ToolbarImages* out) {
  if (strip.isNull() || strip.width() < kStripCells) return false;
  // At least 1 after the check above, so the emboss never divides by zero. A width of 247 gives
  // 16, and the last 7 columns are not drawn.
  int cell = strip.width() / kStripCells;
  if (cell > kMaxCellSide || strip.height() > kMaxCellSide) return false;
  // Filled locally, so a rejected strip leaves *out untouched.
  ToolbarImages images;
  images.strip = strip;
  QImage rgb = strip.convertToFormat(QImage::Format_RGB32);
  images.normalKey = rgb.pixel(0, 0);
  images.normal = KeyedCopy(rgb, images.normalKey);
  images.disabled =
      EmbossedCopy(rgb, images.normalKey, cell, SystemColor(SysColor::kButtonShadow).rgb(),
                   SystemColor(SysColor::kButtonHighlight).rgb());
  images.cellWidth = cell;
  images.cellHeight = strip.height();
  *out = std::move(images);
  return true;
}

ToolbarImages LoadToolbarImages(const QString& folder, bool deepScreen) {
  ToolbarImages images;
  QImageReader reader(QDir(folder).filePath(deepScreen ? "toolbar8.png" : "toolbar4.png"));
  QSize size = reader.size();
  // The size is checked before anything is decoded.
  if (size.isValid() && size.width() >= kStripCells && size.width() / kStripCells <= kMaxCellSide &&
      size.height() <= kMaxCellSide) {
    // A failed read returns a null image, which MakeToolbarImages refuses, leading to the built-in
    // strip.
    QImage strip = reader.read();
    if (MakeToolbarImages(strip, &images)) return images;
  }
  MakeToolbarImages(BuiltinToolbarStrip(deepScreen), &images);
  return images;
}

QImage BuiltinToolbarStrip(bool deepScreen) {
  QImage strip(16 * kStripCells, 16, QImage::Format_RGB32);
  strip.fill(kKey);
  {
    // The inner scope ends the painter before the strip is returned or converted.
    QPainter p(&strip);
    for (int i = 0; i < kStripCells; i++) {
      p.save();
      p.setClipRect(16 * i, 0, 16, 16);
      DrawCell(p, i, 16 * i);
      p.restore();
    }
  }
  if (deepScreen) return strip;
  QList<QRgb> vga = {kBlack.rgb(), kMaroon.rgb(),     kGreen.rgb(), kOlive.rgb(),
                     kNavy.rgb(),  qRgb(128, 0, 128), kTeal.rgb(),  kSilver.rgb(),
                     kGrey.rgb(),  kRed.rgb(),        kLime.rgb(),  kYellow.rgb(),
                     kBlue.rgb(),  kKey.rgb(),        kCyan.rgb(),  kWhite.rgb()};
  // The key colour is in the table, so the background survives the reduction exactly.
  return strip.convertToFormat(QImage::Format_Indexed8, vga, Qt::ThresholdDither);
}

void DrawStripPicture(QPainter& p, const ToolbarImages& images, int index, bool disabled, int x,
                      int y) {
  if (!images.Valid() || index < 0 || index >= kStripCells) return;
  const QImage& source = disabled ? images.disabled : images.normal;
  p.drawImage(QPoint(x, y), source,
              QRect(index * images.cellWidth, 0, images.cellWidth, images.cellHeight));
}

}  // namespace glanc
