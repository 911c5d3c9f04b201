/*
 * Keeps the mode and radius of the blur and sharpen dialog between the host's strings and the
 * computation. Open fills the fields, Apply parses the radius and runs BlurOrSharpen on the host's
 * picture, and Close stores the fields. In a batch setup no picture is computed, and Ok only
 * checks the radius.
 */
#include "process/blur_session.h"

#include "process/blur_sharpen.h"
#include "process/operation_host.h"
#include "process/real_param.h"
#include "process/selection.h"

namespace glanc {
namespace {

// The field as the dialog reads it: text that is no number counts as 0.
double FieldValue(const std::string& text) {
  return ParseReal(text).value_or(0);
}

}  // namespace

void BlurSession::Open(OperationHost* host) {
  dialog.Start(host);
  const OperationParams params = HostParams(host);
  // Only 1 means blur; a missing or broken mode counts as 1.
  blur = ParamValue(params, 0, kBlurOperation.params[0]).value_or(1) == 1;
  double r = kDefaultBlurRadius;
  if (auto stored = ParseReal(params.text[1]); stored && *stored > 0) r = *stored;
  radius = TwoDecimals(r);
}

bool BlurSession::Apply() {
  const double r = FieldValue(radius);
  // Catches text that is no number too, since FieldValue gives 0 for it. Other bad radii are left
  // to the kernel's own check.
  if (r == 0) {
    ShowSessionError("Number is too small", "Error");
    dialog.focus = SessionFocus::kRadius;
    return false;
  }
  if (dialog.batch) return true;
  // The same mode and radius were applied already, so the work is not repeated.
  if (dialog.applied && appliedBlur == blur && appliedRadius == r) return true;
  OperationHost* host = dialog.host;
  const bool mode = blur;
  std::string error;
  const bool ok = ApplyComputed(
      dialog, "Blur",
      [&](const Image* picture, Image* result, std::string* why) {
        PixelRect sel;
        const bool has = HostSelection(host, picture, &sel);
        // Without a selection the null region means the whole picture.
        return BlurOrSharpen(picture, mode, r, has ? &sel : nullptr, result, why);
      },
      &error);
  if (!ok) {
    ShowSessionError(error, blur ? "Blur Error" : "Sharpen Error");
    return false;
  }
  appliedBlur = blur;
  appliedRadius = r;
  return true;
}

void BlurSession::Undo() {
  UndoApplied(dialog);
}

bool BlurSession::Ok() {
  if (dialog.batch) {
    // Only the parameters are kept; they must make a kernel.
    GaussianKernel kernel;
    std::string error;
    const double r = FieldValue(radius);
    if (r == 0) {
      ShowSessionError("Number is too small", "Error");
      return false;
    }
    if (!MakeGaussianKernel(r, &kernel, &error)) {
      ShowSessionError(error, blur ? "Blur Error" : "Sharpen Error");
      return false;
    }
    return true;
  }
  return Apply();
}

void BlurSession::Cancel() {
  CancelApplied(dialog);
}

void BlurSession::Close() {
  const double r = FieldValue(radius);
  SetHostString(dialog.host, 0, blur ? "1" : "0");
  // A radius that is not positive is replaced by the default, so no unusable one is stored.
  SetHostString(dialog.host, 1, TwoDecimals(r > 0 ? r : kDefaultBlurRadius));
}

}  // namespace glanc
