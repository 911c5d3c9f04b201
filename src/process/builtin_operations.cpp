// The built-in operations in registry order, and the one run and setup that serve every
// operation row. In the menu's run an operation with a dialog opens it over a session; a
// dialog that applies its own results sets handled. A batch run computes from the strings.
#include <string>

#include "image/image.h"
#include "process/blur_sharpen.h"
#include "process/colour_adjust.h"
#include "process/depth_change.h"
#include "process/dither.h"
#include "process/edges.h"
#include "process/edit_dialogs.h"
#include "process/operation_host.h"
#include "process/operation_registry.h"
#include "process/reduce.h"
#include "process/resample_op.h"
#include "process/selection.h"

namespace glanc {

namespace {
EditDialogs* dialogsInUse = nullptr;
}  // namespace

EditDialogs* CurrentEditDialogs() {
  return dialogsInUse;
}

EditDialogsInUse::EditDialogsInUse(EditDialogs* dialogs) : before_(dialogsInUse) {
  dialogsInUse = dialogs;
}

EditDialogsInUse::~EditDialogsInUse() {
  dialogsInUse = before_;
}

namespace {

int Compute(const OperationRow& row, OperationHost* host, Image* result, const Image* source) {
  PixelRect selection;
  const bool has = HostSelection(host, source, &selection);
  std::string error;
  const int ok = row.compute(HostParams(host), source, has ? &selection : nullptr, result, &error);
  if (!ok) SetHostError(host, error);
  return ok;
}

int NoDialog(OperationHost* host) {
  SetHostError(host, "Function not available");
  return 0;
}

// The registry's entry points of a row.
template <const OperationRow& row>
int RunBuiltin(OperationHost* host, Image* result, Image* source) {
  return RunOperationRow(row, host, result, source);
}

template <const OperationRow& row>
int SetupBuiltin(OperationHost* host) {
  return SetupOperationRow(row, host);
}

template <const OperationRow& row>
constexpr BuiltinOperation Builtin() {
  return {&row, RunBuiltin<row>, SetupBuiltin<row>};
}

}  // namespace

int RunOperationRow(const OperationRow& row, OperationHost* host, Image* result, Image* source) {
  if (host->batch || !row.dialog) return Compute(row, host, result, source);
  if (row.asksAbout && !row.asksAbout(source)) return 1;  // left alone: nothing recorded
  host->handled = row.dialogApplies ? 1 : 0;
  switch (row.dialog(host, source)) {
    case DialogOutcome::kUnavailable:
      return NoDialog(host);
    case DialogOutcome::kConfirmed:
      // A dialog that applies its own results has done so; otherwise the run computes
      // from the strings it confirmed.
      return row.dialogApplies ? 1 : Compute(row, host, result, source);
    case DialogOutcome::kCancelled:
    case DialogOutcome::kNotOpened:  // the session told the user why
      return 1;
  }
  return 1;
}

int SetupOperationRow(const OperationRow& row, OperationHost* host) {
  host->batch = 1;
  if (!row.dialog) return 1;
  // The picture the batch starts from, for what the dialog shows of it (its size, its depth).
  const HostRun* run = RunOf(host);
  switch (row.dialog(host, run ? run->picture : nullptr)) {
    case DialogOutcome::kUnavailable:
      return NoDialog(host);
    case DialogOutcome::kConfirmed:
      return 1;
    case DialogOutcome::kCancelled:
    case DialogOutcome::kNotOpened:
      return 0;
  }
  return 0;
}

const BuiltinOperation kBuiltinOperations[8] = {
    Builtin<kDecreaseBppOperation>(), Builtin<kIncreaseBppOperation>(),
    Builtin<kGrayScaleOperation>(),   Builtin<kDitherOperation>(),
    Builtin<kBlurOperation>(),        Builtin<kResampleOperation>(),
    Builtin<kAdjustOperation>(),      Builtin<kEdgeOperation>(),
};

}  // namespace glanc
