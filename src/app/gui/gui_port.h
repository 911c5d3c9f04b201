// Fills the core's Port with Qt: message boxes, the password prompt, a progress dialog and
// queued calls to the main thread.
#pragma once

#include "app/port.h"

namespace glanc {

// To be called on the main thread once the application object exists.
void FillGuiPort(Port& port);

}  // namespace glanc
