// The Qt dialogs of the edit operations, each a small window over its session, and the
// object that offers them to the core's operation rows.
#pragma once

#include "process/edit_dialogs.h"

namespace glanc {

struct AdjustSession;
struct BlurSession;
struct DecreaseBppSession;
struct DitherSession;
struct EdgeSession;
struct IncreaseBppSession;
struct ResampleSession;

// Each runs its dialog modally; true when it closed with OK.
bool ShowResampleDialog(ResampleSession& session);        // 194 "Resample"
bool ShowDecreaseBppDialog(DecreaseBppSession& session);  // 191 "Decrease BPP"
bool ShowIncreaseBppDialog(IncreaseBppSession& session);  // 192 "Increase BPP"
bool ShowAdjustDialog(AdjustSession& session);            // 193 "Color Adjustment"
bool ShowEdgeDialog(EdgeSession& session);                // 198 "Edge detector"
bool ShowBlurDialog(BlurSession& session);                // 199 "Blur/sharpen"
bool ShowDitherDialog(DitherSession& session);            // 204 "Dither"

// The functions above as the core's EditDialogs.
class QtEditDialogs final : public EditDialogs {
 public:
  bool Resample(ResampleSession& session) override { return ShowResampleDialog(session); }
  bool DecreaseBpp(DecreaseBppSession& session) override { return ShowDecreaseBppDialog(session); }
  bool IncreaseBpp(IncreaseBppSession& session) override { return ShowIncreaseBppDialog(session); }
  bool Adjust(AdjustSession& session) override { return ShowAdjustDialog(session); }
  bool Edge(EdgeSession& session) override { return ShowEdgeDialog(session); }
  bool Blur(BlurSession& session) override { return ShowBlurDialog(session); }
  bool Dither(DitherSession& session) override { return ShowDitherDialog(session); }
};

}  // namespace glanc
