// The error page drawn with Qt: the frame, an error or information sign, the title and the
// word-wrapped message. Paints on a QImage only, so the page loader's thread may call it.
#pragma once

#include <string>

#include "view/page_slot.h"

namespace glanc {

int PaintErrorPage(Image* image, const std::string& title, const std::string& message,
                   ErrorIcon icon);

}  // namespace glanc
