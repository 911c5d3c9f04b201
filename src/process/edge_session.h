// Dialog 198 "Edge detector" without its widgets: the method list, the Canny fields and the
// shared Apply/Undo/OK/Cancel pattern over the host.
#pragma once

#include <cstdint>
#include <string>

#include "process/dialog_session.h"

namespace glanc {

struct EdgeSession {
  DialogSession dialog;
  int method = 0;                   // 0 "Canny", 1 "Laplace", 2 "Sobel"
  std::string radius = "1.000000";  // "Blur radius", Canny only
  std::string high = "80";          // "High threshold"
  std::string low = "40";           // "Low threshold"
  // What the applied result was made with.
  int appliedMethod = -1;
  double appliedRadius = 0;
  int32_t appliedHigh = 0, appliedLow = 0;

  // The method names of the list, in its order.
  static const char* const kMethodNames[3];
  // The Canny fields are shown only for Canny.
  bool CannyFieldsShown() const { return method == 0; }

  void Open(OperationHost* host);
  bool Apply();
  void Undo();
  bool Ok();
  void Cancel();
  void Close();

 private:
  // The fields read and checked; false after an error was shown.
  bool ReadFields(double* r, int32_t* hi, int32_t* lo);
};

}  // namespace glanc
