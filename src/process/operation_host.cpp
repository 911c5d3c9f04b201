/*
 * Fills the table of functions and fields an operation is given, and implements the four entries
 * that work on the program's own picture. Those entries reach their HostRun through host->program,
 * so BuildHost has to run before any of them is called. HostRecordAndReplace leaves the earlier
 * picture either in the history, as a step, or in run->kept, and Revert takes it back from
 * whichever holds it. Text is cut to its fixed-size slot on the way in and length-limited on the
 * way out.
 */
#include "process/operation_host.h"

#include <cstring>

#include "base/port.h"
#include "base/text.h"
#include "image/image.h"
#include "process/clipboard_compose.h"
#include "process/depth_change.h"
#include "process/reduce_colours.h"
#include "process/resample_kernels.h"
#include "process/resampler.h"
#include "process/selection.h"
#include "process/undo_history.h"

namespace glanc {
namespace {

// An index outside 0..2 ends at param4, so callers keep k within range themselves.
char* StringSlot(OperationHost* host, int k) {
  switch (k) {
    case 0:
      return host->param1;
    case 1:
      return host->param2;
    case 2:
      return host->param3;
    default:
      return host->param4;
  }
}

const char* StringSlot(const OperationHost* host, int k) {
  return StringSlot(const_cast<OperationHost*>(host), k);
}

// A plug-in may fill a string to the last byte: never read past the slot.
std::string_view SlotText(const OperationHost* host, int k) {
  const char* slot = StringSlot(host, k);
  return std::string_view(slot, strnlen(slot, kOperationParamSize));
}

// Cutting to size - 1 bytes leaves room for the terminator: in a 64-byte slot it lands at index 63
// at the latest. size must be at least 1, or the subtraction wraps.
void CopyText(char* slot, size_t size, std::string_view text) {
  const std::string_view cut = CutUtf8(text, size - 1);
  std::memcpy(slot, cut.data(), cut.size());
  slot[cut.size()] = '\0';
}

void NoProgress(OperationHost*, int) {}

// Takes back what this run applied last: the kept picture, or its step in the history.
bool Revert(HostRun* run) {
  bool done = false;
  // A kept picture is newer than any recorded step, so it is tried first. The history is touched
  // only while this run's step is still its latest; once another step has been recorded the
  // serials differ and nothing is undone.
  if (!run->kept.empty()) {
    run->kept.MoveTo(run->picture);
    done = true;
  } else if (run->appliedStep && run->history && CurrentSerial(*run->history) == run->appliedStep) {
    done = UndoLastStep(*run->history, run->picture);
  }
  // Cleared whatever happened, so a second call cannot undo the same step twice.
  run->appliedStep = 0;
  return done;
}

// Returns the run's own picture, not a copy, so the caller must not free it. Having nothing to
// revert is no failure, and the redo branch goes even when revert is 0. The view is not told here,
// unlike in HostUndoLast.
Image* HostRevertAndGetPicture(OperationHost* host, int revert) {
  HostRun* run = RunOf(host);
  if (!run || !run->picture) return nullptr;
  if (revert) Revert(run);
  if (run->history) DiscardRedo(*run->history);
  return run->picture->dib ? run->picture : nullptr;
}

int HostUndoLast(OperationHost* host) {
  HostRun* run = RunOf(host);
  if (!run || !run->picture) return 0;
  if (!Revert(run)) return 0;
  if (run->pictureChanged) run->pictureChanged();
  return 1;
}

int HostRecordAndReplace(OperationHost* host, const char* label, Image* picture) {
  HostRun* run = RunOf(host);
  if (!picture) return 0;
  if (!run || !run->picture || !picture->dib) {
    // The caller gives up its picture on this failure too, so it is freed here.
    FreeImage(picture);
    return 0;
  }
  bool unrecorded = false;
  if (run->history) {
    OwnedImage refused;
    const uint64_t step =
        RecordStep(*run->history, label ? label : "", kCmdNone, run->picture, refused.get());
    run->appliedStep = step;
    // Revert looks at kept first, so a recorded step must empty it. After a refusal appliedStep is
    // 0 and kept takes over; if kept is already filled, the older picture stays and the newer one
    // goes with refused.
    if (step) {
      run->kept.Reset();
    } else if (run->kept.empty()) {
      // Too large for the undo memory: held here instead while the dialog is open.
      run->kept = std::move(refused);
      unrecorded = true;
    }
  }
  // Comes after the recording, which needs the old picture still in place.
  MoveImage(run->picture, picture);
  if (run->pictureChanged) run->pictureChanged();
  // Told once per run, and not in batch, where a message box would stop the work.
  if (unrecorded && !run->toldUnrecorded && !host->batch) {
    run->toldUnrecorded = true;
    ShowMessage(ThePort(),
                "This change needs more undo memory than is set; it cannot be undone once the "
                "dialog is closed.",
                "Undo", MessageButtons::Ok, MessageIcon::Information);
  }
  return 1;
}

int HostResampleAndConvert(OperationHost* host, Image* result, int32_t width, int32_t height,
                           int32_t bpp, int selection) {
  HostRun* run = RunOf(host);
  auto fail = [&](std::string_view why) {
    SetHostError(host, why);
    return 0;
  };
  if (!run || !run->picture || !run->picture->dib || !result) return fail("No picture");
  const Image* source = run->picture;
  OwnedImage part, sized, out;
  std::string error;
  PixelRect sel;
  // Without a usable selection the whole picture is resampled.
  if (selection && HostSelection(host, source, &sel)) {
    if (!CopySelection(source, sel, part.get(), &error)) return fail("Cannot create bitmap");
    source = part.get();
  }
  if (!Resample(source, kTriangleKernel, width, height, sized.get(), &error)) return fail(error);
  // The depth is settled after resampling, against what Resample produced: with sized at 24 bits,
  // a stored depth of 8 reduces colours, while 24 just moves the picture on.
  bpp = StoredDepth(bpp);
  if (bpp < sized->bpp) {
    if (!WuReduceColours(out.get(), sized.get(), bpp)) return fail("Cannot create bitmap");
  } else if (bpp > sized->bpp) {
    if (!IncreaseDepth(sized.get(), bpp, out.get(), &error)) return fail(error);
  } else {
    out = std::move(sized);
  }
  // result is written only here, so a failure above leaves it as it was.
  out.MoveTo(result);
  return 1;
}

}  // namespace

HostRun* RunOf(const OperationHost* host) {
  return host ? static_cast<HostRun*>(host->program) : nullptr;
}

void BuildHost(OperationHost* host, HostRun* run, void* owner, bool apply_default) {
  // Must come first, as it wipes the whole struct: strings, selection and batch are set after
  // BuildHost. The host stores only a pointer to run, which has to outlive its use.
  std::memset(host, 0, sizeof *host);
  host->CreateImage = CreateImage;
  host->SetColourCount = SetColourCount;
  host->MakeGrayPalette = MakeGrayPalette;
  host->AllocAlpha = AllocAlpha;
  host->GetPixel = GetPixel;
  host->SetPixelRgb = SetPixelRgb;
  host->GetIndex = GetIndex;
  host->SetIndex = SetIndex;
  host->GetRow = GetRow;
  host->GetColumn = GetColumn;
  host->GetRowIndices = GetRowIndices;
  host->GetColumnIndices = GetColumnIndices;
  host->SetRow = SetRow;
  host->SetColumn = SetColumn;
  host->ReduceColours = WuReduceColours;
  host->InitImage = InitImage;
  host->FreeImage = FreeImage;
  host->MoveImage = MoveImage;
  host->CopyImage = CopyImage;
  host->Progress = NoProgress;
  host->RevertAndGetPicture = HostRevertAndGetPicture;
  host->ResampleAndConvert = HostResampleAndConvert;
  host->UndoLast = HostUndoLast;
  host->RecordAndReplace = HostRecordAndReplace;
  host->owner = owner;
  host->apply_default = apply_default ? 1 : 0;
  host->program = run;
}

OperationParams HostParams(const OperationHost* host) {
  OperationParams p;
  for (int k = 0; k < kParamCount; k++) p.text[k] = SlotText(host, k);
  return p;
}

OperationStrings HostStrings(const OperationHost* host) {
  OperationStrings s;
  for (int k = 0; k < kParamCount; k++) s[size_t(k)] = SlotText(host, k);
  return s;
}

void SetHostStrings(OperationHost* host, const OperationStrings& strings) {
  for (int k = 0; k < kParamCount; k++) SetHostString(host, k, strings[size_t(k)]);
}

void SetHostString(OperationHost* host, int k, std::string_view text) {
  // Without this check an index out of range would overwrite param4.
  if (k < 0 || k >= kParamCount) return;
  CopyText(StringSlot(host, k), kOperationParamSize, text);
}

void SetHostError(OperationHost* host, std::string_view text) {
  CopyText(host->error, kOperationErrorSize, text);
}

std::string_view HostError(const OperationHost* host) {
  // Bounded like SlotText, since an operation may fill the buffer without a terminator. The view
  // points into host and is empty until an error is set.
  return std::string_view(host->error, strnlen(host->error, kOperationErrorSize));
}

}  // namespace glanc
