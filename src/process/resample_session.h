// Dialog 194 "Resample" without its widgets: the method list, "Preserve Aspect Ratio", the
// new size fields and the shared Apply/Undo/OK/Cancel pattern over the host.
#pragma once

#include <cstdint>
#include <string>

#include "process/dialog_session.h"

namespace glanc {

struct ResampleSession {
  DialogSession dialog;
  int method = 10;     // index into the kernel list; the first time "sinc"
  bool aspect = true;  // "Preserve Aspect Ratio"
  std::string width;   // the "New Size" fields
  std::string height;
  int32_t pictureWidth = 0;  // the size of the picture the dialog opened on
  int32_t pictureHeight = 0;
  int appliedMethod = -1;
  int32_t appliedWidth = 0, appliedHeight = 0;

  // picture: the one the dialog opens on; null in a batch setup.
  void Open(OperationHost* host, const Image* picture);
  // "%d X %d" of the current size.
  std::string CurrentSizeText() const;
  // Typing into one field rewrites the other while the aspect ratio is kept (not in a batch
  // setup, which has no picture to keep it of).
  void EditWidth(const std::string& text);
  void EditHeight(const std::string& text);
  bool Apply();
  void Undo();
  bool Ok();
  void Cancel();
  void Close();

 private:
  bool ReadSize(int32_t* w, int32_t* h);
};

}  // namespace glanc
