/*
 * Holds the dither dialog's chosen method and runs it through ApplyComputed. Open reads the method
 * from the host's strings and Close writes it back, whichever button ended the dialog.
 */
#include "process/dither_session.h"

#include "base/text.h"
#include "process/dither.h"
#include "process/operation_host.h"

namespace glanc {

const char* const DitherSession::kMethodNames[4] = {"Average", "Floyd-Steinberg", "Ordered",
                                                    "Victor Ostromoukov"};

void DitherSession::Open(OperationHost* host) {
  dialog.Start(host);
  method =
      ParamValue(HostParams(host), 0, kDitherOperation.params[0]).value_or(kDitherOstromoukhov);
}

bool DitherSession::Apply() {
  // A batch setup has only its parameter to keep, so no picture is asked for.
  if (dialog.batch) return true;
  // OK comes through here too: after an Apply with the same method it keeps that result instead of
  // computing it twice.
  if (dialog.applied && appliedMethod == method) return true;
  const int m = method;
  std::string error;
  const bool ok = ApplyComputed(
      dialog, "Dither",
      [&](const Image* picture, Image* result, std::string* why) {
        return DitherPicture(picture, m, result, why);
      },
      &error);
  if (!ok) {
    ShowSessionError(error, "Dither Error");
    return false;
  }
  appliedMethod = method;
  return true;
}

void DitherSession::Undo() {
  UndoApplied(dialog);
}

bool DitherSession::Ok() {
  return Apply();
}

void DitherSession::Cancel() {
  CancelApplied(dialog);
}

void DitherSession::Close() {
  SetHostString(dialog.host, 0, IntText(method));
}

}  // namespace glanc
