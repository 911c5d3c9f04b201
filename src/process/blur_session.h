// Dialog 199 "Blur/sharpen" without its widgets: the mode, the radius field and the shared
// Apply/Undo/OK/Cancel pattern over the host.
#pragma once

#include <string>

#include "process/dialog_session.h"

namespace glanc {

struct BlurSession {
  DialogSession dialog;
  bool blur = true;             // the "Blur" radio button; false: "Sharpen"
  std::string radius = "2.00";  // the "Radius   (0-10)" field
  bool appliedBlur = true;      // what the applied result was made with
  double appliedRadius = 0;

  // Reads the stored strings (defaults for what is missing or broken).
  void Open(OperationHost* host);
  // False after an error, which has been shown.
  bool Apply();
  void Undo();
  // True when the dialog may close.
  bool Ok();
  void Cancel();
  // Writes the current parameters into the host's strings.
  void Close();
};

}  // namespace glanc
