/*
 * Carries out the shared Apply, Undo and Cancel steps on the host's picture. The applied flag ties
 * them together: it is set only after a result was handed to the host, and UndoLast is called only
 * while it is set, so a dialog never undoes a step it did not make.
 */
#include "process/dialog_session.h"

#include <chrono>

#include "base/port.h"
#include "image/image.h"
#include "image/owned_image.h"

namespace glanc {

void DialogSession::Start(OperationHost* h) {
  host = h;
  batch = h && h->batch;
  applyDefault = h && h->apply_default;
  applied = false;
  timeText.clear();
  focus = SessionFocus::kNone;
}

bool ApplyComputed(DialogSession& s, const char* label, const ComputeFn& compute,
                   std::string* error, bool timed) {
  OperationHost* host = s.host;
  Image* picture = host->RevertAndGetPicture(host, s.applied ? 1 : 0);
  // Cleared before anything can fail: the earlier result is already taken back, so after a failure
  // there is nothing left for Undo or Cancel.
  s.applied = false;
  if (!picture) {
    if (error) *error = "No picture";
    return false;
  }
  OwnedImage result;
  const auto start = std::chrono::steady_clock::now();
  std::string why;
  const int ok = compute(picture, result.get(), &why);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  if (!ok) {
    if (error) *error = why;
    return false;
  }
  // A failed run returns above and keeps the earlier time text.
  if (timed) s.timeText = std::to_string(elapsed.count()) + "ms";
  // A computation that had nothing to change leaves the picture as it is.
  if (!result->dib) return true;
  host->RecordAndReplace(host, label, result.get());
  s.applied = true;
  return true;
}

void UndoApplied(DialogSession& s) {
  if (s.applied) s.host->UndoLast(s.host);
  s.applied = false;
  s.focus = SessionFocus::kApply;
}

void CancelApplied(DialogSession& s) {
  if (s.applied) s.host->UndoLast(s.host);
  s.applied = false;
}

void ShowSessionError(std::string_view text, std::string_view caption) {
  ShowMessage(ThePort(), text, caption, MessageButtons::Ok, MessageIcon::Error);
}

}  // namespace glanc
