// The pattern every edit dialog shares, kept apart from its widgets so it runs headless:
// Apply replaces an earlier Apply of the same dialog (the picture goes back to what it was
// first), Undo takes it back, OK keeps it, Cancel takes it back; the time of the last Apply
// shows as "%dms". Everything goes through the OperationHost, as a plug-in's dialog would.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// Where a dialog puts the keyboard focus after a button.
enum class SessionFocus { kNone, kApply, kWidth, kHeight, kRadius, kFactor, kThreshold };

struct DialogSession {
  OperationHost* host = nullptr;
  bool batch = false;         // batch setup: OK only keeps the parameters
  bool applyDefault = false;  // "Apply" is the default button, not OK
  bool applied = false;       // a result of this dialog is on the picture; "Undo" is enabled
  std::string timeText;       // "%dms" of the last Apply; "" before
  SessionFocus focus = SessionFocus::kNone;

  void Start(OperationHost* host);
};

// Computes a result from the picture the Apply starts from. 1, or 0 with the reason.
using ComputeFn = std::function<int(const Image* picture, Image* result, std::string* error)>;

// Takes back an applied result, computes a new one from the picture as it then is, and puts
// it in place as the undo step label. False with the reason when there is no picture or
// compute failed; the picture is then as it was before this dialog's first Apply.
bool ApplyComputed(DialogSession& session, const char* label, const ComputeFn& compute,
                   std::string* error, bool timed = true);
// "Undo": takes the applied result back; focus goes to "Apply".
void UndoApplied(DialogSession& session);
// Cancel and closing the window: an applied result is taken back.
void CancelApplied(DialogSession& session);

// An error box with its caption, through the port.
void ShowSessionError(std::string_view text, std::string_view caption);

}  // namespace glanc
