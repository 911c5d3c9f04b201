// The run and setup functions of the built-in operations and their registry rows. In an
// interactive run the operations with a dialog open it over a session and set handled: the
// dialog applies its results itself. In a batch run each computes from its strings.
#include <string>

#include "image/image.h"
#include "image/image_transform.h"
#include "process/adjust_session.h"
#include "process/blur_session.h"
#include "process/blur_sharpen.h"
#include "process/colour_adjust.h"
#include "process/decrease_bpp_session.h"
#include "process/depth_change.h"
#include "process/dither.h"
#include "process/dither_session.h"
#include "process/edge_session.h"
#include "process/edges.h"
#include "process/edit_dialogs.h"
#include "process/increase_bpp_session.h"
#include "process/operation_host.h"
#include "process/operation_registry.h"
#include "process/reduce.h"
#include "process/resample_op.h"
#include "process/resample_session.h"
#include "process/selection.h"

namespace glanc {

EditDialogs& TheEditDialogs() {
  static EditDialogs dialogs;
  return dialogs;
}

namespace {

// The result of a computation that reports into a string.
int Report(OperationHost* host, int ok, const std::string& error) {
  if (!ok) SetHostError(host, error);
  return ok;
}

int NoDialog(OperationHost* host) {
  SetHostError(host, "Function not available");
  return 0;
}

// Shows the dialog of session over the host. In a setup (batch) the answer is whether the
// user confirmed; in an interactive run the dialog applied its own results, so the run
// succeeds either way. The strings are written back on closing.
template <class Session>
int ShowDialog(OperationHost* host, Session& session, const std::function<bool(Session&)>& show) {
  if (!show) return NoDialog(host);
  const bool confirmed = show(session);
  session.Close();
  return host->batch ? (confirmed ? 1 : 0) : 1;
}

int DecreaseBppRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch)
    return Report(host, RunDecreaseBpp(HostParams(host), source, result, &error), error);
  host->handled = 1;
  if (!source || !source->dib || source->bpp <= 3) return 1;  // nothing left to reduce
  DecreaseBppSession session;
  session.Open(host, source);
  return ShowDialog(host, session, TheEditDialogs().decreaseBpp);
}

int DecreaseBppSetup(OperationHost* host) {
  host->batch = 1;
  DecreaseBppSession session;
  session.Open(host, nullptr);
  return ShowDialog(host, session, TheEditDialogs().decreaseBpp);
}

int IncreaseBppRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch)
    return Report(host, RunIncreaseBpp(HostParams(host), source, result, &error), error);
  // Deeper pictures are left alone; the runner then records nothing.
  if (!source || !source->dib || source->bpp > 8) return 1;
  IncreaseBppSession session;
  session.Open(host, source);
  const auto& show = TheEditDialogs().increaseBpp;
  if (!show) return NoDialog(host);
  const bool confirmed = show(session);
  session.Close();
  if (!confirmed) return 1;  // cancelled: no new picture
  return Report(host, IncreaseDepth(source, session.Depth(), result, &error), error);
}

int IncreaseBppSetup(OperationHost* host) {
  host->batch = 1;
  IncreaseBppSession session;
  session.Open(host, nullptr);
  return ShowDialog(host, session, TheEditDialogs().increaseBpp);
}

int GrayScaleRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (!source || !source->dib) return Report(host, 0, "Cannot create bitmap");
  return Report(host, GrayCopy(result, source, &error), error);
}

int DitherRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch) return Report(host, RunDither(HostParams(host), source, result, &error), error);
  host->handled = 1;
  DitherSession session;
  session.Open(host);
  return ShowDialog(host, session, TheEditDialogs().dither);
}

int DitherSetup(OperationHost* host) {
  host->batch = 1;
  DitherSession session;
  session.Open(host);
  return ShowDialog(host, session, TheEditDialogs().dither);
}

int BlurRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch) {
    PixelRect sel;
    const bool has = HostSelection(host, source, &sel);
    return Report(host, RunBlur(HostParams(host), source, has ? &sel : nullptr, result, &error),
                  error);
  }
  host->handled = 1;
  BlurSession session;
  session.Open(host);
  return ShowDialog(host, session, TheEditDialogs().blur);
}

int BlurSetup(OperationHost* host) {
  host->batch = 1;
  BlurSession session;
  session.Open(host);
  return ShowDialog(host, session, TheEditDialogs().blur);
}

int ResampleRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch)
    return Report(host, RunResample(HostParams(host), source, result, &error), error);
  host->handled = 1;
  ResampleSession session;
  session.Open(host, source);
  return ShowDialog(host, session, TheEditDialogs().resample);
}

int ResampleSetup(OperationHost* host) {
  host->batch = 1;
  ResampleSession session;
  session.Open(host, nullptr);
  return ShowDialog(host, session, TheEditDialogs().resample);
}

int AdjustRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch) return Report(host, RunAdjust(HostParams(host), source, result, &error), error);
  host->handled = 1;
  AdjustSession session;
  // Without a preview the dialog does not open; the message was shown.
  if (!session.Open(host, source)) return 1;
  return ShowDialog(host, session, TheEditDialogs().adjust);
}

int AdjustSetup(OperationHost* host) {
  host->batch = 1;
  AdjustSession session;
  if (!session.Open(host, nullptr)) return 0;
  return ShowDialog(host, session, TheEditDialogs().adjust);
}

int EdgeRun(OperationHost* host, Image* result, Image* source) {
  std::string error;
  if (host->batch) return Report(host, RunEdges(HostParams(host), source, result, &error), error);
  host->handled = 1;
  EdgeSession session;
  session.Open(host);
  return ShowDialog(host, session, TheEditDialogs().edge);
}

int EdgeSetup(OperationHost* host) {
  host->batch = 1;
  EdgeSession session;
  session.Open(host);
  return ShowDialog(host, session, TheEditDialogs().edge);
}

}  // namespace

const BuiltinOperation kBuiltinOperations[8] = {
    {"Decrease Bpp", kCmdDecreaseBpp, DecreaseBppRun, DecreaseBppSetup},
    {"Increase Bpp", kCmdIncreaseBpp, IncreaseBppRun, IncreaseBppSetup},
    {"Gray Scale", kCmdGrayScale, GrayScaleRun, nullptr},
    {"Dither", kCmdDither, DitherRun, DitherSetup},
    {"Blur", kCmdBlurSharpen, BlurRun, BlurSetup},
    {"Resample", kCmdResample, ResampleRun, ResampleSetup},
    {"Adjust color", kCmdAdjustColor, AdjustRun, AdjustSetup},
    {"Edge detector", kCmdEdgeDetection, EdgeRun, EdgeSetup},
};

}  // namespace glanc
