// The Qt dialogs of the edit operations, each a small window over its session, and the one
// call that puts them into the core's dialog slots. The GUI calls InstallEditDialogs() once
// at start-up.
#pragma once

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

// Fills TheEditDialogs() with the functions above.
void InstallEditDialogs();

}  // namespace glanc
