// The progress window of "Extract archive file": 300 x 100 pixels centred on the main
// window, the bar with "%d/%d", the member being written ("Extracting" at first) and one
// button. Cancel stops the run after the member being written and the window then closes
// by itself; a run that ends on its own turns the button into "Close".
#pragma once

#include "archive/extract_archive.h"

class QWidget;

namespace glanc {

class ProgressWindow;

// Fills TheExtractionViewHooks with the window, owned by owner.
void InstallExtractionWindow(QWidget* owner);

// The window of a run that is still going; null when none (tests).
ProgressWindow* ExtractionWindowOf(const ExtractionJob* job);

}  // namespace glanc
