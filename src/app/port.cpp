/*
 * The helpers look at a slot at the moment of the call and either run it or fall back on the spot,
 * so a partly filled port works too. Nothing is cached: a slot filled later takes effect from the
 * next call.
 */
#include "app/port.h"

#include <cstdio>

namespace glanc {

Port& ThePort() {
  static Port port;
  return port;
}

MessageAnswer ShowMessage(Port& port, std::string_view text, std::string_view caption,
                          MessageButtons buttons, MessageIcon icon) {
  if (port.message) return port.message(text, caption, buttons, icon);
  // A string_view need not end in a null character, so the lengths passed to %.*s bound what is
  // printed.
  std::fprintf(stderr, "glancerly: %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    default:
      return MessageAnswer::Cancel;
  }
}

bool AskYesNo(Port& port, std::string_view text, std::string_view caption) {
  return ShowMessage(port, text, caption, MessageButtons::YesNo, MessageIcon::Question) ==
         MessageAnswer::Yes;
}

bool PromptPassword(Port& port, std::string_view prompt, std::string_view caption,
                    std::string& password) {
  // Cleared before the slot is tested, so a false return for want of a slot leaves no old password
  // behind.
  password.clear();
  return port.password && port.password(prompt, caption, password);
}

void BeginProgress(Port& port, std::string_view title) {
  if (port.progressBegin) port.progressBegin(title);
}

bool StepProgress(Port& port, int64_t done, int64_t total) {
  return !port.progressStep || port.progressStep(done, total);
}

void EndProgress(Port& port) {
  if (port.progressEnd) port.progressEnd();
}

void PostToMain(Port& port, std::function<void()> task) {
  if (port.post)
    port.post(std::move(task));
  else
    task();
}

}  // namespace glanc
