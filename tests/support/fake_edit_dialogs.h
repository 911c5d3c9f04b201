// EditDialogs for tests: each dialog is a function the test sets; one left empty closes as
// cancelled without touching its session. The object is in place while it exists.
#pragma once

#include <functional>

#include "process/edit_dialogs.h"

namespace glanc {

struct FakeEditDialogs final : EditDialogs {
  std::function<bool(ResampleSession&)> resample;
  std::function<bool(DecreaseBppSession&)> decreaseBpp;
  std::function<bool(IncreaseBppSession&)> increaseBpp;
  std::function<bool(AdjustSession&)> adjust;
  std::function<bool(EdgeSession&)> edge;
  std::function<bool(BlurSession&)> blur;
  std::function<bool(DitherSession&)> dither;

  bool Resample(ResampleSession& s) override { return resample && resample(s); }
  bool DecreaseBpp(DecreaseBppSession& s) override { return decreaseBpp && decreaseBpp(s); }
  bool IncreaseBpp(IncreaseBppSession& s) override { return increaseBpp && increaseBpp(s); }
  bool Adjust(AdjustSession& s) override { return adjust && adjust(s); }
  bool Edge(EdgeSession& s) override { return edge && edge(s); }
  bool Blur(BlurSession& s) override { return blur && blur(s); }
  bool Dither(DitherSession& s) override { return dither && dither(s); }

 private:
  EditDialogsInUse inUse_{this};
};

}  // namespace glanc
