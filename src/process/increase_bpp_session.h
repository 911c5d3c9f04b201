// Dialog 192 "Increase BPP" without its widgets: three depths to choose from, OK and Cancel.
#pragma once

#include <cstdint>

#include "process/dialog_session.h"

namespace glanc {

struct IncreaseBppSession {
  DialogSession dialog;
  static constexpr int32_t kDepths[3] = {4, 8, 24};
  static const char* const kNames[3];  // "16 colors", "256 colors", "16.7 million colors"
  int choice = 2;
  bool enabled[3] = {true, true, true};

  // picture: the one the dialog opens on; null in a batch setup, which offers every depth
  // and starts from the stored one.
  void Open(OperationHost* host, const Image* picture);
  int32_t Depth() const { return kDepths[choice]; }
  // Writes the chosen depth into the first string.
  void Close();
};

}  // namespace glanc
