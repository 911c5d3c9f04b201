// Building the OperationHost handed to a picture operation, and the program's side of it:
// the edit-session slots work on the current picture and the undo history of HostRun.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "image/owned_image.h"
#include "image/plugins/glanc_plugin.h"
#include "process/op_params.h"
#include "settings/options.h"

namespace glanc {

struct UndoHistory;

// What one run of an operation works on. A dialog keeps the picture it opened on here when
// the history could not take it as a step, so its Apply and Cancel still start from it.
struct HostRun {
  Image* picture = nullptr;              // the current picture; null when there is none
  UndoHistory* history = nullptr;        // null in batch runs: changes are not recorded
  std::function<void()> pictureChanged;  // the view shows the changed picture
  OwnedImage kept;                       // the picture before an Apply the history could not record
  uint64_t appliedStep = 0;              // the step the last RecordAndReplace recorded
  bool toldUnrecorded = false;           // the user knows that the change cannot be undone later
};

// Fills every slot, clears the error text, the selection, handled, batch and the four
// strings, and sets owner and apply_default.
void BuildHost(OperationHost* host, HostRun* run, void* owner, bool apply_default);

// The four strings as parameters (views into the host).
OperationParams HostParams(const OperationHost* host);
OperationStrings HostStrings(const OperationHost* host);
// Each string cut to 63 bytes.
void SetHostStrings(OperationHost* host, const OperationStrings& strings);
void SetHostString(OperationHost* host, int k, std::string_view text);
void SetHostError(OperationHost* host, std::string_view text);
std::string_view HostError(const OperationHost* host);

HostRun* RunOf(const OperationHost* host);

}  // namespace glanc
