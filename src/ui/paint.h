// System colours and the small drawing helpers shared by the toolkit's painted controls:
// raised, sunken and etched edges, embossed (disabled) text, text with its access letter
// underlined, the icon of an archive.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace glanc {

enum class SysColor {
  kButtonFace,
  kButtonText,
  kButtonShadow,
  kButtonHighlight,
  kDarkShadow,
  kLight,
  kMenu,
  kMenuText,
  kHighlight,
  kHighlightText,
  kInfoBackground,
  kInfoText,
  kActiveCaption,
  kGradientActiveCaption,
  kCaptionText,
  kInactiveCaption,
  kWindow,
  kWindowText,
  kGrayText,
};

QColor SystemColor(SysColor c);
// Each channel moved part of the way toward white: c + amount * (255 - c), truncated.
QColor LightenTowardWhite(QColor c, double amount);

enum class Edge {
  kRaisedThin,  // highlight above and left, shadow below and right
  kSunkenThin,
  kRaised,  // two pixels
  kSunken,
};
void DrawEdge(QPainter& p, const QRect& r, Edge edge);
// Etched lines: a shadow line with a highlight line beside it.
void DrawEtchedHorizontal(QPainter& p, int x1, int x2, int y);
void DrawEtchedVertical(QPainter& p, int x, int y1, int y2);

// Text with '&' marking the underlined access letter ("&&" for a literal '&'), on one line
// in the rectangle with the alignment flags. marks = false draws the text as it stands.
void DrawItemText(QPainter& p, const QRect& r, int align, const QString& text, bool marks,
                  const QColor& color);
// Disabled look: the text once in the highlight colour one pixel down and right, then in
// the shadow colour.
void DrawEmbossedText(QPainter& p, const QRect& r, int align, const QString& text, bool marks);

// The icon of an archive, size pixels square: a bound stack of three covers with a strap.
QPixmap ArchivePixmap(int size);

}  // namespace glanc
