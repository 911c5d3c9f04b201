/*
 * Builds each picture from its XPM data once and hands every caller the same static image.
 */
#include "ui/system_bitmaps.h"

#include "ui/res/check_mark.xpm"
#include "ui/res/combo_arrow.xpm"

namespace glanc {

const QImage& CheckMarkImage() {
  static const QImage image(check_mark_xpm);
  return image;
}

const QImage& ComboArrowImage() {
  static const QImage image(combo_arrow_xpm);
  return image;
}

}  // namespace glanc
