// The two shared pictures: the check mark of pressed popup menu lines and the drop-down
// arrow of combo fields (also the list header's sort mark). Made at first use, kept to
// the end.
#pragma once

#include <QImage>

namespace glanc {

const QImage& CheckMarkImage();
const QImage& ComboArrowImage();

}  // namespace glanc
