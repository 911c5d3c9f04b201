// The dialog of an operation row, the same for every session type: the session opens on the
// picture, the GUI's dialog (show, a member of EditDialogs) shows it, the session closes and
// writes the strings back. The session is opened before the dialogs are looked at, as a
// plug-in's dialog would read its strings first.
#pragma once

#include <type_traits>

#include "process/edit_dialogs.h"
#include "process/operation_row.h"

namespace glanc {

// Sessions open on the host alone, on the host and a picture, or say whether they could.
template <class Session>
bool OpenSession(Session& session, OperationHost* host, const Image* picture) {
  if constexpr (requires { session.Open(host, picture); }) {
    if constexpr (std::is_same_v<decltype(session.Open(host, picture)), bool>) {
      return session.Open(host, picture);
    } else {
      session.Open(host, picture);
      return true;
    }
  } else {
    session.Open(host);
    return true;
  }
}

template <class Session, bool (EditDialogs::*show)(Session&)>
DialogOutcome ShowSessionDialog(OperationHost* host, const Image* picture) {
  Session session;
  if (!OpenSession(session, host, picture)) return DialogOutcome::kNotOpened;
  EditDialogs* dialogs = CurrentEditDialogs();
  if (!dialogs) return DialogOutcome::kUnavailable;
  const bool confirmed = (dialogs->*show)(session);
  session.Close();
  return confirmed ? DialogOutcome::kConfirmed : DialogOutcome::kCancelled;
}

}  // namespace glanc
