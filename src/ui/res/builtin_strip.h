// The built-in toolbar pictures, drawn by this program: fifteen 16 x 16 cells on a magenta
// key colour, using only the sixteen standard colours so that the 4-bit strip is the same
// picture. Included once, by toolbar_images.cpp.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPolygon>

namespace glanc {
namespace builtin_strip {

const QColor kKey(255, 0, 255);
const QColor kBlack(0, 0, 0), kNavy(0, 0, 128), kGreen(0, 128, 0), kMaroon(128, 0, 0),
    kOlive(128, 128, 0), kSilver(192, 192, 192), kGrey(128, 128, 128), kBlue(0, 0, 255),
    kLime(0, 255, 0), kRed(255, 0, 0), kYellow(255, 255, 0), kWhite(255, 255, 255),
    kTeal(0, 128, 128), kCyan(0, 255, 255);

inline void Box(QPainter& p, int x, int y, int w, int h, QColor fill, QColor edge) {
  p.fillRect(x, y, w, h, edge);
  p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

inline void Poly(QPainter& p, std::initializer_list<QPoint> points, QColor fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(QPolygon(QList<QPoint>(points)));
}

inline void Folder(QPainter& p, int ox, int oy) {
  p.fillRect(ox + 1, oy + 3, 6, 2, kOlive);
  Box(p, ox + 1, oy + 4, 13, 10, kYellow, kOlive);
  p.fillRect(ox + 2, oy + 5, 11, 1, kWhite);
}

// A solid triangle pointing left or right with its tip at tipX, width wide, from y 2 to 13.
inline void Triangle(QPainter& p, int ox, int oy, int tipX, int width, bool right, QColor c) {
  int back = right ? tipX - width : tipX + width;
  Poly(p, {QPoint(ox + tipX, oy + 8), QPoint(ox + back, oy + 2), QPoint(ox + back, oy + 13)}, c);
}

inline void Lines(QPainter& p, int ox, int oy, int align) {
  const int widths[] = {12, 8, 12, 6, 10};
  for (int i = 0; i < 5; i++) {
    int w = widths[i];
    int x = align == 0 ? 2 : align == 1 ? 2 + (12 - w) / 2 : 14 - w;
    p.fillRect(ox + x, oy + 3 + 2 * i, w, 1, kNavy);
  }
}

inline void DrawCell(QPainter& p, int index, int ox) {
  const int oy = 0;
  switch (index) {
    case 0:  // explorer view: a window of thumbnails
      Box(p, ox + 1, oy + 1, 14, 14, kWhite, kNavy);
      p.fillRect(ox + 2, oy + 2, 12, 2, kNavy);
      for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++) Box(p, ox + 3 + 5 * c, oy + 5 + 5 * r, 4, 4, kCyan, kTeal);
      break;
    case 1:  // open a file
      Folder(p, ox, oy);
      Poly(p,
           {QPoint(ox + 4, oy + 14), QPoint(ox + 7, oy + 8), QPoint(ox + 16, oy + 8),
            QPoint(ox + 13, oy + 14)},
           kOlive);
      break;
    case 2:  // open location: a folder with a green arrow
      Folder(p, ox, oy);
      Poly(p,
           {QPoint(ox + 6, oy + 1), QPoint(ox + 11, oy + 1), QPoint(ox + 11, oy - 1),
            QPoint(ox + 15, oy + 3), QPoint(ox + 11, oy + 7), QPoint(ox + 11, oy + 5),
            QPoint(ox + 6, oy + 5)},
           kGreen);
      break;
    case 3:  // go up
      Folder(p, ox, oy);
      Poly(p,
           {QPoint(ox + 8, oy + 5), QPoint(ox + 12, oy + 9), QPoint(ox + 10, oy + 9),
            QPoint(ox + 10, oy + 13), QPoint(ox + 6, oy + 13), QPoint(ox + 6, oy + 9),
            QPoint(ox + 4, oy + 9)},
           kGreen);
      break;
    case 4:  // first
      p.fillRect(ox + 2, oy + 2, 2, 12, kGreen);
      Triangle(p, ox, oy, 4, 5, false, kGreen);
      Triangle(p, ox, oy, 9, 5, false, kGreen);
      break;
    case 5:  // previous
      Triangle(p, ox, oy, 4, 7, false, kGreen);
      p.fillRect(ox + 11, oy + 6, 3, 4, kGreen);
      break;
    case 6:  // next
      Triangle(p, ox, oy, 11, 7, true, kGreen);
      p.fillRect(ox + 1, oy + 6, 3, 4, kGreen);
      break;
    case 7:  // last
      Triangle(p, ox, oy, 6, 5, true, kGreen);
      Triangle(p, ox, oy, 11, 5, true, kGreen);
      p.fillRect(ox + 12, oy + 2, 2, 12, kGreen);
      break;
    case 8:  // exit: a red cross
      p.setPen(QPen(kRed, 3));
      p.drawLine(ox + 3, oy + 3, ox + 12, oy + 12);
      p.drawLine(ox + 12, oy + 3, ox + 3, oy + 12);
      break;
    case 9:
    case 10:
    case 11:
      Lines(p, ox, oy, index - 9);
      break;
    case 12:  // stop edit: a red stop sign
      p.setPen(kMaroon);
      p.setBrush(kRed);
      p.drawEllipse(ox + 1, oy + 1, 13, 13);
      p.fillRect(ox + 4, oy + 7, 8, 2, kWhite);
      break;
    case 13:  // drag mode: arrows in four directions
      p.fillRect(ox + 7, oy + 3, 2, 10, kBlack);
      p.fillRect(ox + 3, oy + 7, 10, 2, kBlack);
      Poly(p, {QPoint(ox + 8, oy + 0), QPoint(ox + 11, oy + 3), QPoint(ox + 5, oy + 3)}, kBlack);
      Poly(p, {QPoint(ox + 8, oy + 15), QPoint(ox + 11, oy + 12), QPoint(ox + 5, oy + 12)}, kBlack);
      Poly(p, {QPoint(ox + 0, oy + 8), QPoint(ox + 3, oy + 5), QPoint(ox + 3, oy + 11)}, kBlack);
      Poly(p, {QPoint(ox + 15, oy + 8), QPoint(ox + 12, oy + 5), QPoint(ox + 12, oy + 11)}, kBlack);
      break;
    case 14:  // select mode: a dashed frame
      for (int i = 0; i < 12; i += 2) {
        p.fillRect(ox + 2 + i, oy + 2, 1, 1, kBlack);
        p.fillRect(ox + 2 + i, oy + 13, 1, 1, kBlack);
        p.fillRect(ox + 2, oy + 2 + i, 1, 1, kBlack);
        p.fillRect(ox + 13, oy + 2 + i, 1, 1, kBlack);
      }
      p.fillRect(ox + 4, oy + 4, 8, 8, kSilver);
      p.fillRect(ox + 5, oy + 5, 6, 6, kBlue);
      break;
  }
}

}  // namespace builtin_strip
}  // namespace glanc
