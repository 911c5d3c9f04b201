// The error page drawn with Qt: the frame, an error or information sign, the title and the
// word-wrapped message. Paints on a QImage only, so the page loader's thread may call it.
#pragma once

#include <string>

class QImage;

#include "view/page_slot.h"

namespace glanc {

// Copies a page drawn on a QImage into image as a 24-bit picture; 0 when it cannot be made.
int ImageFromPage(const QImage& page, Image* image);

int PaintErrorPage(Image* image, const std::string& title, const std::string& message,
                   ErrorIcon icon);

}  // namespace glanc
