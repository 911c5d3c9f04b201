/*
 * Keeps the colour-reduction dialog's choices and turns them into calls on the host. Open loads
 * the stored parameters and works out which targets make sense, then Apply and OK both go through
 * ApplyFrom, which checks the factor and leaves the picture handling to ApplyComputed. The
 * applied* fields remember the settings of the last successful run so that an identical one can be
 * skipped. Close writes the fields back as strings.
 */
#include "process/decrease_bpp_session.h"

#include "base/text.h"
#include "process/error_measure.h"
#include "process/operation_host.h"
#include "process/reduce.h"

namespace glanc {
namespace {

// Drops spaces at both ends, then takes a whole number from 1 to 30: " 7 " gives 7, while "31"
// gives nothing.
std::optional<int32_t> Factor(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  auto v = ParseInt32(s);
  if (!v || *v < 1 || *v > 30) return std::nullopt;
  return v;
}

// Depths between the targets round down: a stored 5 gives index 1, the 16 colors.
int TargetOfDepth(int depth) {
  return depth >= 8 ? 0 : depth >= 4 ? 1 : 2;
}

}  // namespace

const char* const DecreaseBppSession::kTargetNames[3] = {"256 colors", "16 colors", "2 colors"};
const char* const DecreaseBppSession::kMethodNames[3] = {"Neural-net", "Octree", "Wu"};

void DecreaseBppSession::Open(OperationHost* host, const Image* picture) {
  dialog.Start(host);
  const OperationParams params = HostParams(host);
  method = ParamValue(params, 0, kDecreaseBppOperation.params[0]).value_or(kWu);
  diffusion = ParamValue(params, 1, kDecreaseBppOperation.params[1]).value_or(0) != 0;
  factor = IntText(ParamValue(params, 2, kDecreaseBppOperation.params[2]).value_or(10));
  if (dialog.batch || !picture || !picture->dib) {
    // A batch setup offers every target, starting from the stored one (as from 24 bits).
    auto depth = ParamValue(params, 3, kDecreaseBppOperation.params[3]);
    target = TargetOfDepth(depth ? *depth : 8);
    for (bool& e : targetEnabled) e = true;
    return;
  }
  const int d = picture->bpp;
  // Only a shallower target reduces anything: at 8 bits, 16 and 2 colors are offered but not 256.
  for (int i = 0; i < 3; i++) targetEnabled[i] = kTargetDepths[i] < d;
  target = d > 8 ? 0 : d >= 5 ? 1 : 2;
}

bool DecreaseBppSession::ApplyFrom(bool ok_pressed) {
  auto f = Factor(factor);
  // The factor matters to the neural net alone, so the other methods go on with 10 when its text
  // is unreadable.
  if (method == kNeuralNet && !f) {
    ShowSessionError("Invalid factor", "Error");
    dialog.focus = SessionFocus::kFactor;
    return false;
  }
  if (dialog.batch) return true;
  const int fac = f.value_or(10);
  // With the measure on, Apply runs again even for unchanged settings, so that the error figure
  // gets computed; OK keeps the result as it is.
  if (dialog.applied && appliedTarget == target && appliedMethod == method &&
      appliedDiffusion == diffusion && (method != kNeuralNet || appliedFactor == fac) &&
      (!measure || ok_pressed))
    return true;
  const int depth = kTargetDepths[target];
  const int m = method;
  const bool diffuse = diffusion;
  const bool measured = measure;
  std::string mse;
  std::string error;
  const bool ok = ApplyComputed(
      dialog, "Decrease BPP",
      [&](const Image* picture, Image* result, std::string* why) {
        if (!ReducePicture(picture, depth, m, diffuse, fac, result, why)) return 0;
        // Measured inside the computation, while the source and the result are both at hand; its
        // time therefore counts in the dialog's milliseconds.
        if (measured) mse = FormatError(MeasureError(picture, result));
        return 1;
      },
      &error);
  if (!ok) {
    ShowSessionError(error.empty() ? "Error" : error, "Decrease BPP Error");
    return false;
  }
  errorText = mse;
  appliedTarget = target;
  appliedMethod = method;
  appliedFactor = fac;
  appliedDiffusion = diffusion;
  return true;
}

void DecreaseBppSession::Undo() {
  UndoApplied(dialog);
}

bool DecreaseBppSession::Ok() {
  return ApplyFrom(true);
}

void DecreaseBppSession::Cancel() {
  CancelApplied(dialog);
}

void DecreaseBppSession::Close() {
  OperationHost* host = dialog.host;
  SetHostString(host, 0, IntText(method));
  SetHostString(host, 1, diffusion ? "1" : "0");
  SetHostString(host, 2, IntText(Factor(factor).value_or(10)));
  SetHostString(host, 3, IntText(kTargetDepths[target]));
}

}  // namespace glanc
