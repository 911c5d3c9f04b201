// Dialog 189 "Slide Show Options": the order and its direction, where the show starts and
// ends, loop, full screen, the fit, the delay, the transition and its speed. OK keeps the
// options, "Start" (not offered without pictures) keeps them and starts the show, Cancel
// and closing keep nothing. "Help" and F1 show the dialog's help page.
#pragma once

#include "view/slide_show.h"

class QWidget;

namespace glanc {

enum class SlideShowDialogResult { kCancel, kOk, kStart };

// values: what the dialog starts from, and what was chosen (unless cancelled).
SlideShowDialogResult RunSlideShowDialog(QWidget* parent, SlideShowDialogValues* values,
                                         bool offerStart);

}  // namespace glanc
