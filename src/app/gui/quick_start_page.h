// The quick-start page drawn with Qt: a white page with the program's name, what it does, how
// to open a folder or an archive, and the keys and mouse actions in banded rows.
#pragma once

#include "app/quick_start.h"
#include "view/page_slot.h"

class QFont;

namespace glanc {

// The page as a picture for the view, drawn with font (the view's).
SharedPicture PaintQuickStart(const QuickStartText& text, const QFont& font);

}  // namespace glanc
