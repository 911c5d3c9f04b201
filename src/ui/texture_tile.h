// The texture maker's tiles as pictures, made from the system's button shadow and
// highlight colours around a base colour.
#pragma once

#include <QColor>
#include <QImage>

namespace glanc {

// The process-wide texture maker draws the tile; the caller owns the picture. Null for a
// bad kind or size.
QImage MakeTile(int kind, QColor base, int width, int height, int noise);

}  // namespace glanc
