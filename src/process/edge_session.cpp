/*
 * Runs the edge detection dialog on text fields that are parsed anew at each use. ReadFields is
 * the gate before Apply and OK: it reports a bad field, sets the focus and stops the run. Apply
 * then skips settings that are already on the picture or computes through ApplyComputed. Close
 * does not rely on that gate and replaces unusable text with defaults before storing it.
 */
#include "process/edge_session.h"

#include "base/text.h"
#include "process/edges.h"
#include "process/gaussian.h"
#include "process/operation_host.h"
#include "process/real_param.h"

namespace glanc {
namespace {

// Drops spaces at both ends and accepts 0 to 255 inclusive; "256" or empty text gives nothing.
std::optional<int32_t> Threshold(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  auto v = ParseInt32(s);
  if (!v || *v < 0 || *v > 255) return std::nullopt;
  return v;
}

}  // namespace

const char* const EdgeSession::kMethodNames[3] = {"Canny", "Laplace", "Sobel"};

void EdgeSession::Open(OperationHost* host) {
  dialog.Start(host);
  const OperationParams params = HostParams(host);
  const ParamSpec* spec = kEdgeOperation.params;
  method = ParamValue(params, 0, spec[0]).value_or(kEdgeCanny);
  double r = kDefaultEdgeRadius;
  // A stored radius that is missing, unreadable or not above 0 leaves the default in place.
  if (auto stored = ParseReal(params.text[1]); stored && *stored > 0) r = *stored;
  radius = TwoDecimals(r);  // shown as the blur dialog shows its radius; stored with "%f"
  high = IntText(ParamValue(params, 2, spec[2]).value_or(int32_t(spec[2].fallback)));
  low = IntText(ParamValue(params, 3, spec[3]).value_or(int32_t(spec[3].fallback)));
}

bool EdgeSession::ReadFields(double* r, int32_t* hi, int32_t* lo) {
  *r = ParseReal(radius).value_or(0);
  *hi = 0;
  *lo = 0;
  // The radius and thresholds are checked for Canny only; the other methods go on with both
  // thresholds at 0, whatever the fields say.
  if (method != kEdgeCanny) return true;
  // Text that does not parse was read as 0, so it ends here as well.
  if (*r == 0) {
    ShowSessionError("Number is too small", "Error");
    dialog.focus = SessionFocus::kRadius;
    return false;
  }
  auto h = Threshold(high);
  auto l = Threshold(low);
  if (!h || !l) {
    ShowSessionError("A threshold must be a number from 0 to 255", "Error");
    dialog.focus = SessionFocus::kThreshold;
    return false;
  }
  *hi = *h;
  *lo = *l;
  return true;
}

bool EdgeSession::Apply() {
  double r;
  int32_t hi, lo;
  if (!ReadFields(&r, &hi, &lo)) return false;
  if (dialog.batch) return true;
  // For Laplace and Sobel an edited radius or threshold does not cause a new run; for Canny all
  // three values must match.
  if (dialog.applied && appliedMethod == method &&
      (method != kEdgeCanny || (appliedRadius == r && appliedHigh == hi && appliedLow == lo)))
    return true;
  const int m = method;
  std::string error;
  const bool ok = ApplyComputed(
      dialog, "Edge",
      [&](const Image* picture, Image* result, std::string* why) {
        return DetectEdges(picture, m, r, hi, lo, result, why);
      },
      &error);
  if (!ok) {
    ShowSessionError(error, "Error");
    return false;
  }
  appliedMethod = method;
  appliedRadius = r;
  appliedHigh = hi;
  appliedLow = lo;
  return true;
}

void EdgeSession::Undo() {
  UndoApplied(dialog);
}

bool EdgeSession::Ok() {
  if (dialog.batch) {
    double r;
    int32_t hi, lo;
    if (!ReadFields(&r, &hi, &lo)) return false;
    GaussianKernel kernel;
    std::string error;
    // The kernel is built only to learn whether this radius works, so that the error shows during
    // the setup and not first in the batch run; the kernel itself is dropped.
    if (method == kEdgeCanny && !MakeGaussianKernel(r, &kernel, &error)) {
      ShowSessionError(error, "Error");
      return false;
    }
    return true;
  }
  return Apply();
}

void EdgeSession::Cancel() {
  CancelApplied(dialog);
}

void EdgeSession::Close() {
  OperationHost* host = dialog.host;
  const double r = ParseReal(radius).value_or(0);
  SetHostString(host, 0, IntText(method));
  // Cancel can leave any text in the fields, so a radius that is unreadable or not above 0 is
  // stored as the default.
  SetHostString(host, 1, SixDecimals(r > 0 ? r : kDefaultEdgeRadius));
  const ParamSpec* spec = kEdgeOperation.params;
  SetHostString(host, 2, IntText(Threshold(high).value_or(int32_t(spec[2].fallback))));
  SetHostString(host, 3, IntText(Threshold(low).value_or(int32_t(spec[3].fallback))));
}

}  // namespace glanc
