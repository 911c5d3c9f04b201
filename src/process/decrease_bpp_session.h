// Dialog 191 "Decrease BPP" without its widgets: the target, the palette builder, its
// sampling factor, error diffusion, the error measure and the shared Apply/Undo/OK/Cancel
// pattern over the host.
#pragma once

#include <string>

#include "process/dialog_session.h"

namespace glanc {

struct DecreaseBppSession {
  DialogSession dialog;
  static constexpr int kTargetDepths[3] = {8, 4, 1};  // "256 colors", "16 colors", "2 colors"
  static const char* const kTargetNames[3];
  static const char* const kMethodNames[3];  // "Neural-net", "Octree", "Wu"
  int target = 0;                            // index into kTargetDepths
  bool targetEnabled[3] = {true, true, true};
  int method = 2;
  std::string factor = "10";  // "Sampling factor (1-30)", neural net only
  bool diffusion = false;     // "Use error diffusion"
  bool measure = false;       // "Measure error"
  std::string errorText;      // "MSE = %s" after a measured Apply, else ""
  int appliedTarget = -1, appliedMethod = -1, appliedFactor = 0;
  bool appliedDiffusion = false;

  bool FactorShown() const { return method == 0; }

  // picture: the one the dialog opens on; null in a batch setup.
  void Open(OperationHost* host, const Image* picture);
  bool Apply() { return ApplyFrom(false); }
  void Undo();
  bool Ok();
  void Cancel();
  void Close();

 private:
  bool ApplyFrom(bool ok_pressed);
};

}  // namespace glanc
