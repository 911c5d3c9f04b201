// The core's way up to the user: message boxes, questions, a password prompt, progress, the
// help pages and posting work to the main thread. The GUI implements it once at start-up;
// tests put in fakes. The base class is the plain fallback, decided in one place, so the core never
// has to check for a display.
//
// Every call but Post runs on the main thread only. Post may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace glanc {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class Port {
 public:
  virtual ~Port() = default;
  // Shows text with caption and buttons and returns the button pressed. Here: the text goes
  // to stderr and the default is answered (Ok, or No for a question, Cancel for the rest).
  virtual MessageAnswer Message(std::string_view text, std::string_view caption,
                                MessageButtons buttons, MessageIcon icon);
  // Asks for a password (the prompt names what it is for); false when the user cancelled.
  // The answer is never echoed or kept by the asker. Here: no password.
  virtual bool Password(std::string_view prompt, std::string_view caption, std::string& password);
  // A long task's progress: begin shows it, step reports done of total and returns false
  // once the user asked to cancel, end hides it. Here: none, and the task always goes on.
  virtual void ProgressBegin(std::string_view title);
  virtual bool ProgressStep(int64_t done, int64_t total);
  virtual void ProgressEnd();
  // Shows the help page of topic ("" the contents); false when it cannot be shown (the user
  // was told why). Here: none is shown.
  virtual bool Help(std::string_view topic);
  // Runs task later on the main thread. Here: at once.
  virtual void Post(std::function<void()> task);
};

// The port the core talks through: the plain one above until another is put in.
Port& ThePort();
// Puts port in (null puts the plain one back): the GUI once at start-up, tests their fakes.
void UsePort(Port* port);

// Puts a port in for as long as it lives.
class PortInUse {
 public:
  explicit PortInUse(Port* port) { UsePort(port); }
  ~PortInUse() { UsePort(nullptr); }
  PortInUse(const PortInUse&) = delete;
  PortInUse& operator=(const PortInUse&) = delete;
};

// The calls as the core writes them.
MessageAnswer ShowMessage(Port& port, std::string_view text, std::string_view caption,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None);
bool AskYesNo(Port& port, std::string_view text, std::string_view caption);
bool PromptPassword(Port& port, std::string_view prompt, std::string_view caption,
                    std::string& password);
void BeginProgress(Port& port, std::string_view title);
bool StepProgress(Port& port, int64_t done, int64_t total);
void EndProgress(Port& port);
bool OpenHelp(Port& port, std::string_view topic);
void PostToMain(Port& port, std::function<void()> task);

}  // namespace glanc
