// The dialogs of the edit operations as the core sees them: one slot per dialog, filled by
// the GUI, each showing its dialog modally over the session and returning when it closed
// (true for OK). The session does the work; the widgets only show it and forward the
// buttons. An empty slot means there is no dialog to show: the operation then reports
// "Function not available".
#pragma once

#include <functional>

namespace glanc {

struct AdjustSession;
struct BlurSession;
struct DecreaseBppSession;
struct DitherSession;
struct EdgeSession;
struct IncreaseBppSession;
struct ResampleSession;

struct EditDialogs {
  std::function<bool(ResampleSession&)> resample;        // 194 "Resample"
  std::function<bool(DecreaseBppSession&)> decreaseBpp;  // 191 "Decrease BPP"
  std::function<bool(IncreaseBppSession&)> increaseBpp;  // 192 "Increase BPP"
  std::function<bool(AdjustSession&)> adjust;            // 193 "Color Adjustment"
  std::function<bool(EdgeSession&)> edge;                // 198 "Edge detector"
  std::function<bool(BlurSession&)> blur;                // 199 "Blur/sharpen"
  std::function<bool(DitherSession&)> dither;            // 204 "Dither"
};

EditDialogs& TheEditDialogs();

}  // namespace glanc
