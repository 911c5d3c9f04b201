// Dialog 204 "Dither" without its widgets: the four methods and the shared
// Apply/Undo/OK/Cancel pattern over the host.
#pragma once

#include "process/dialog_session.h"

namespace glanc {

struct DitherSession {
  DialogSession dialog;
  int method = 3;  // 0 "Average", 1 "Floyd-Steinberg", 2 "Ordered", 3 "Victor Ostromoukov"
  int appliedMethod = -1;

  static const char* const kMethodNames[4];

  void Open(OperationHost* host);
  bool Apply();
  void Undo();
  bool Ok();
  void Cancel();
  void Close();
};

}  // namespace glanc
