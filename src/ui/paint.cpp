/*
 * Maps the toolkit's colour names to the Qt palette and paints edges, etched lines, item texts and
 * the archive icon. DrawEdge, the etched lines and DrawEmbossedText fetch their colours through
 * SystemColor at the time of the call, so a changed application palette shows at the next repaint,
 * while DrawItemText is handed its colour. The painter belongs to the caller, and the text helpers
 * leave its pen changed.
 */
#include "ui/paint.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace glanc {

QColor SystemColor(SysColor c) {
  QPalette pal = QApplication::palette();
  switch (c) {
    case SysColor::kButtonFace:
      return pal.color(QPalette::Button);
    case SysColor::kButtonText:
      return pal.color(QPalette::ButtonText);
    case SysColor::kButtonShadow:
      return pal.color(QPalette::Dark);
    case SysColor::kButtonHighlight:
      return pal.color(QPalette::Light);
    case SysColor::kDarkShadow:
      return pal.color(QPalette::Shadow);
    case SysColor::kLight:
      return pal.color(QPalette::Midlight);
    case SysColor::kMenu:
      return pal.color(QPalette::Window);
    case SysColor::kMenuText:
      return pal.color(QPalette::WindowText);
    case SysColor::kHighlight:
      return pal.color(QPalette::Highlight);
    case SysColor::kHighlightText:
      return pal.color(QPalette::HighlightedText);
    case SysColor::kInfoBackground:
      return pal.color(QPalette::ToolTipBase);
    case SysColor::kInfoText:
      return pal.color(QPalette::ToolTipText);
    // Qt has no caption colours; these are the classic ones.
    case SysColor::kActiveCaption:
      return QColor(10, 36, 106);
    case SysColor::kGradientActiveCaption:
      return QColor(166, 202, 240);
    case SysColor::kCaptionText:
      return QColor(255, 255, 255);
    case SysColor::kInactiveCaption:
      return QColor(128, 128, 128);
    case SysColor::kWindow:
      return pal.color(QPalette::Base);
    case SysColor::kWindowText:
      return pal.color(QPalette::Text);
    case SysColor::kGrayText:
      return pal.color(QPalette::Disabled, QPalette::Text);
  }
  // Reached only by a value outside the enumeration, as the switch covers each named colour.
  return Qt::black;
}

QColor LightenTowardWhite(QColor c, double amount) {
  // The cast cuts the fraction off: 100 with amount 0.5 gains 77 of 77.5 and becomes 177. With an
  // amount in 0..1 a channel stays in 0..255; alpha is not carried over.
  auto up = [amount](int v) { return v + static_cast<int>(amount * (255 - v)); };
  return QColor(up(c.red()), up(c.green()), up(c.blue()));
}

namespace {

// One-pixel frame: top and left in one colour, bottom and right in the other.
void Frame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  if (r.width() <= 0 || r.height() <= 0) return;
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
  // QRect's right() and bottom() are the last pixels inside, so these strips lie within r. Drawn
  // second, they give the top-right and bottom-left corners the bottomRight colour.
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

}  // namespace

void DrawEdge(QPainter& p, const QRect& r, Edge edge) {
  QColor shadow = SystemColor(SysColor::kButtonShadow);
  QColor highlight = SystemColor(SysColor::kButtonHighlight);
  QColor dark = SystemColor(SysColor::kDarkShadow);
  QColor light = SystemColor(SysColor::kLight);
  switch (edge) {
    case Edge::kRaisedThin:
      Frame(p, r, highlight, shadow);
      break;
    case Edge::kSunkenThin:
      Frame(p, r, shadow, highlight);
      break;
    case Edge::kRaised:
      Frame(p, r, light, dark);
      // In a rectangle two pixels wide or high nothing is left for the inner frame, and Frame
      // returns without drawing it.
      Frame(p, r.adjusted(1, 1, -1, -1), highlight, shadow);
      break;
    case Edge::kSunken:
      Frame(p, r, shadow, highlight);
      Frame(p, r.adjusted(1, 1, -1, -1), dark, light);
      break;
  }
}

void DrawEtchedHorizontal(QPainter& p, int x1, int x2, int y) {
  // x2 is exclusive: from 10 to 20 the pixels 10..19 are painted. The caller must leave room for
  // the rows y and y + 1.
  p.fillRect(QRect(x1, y, x2 - x1, 1), SystemColor(SysColor::kButtonShadow));
  p.fillRect(QRect(x1, y + 1, x2 - x1, 1), SystemColor(SysColor::kButtonHighlight));
}

void DrawEtchedVertical(QPainter& p, int x, int y1, int y2) {
  p.fillRect(QRect(x, y1, 1, y2 - y1), SystemColor(SysColor::kButtonShadow));
  p.fillRect(QRect(x + 1, y1, 1, y2 - y1), SystemColor(SysColor::kButtonHighlight));
}

void DrawItemText(QPainter& p, const QRect& r, int align, const QString& text, bool marks,
                  const QColor& color) {
  p.setPen(color);
  int flags = align | Qt::TextSingleLine | (marks ? Qt::TextShowMnemonic : 0);
  p.drawText(r, flags, text);
}

void DrawEmbossedText(QPainter& p, const QRect& r, int align, const QString& text, bool marks) {
  // The light copy goes first, so the dark one covers it where they overlap.
  DrawItemText(p, r.translated(1, 1), align, text, marks, SystemColor(SysColor::kButtonHighlight));
  DrawItemText(p, r, align, text, marks, SystemColor(SysColor::kButtonShadow));
}

QPixmap ArchivePixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // From here on shapes are given on a 16 x 16 grid; at size 32 each unit is two pixels.
  p.scale(size / 16.0, size / 16.0);
  const QColor covers[] = {QColor(128, 0, 128), QColor(0, 128, 128), QColor(0, 0, 128)};
  for (int i = 0; i < 3; i++) {
    // The bands start at rows 2, 6 and 10 and are 4 high, so they touch; the inset cover leaves a
    // black outline.
    p.fillRect(2, 2 + 4 * i, 12, 4, Qt::black);
    p.fillRect(3, 3 + 4 * i, 10, 2, covers[i]);
  }
  p.fillRect(7, 1, 2, 14, QColor(192, 192, 192));
  return pixmap;
}

}  // namespace glanc
