/*
 * Draws a title, a message and a sign onto an off-screen QImage and converts the result into the
 * program's own Image. PaintErrorPage lays the page out from the fixed offsets below and hands it
 * to ImageFromPage, which also serves callers that bring an RGB32 page of their own. Both return 1
 * on success and 0 on failure, and neither keeps state between calls.
 */
#include "view/gui/error_page.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <cstring>

#include "image/image.h"

namespace glanc {
namespace {

constexpr int kIconSize = 32;
constexpr int kIconMargin = 8;
constexpr int kTitleTop = 30;
constexpr int kMessageTop = 60;
constexpr int kTextMargin = 10;

// The sign at the top left: a red disc with a white cross, or a blue one with an "i". Drawn
// by hand: the style's icons are pixmaps, which belong to the GUI thread.
void DrawSign(QPainter& p, ErrorIcon icon) {
  const QRect disc(kIconMargin, kIconMargin, kIconSize, kIconSize);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(icon == ErrorIcon::kError ? QColor(204, 0, 0) : QColor(0, 82, 204));
  p.drawEllipse(disc);
  QPen pen(Qt::white);
  pen.setWidth(4);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  // The disc covers 8 to 39 on both axes and QRect::center() rounds down to 23, so the cross runs
  // from 16 to 30.
  const QPoint c = disc.center();
  if (icon == ErrorIcon::kError) {
    p.drawLine(c + QPoint(-7, -7), c + QPoint(7, 7));
    p.drawLine(c + QPoint(-7, 7), c + QPoint(7, -7));
  } else {
    p.drawPoint(c + QPoint(0, -8));
    p.drawLine(c + QPoint(0, -1), c + QPoint(0, 9));
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

// Turns the page upside down on the way: its row 0 goes to row height - 1 of image, and each
// four-byte pixel becomes three bytes in the order blue, green, red. The format test comes first,
// so a page in another format is refused before CreateImage touches image.
int ImageFromPage(const QImage& page, Image* image) {
  const int width = page.width();
  const int height = page.height();
  if (page.format() != QImage::Format_RGB32 || !CreateImage(image, width, height, 24)) return 0;
  for (int y = 0; y < height; y++) {
    const QRgb* from = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    uint8_t* to = RowAt(image, height - 1 - y);
    for (int x = 0; x < width; x++) {
      to[3 * x] = static_cast<uint8_t>(qBlue(from[x]));
      to[3 * x + 1] = static_cast<uint8_t>(qGreen(from[x]));
      to[3 * x + 2] = static_cast<uint8_t>(qRed(from[x]));
    }
  }
  return 1;
}

int PaintErrorPage(Image* image, const std::string& title, const std::string& message,
                   ErrorIcon icon) {
  QImage page(kErrorPageWidth, kErrorPageHeight, QImage::Format_RGB32);
  if (page.isNull()) return 0;
  page.fill(Qt::white);
  {
    // The inner block ends the painter before ImageFromPage reads the page.
    QPainter p(&page);
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's size, hence the - 1 that keeps
    // the right and bottom edges on the page.
    p.drawRect(0, 0, kErrorPageWidth - 1, kErrorPageHeight - 1);
    DrawSign(p, icon);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    const QRect titleBox(kTextMargin, kTitleTop, kErrorPageWidth - 2 * kTextMargin,
                         kMessageTop - kTitleTop);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(title));
    font.setBold(false);
    p.setFont(font);
    const QRect messageBox(kTextMargin, kMessageTop, kErrorPageWidth - 2 * kTextMargin,
                           kErrorPageHeight - kMessageTop - kTextMargin);
    // Words wrap; a long file name without spaces breaks where it must.
    QTextOption wrap(Qt::AlignHCenter | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.drawText(QRectF(messageBox), QString::fromStdString(message), wrap);
  }
  return ImageFromPage(page, image);
}

}  // namespace glanc
