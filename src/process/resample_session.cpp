/*
 * Turns the text of two size fields and a kernel index into a resampling run. Open fills the
 * fields from the stored parameters or the picture's size, the edit functions keep them in
 * proportion, and Apply parses them, runs Resample through ApplyComputed and remembers what it
 * applied. Close stores the settings under the same indices 0 to 3 that Open reads, so the two
 * must keep one order.
 */
#include "process/resample_session.h"

#include <algorithm>

#include "base/text.h"
#include "process/operation_host.h"
#include "process/resample_kernels.h"
#include "process/resample_op.h"
#include "process/resampler.h"

namespace glanc {
namespace {

// Spaces around the number are dropped and anything outside 1..kMaxResampleSize counts as no size:
// " 640 " gives 640, " 0 " gives nothing.
std::optional<int32_t> Size(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  auto v = ParseInt32(s);
  if (!v || *v < 1 || *v > kMaxResampleSize) return std::nullopt;
  return v;
}

}  // namespace

void ResampleSession::Open(OperationHost* host, const Image* picture) {
  dialog.Start(host);
  // A picture without pixels counts as none; its sizes stay 0, which also turns off the
  // proportional editing.
  if (picture && !picture->dib) picture = nullptr;
  pictureWidth = picture ? picture->width : 0;
  pictureHeight = picture ? picture->height : 0;
  const OperationParams params = HostParams(host);
  method = std::min(ParamValue(params, 0, kResampleOperation.params[0]).value_or(kDefaultKernel),
                    kKernelCount - 1);
  aspect = ParamValue(params, 1, kResampleOperation.params[1]).value_or(1) != 0;
  auto w = ParamValue(params, 2, kResampleOperation.params[2]);
  auto h = ParamValue(params, 3, kResampleOperation.params[3]);
  // A stored size of 0 or less falls back to the picture's own; without a picture the field starts
  // empty.
  width = w && *w > 0 ? IntText(*w) : (pictureWidth ? IntText(pictureWidth) : "");
  height = h && *h > 0 ? IntText(*h) : (pictureHeight ? IntText(pictureHeight) : "");
}

std::string ResampleSession::CurrentSizeText() const {
  return IntText(pictureWidth) + " X " + IntText(pictureHeight);
}

void ResampleSession::EditWidth(const std::string& text) {
  width = text;
  if (!aspect || dialog.batch || pictureWidth < 1) return;
  // The 64-bit product keeps large sizes from overflowing, and the division truncates: on a 640 x
  // 480 picture, width 101 gives 75.75, so height 75.
  if (auto w = ParseInt32(text); w && *w > 0)
    height = IntText(int64_t(*w) * pictureHeight / pictureWidth);
}

void ResampleSession::EditHeight(const std::string& text) {
  height = text;
  if (!aspect || dialog.batch || pictureHeight < 1) return;
  // Sets width directly: going through EditWidth would recompute the height just typed.
  if (auto h = ParseInt32(text); h && *h > 0)
    width = IntText(int64_t(*h) * pictureWidth / pictureHeight);
}

bool ResampleSession::ReadSize(int32_t* w, int32_t* h) {
  auto sw = Size(width);
  if (!sw) {
    ShowSessionError("Invalid width", "Error");
    dialog.focus = SessionFocus::kWidth;
    return false;
  }
  auto sh = Size(height);
  if (!sh) {
    ShowSessionError("Invalid height", "Error");
    dialog.focus = SessionFocus::kHeight;
    return false;
  }
  *w = *sw;
  *h = *sh;
  return true;
}

bool ResampleSession::Apply() {
  int32_t w, h;
  if (!ReadSize(&w, &h)) return false;
  if (dialog.batch) return true;
  // OK right after an unchanged Apply ends here instead of computing the same result again.
  if (dialog.applied && appliedWidth == w && appliedHeight == h && appliedMethod == method)
    return true;
  const int kernel = method;
  std::string error;
  const bool ok = ApplyComputed(
      dialog, "Resample",
      [&](const Image* picture, Image* result, std::string* why) {
        return Resample(picture, kernel, w, h, result, why);
      },
      &error);
  if (!ok) {
    ShowSessionError(error, "Resample Error");
    return false;
  }
  // Remembered only after success, so a failed attempt can be retried with the same values.
  appliedMethod = method;
  appliedWidth = w;
  appliedHeight = h;
  return true;
}

void ResampleSession::Undo() {
  UndoApplied(dialog);
}

bool ResampleSession::Ok() {
  return Apply();
}

void ResampleSession::Cancel() {
  CancelApplied(dialog);
}

void ResampleSession::Close() {
  OperationHost* host = dialog.host;
  SetHostString(host, 0, IntText(method));
  SetHostString(host, 1, aspect ? "1" : "0");
  // A field that does not parse leaves the host's stored value alone.
  if (auto w = Size(width)) SetHostString(host, 2, IntText(*w));
  if (auto h = Size(height)) SetHostString(host, 3, IntText(*h));
}

}  // namespace glanc
