// The core's way up to the user: message boxes, questions, a password prompt, progress and
// posting work to the main thread. The GUI fills the slots once at start-up; tests fill them
// with fakes. An empty slot has a plain fallback, decided in one place below, so the core
// never has to check for a display.
//
// Every slot but post runs on the main thread only. post may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace glanc {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Port {
  // Shows text with caption and buttons and returns the button pressed.
  std::function<MessageAnswer(std::string_view text, std::string_view caption,
                              MessageButtons buttons, MessageIcon icon)>
      message;
  // Asks for a password (the prompt names what it is for); false when the user cancelled.
  // The answer is never echoed or kept by the asker.
  std::function<bool(std::string_view prompt, std::string_view caption, std::string& password)>
      password;
  // A long task's progress: begin shows it, step reports done of total and returns false
  // once the user asked to cancel, end hides it.
  std::function<void(std::string_view title)> progressBegin;
  std::function<bool(int64_t done, int64_t total)> progressStep;
  std::function<void()> progressEnd;
  // Runs task later on the main thread.
  std::function<void(std::function<void()> task)> post;
};

// The process-wide port the GUI fills; empty (fallbacks only) until then.
Port& ThePort();

// Helpers with the fallbacks: a message without a slot goes to stderr and answers the
// default (Ok, or No for a question, Cancel for the rest); no password; progress always
// goes on; post without a slot runs the task at once.
MessageAnswer ShowMessage(Port& port, std::string_view text, std::string_view caption,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None);
bool AskYesNo(Port& port, std::string_view text, std::string_view caption);
bool PromptPassword(Port& port, std::string_view prompt, std::string_view caption,
                    std::string& password);
void BeginProgress(Port& port, std::string_view title);
bool StepProgress(Port& port, int64_t done, int64_t total);
void EndProgress(Port& port);
void PostToMain(Port& port, std::function<void()> task);

}  // namespace glanc
