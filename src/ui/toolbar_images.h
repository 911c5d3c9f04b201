// The picture strip of the bars: fifteen cells of equal width, in a normal copy with its
// transparent colour (its top-left pixel) cleared and an embossed grey copy for disabled
// buttons.
#pragma once

#include <QImage>
#include <QString>

class QPainter;

namespace glanc {

inline constexpr int kStripCells = 15;

struct ToolbarImages {
  QImage strip;     // as decoded; what "Export toolbar images" would write
  QImage normal;    // the strip with its transparent colour cleared
  QImage disabled;  // the shape embossed in the shadow and highlight colours, on transparency
  QRgb normalKey = 0;
  int cellWidth = 0;
  int cellHeight = 0;

  bool Valid() const { return cellWidth > 0 && cellHeight > 0; }
};

// Cuts a strip into its copies; false for a strip too narrow for fifteen cells or too big.
bool MakeToolbarImages(const QImage& strip, ToolbarImages* out);
// The strip of the program's folder ("toolbar8.png" for screens deeper than 8 bits, else
// "toolbar4.png"); the built-in strip when the file is missing, cannot be decoded or does not
// make fifteen cells.
ToolbarImages LoadToolbarImages(const QString& folder, bool deepScreen);
// The built-in strips, drawn by this program: 0 explorer view, 1 open a file, 2 open
// location, 3 go up, 4-7 first, previous, next, last, 8 exit, 9-11 align left, centre,
// right, 12 stop edit, 13 drag mode, 14 select mode. The 4-bit one uses the sixteen
// standard colours only.
QImage BuiltinToolbarStrip(bool deepScreen);
// Draws cell index at (x, y), leaving the transparent pixels as they were.
void DrawStripPicture(QPainter& p, const ToolbarImages& images, int index, bool disabled, int x,
                      int y);

// The grey value of a colour as everywhere in the program: (r*306 + g*601 + b*117) / 1024.
int GreyValue(QRgb c);

}  // namespace glanc
