// Dialog 193 "Color Adjustment" without its widgets: nine sliders, the "Original" and
// "Result" previews on a 256-colour thumbnail, Reset and the shared Apply/Undo/OK/Cancel
// pattern over the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/owned_image.h"
#include "process/colour_adjust.h"
#include "process/dialog_session.h"

namespace glanc {

struct AdjustSession {
  DialogSession dialog;
  AdjustValues values;
  AdjustValues appliedValues;
  OwnedImage thumbnail;  // 8-bit, at most 160 x 128; empty in a batch setup
  AdjustPreview preview;

  // False when the thumbnail could not be made ("Cannot create preview" was shown): the
  // dialog does not open.
  bool Open(OperationHost* host, const Image* picture);
  int32_t Value(int slider) const;
  // The number beside a slider: its raw value.
  std::string Label(int slider) const;
  static AdjustRange Range(int slider);
  // A slider moved to value (clamped to its range); the preview follows.
  void Move(int slider, int32_t value);
  // "Reset": every slider to its default.
  void Reset();
  // 160 x 128 pixels 0xAARRGGBB, top row first: the thumbnail centred on black, with the
  // colour table it had (result false) or the preview's.
  std::vector<uint32_t> PreviewPixels(bool result) const;
  bool Apply();
  void Undo();
  bool Ok();
  void Cancel();
  void Close();
};

}  // namespace glanc
