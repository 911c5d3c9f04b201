/*
 * Holds the process-wide port pointer and the fallback answers used while it is null. The free
 * functions forward to the virtual methods of the port they are given, so they behave as that port
 * does.
 */
#include "base/port.h"

#include <atomic>
#include <cstdio>

namespace glanc {
namespace {

Port& PlainPort() {
  static Port port;
  return port;
}

// Put in on the main thread before any worker starts; read from any thread.
std::atomic<Port*>& Current() {
  static std::atomic<Port*> port{nullptr};
  return port;
}

}  // namespace

MessageAnswer Port::Message(std::string_view text, std::string_view caption, MessageButtons buttons,
                            MessageIcon) {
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

bool Port::Password(std::string_view, std::string_view, std::string&) {
  return false;
}

void Port::ProgressBegin(std::string_view) {}

bool Port::ProgressStep(int64_t, int64_t) {
  return true;
}

void Port::ProgressEnd() {}

bool Port::Help(std::string_view) {
  return false;
}

// The task runs on the calling thread and is done before Post returns, so a caller must not hold a
// lock the task takes.
void Port::Post(std::function<void()> task) {
  task();
}

Port& ThePort() {
  // Loaded once, so the null test and the dereference use the same pointer even if UsePort runs in
  // between.
  Port* port = Current().load();
  return port ? *port : PlainPort();
}

// Only the pointer is kept: the caller still owns the port and must keep it alive until another,
// or null, is put in.
void UsePort(Port* port) {
  Current() = port;
}

MessageAnswer ShowMessage(Port& port, std::string_view text, std::string_view caption,
                          MessageButtons buttons, MessageIcon icon) {
  return port.Message(text, caption, buttons, icon);
}

bool AskYesNo(Port& port, std::string_view text, std::string_view caption) {
  return ShowMessage(port, text, caption, MessageButtons::YesNo, MessageIcon::Question) ==
         MessageAnswer::Yes;
}

bool PromptPassword(Port& port, std::string_view prompt, std::string_view caption,
                    std::string& password) {
  // Clears an earlier password, so a port that returns without writing one leaves the text empty.
  password.clear();
  return port.Password(prompt, caption, password);
}

void BeginProgress(Port& port, std::string_view title) {
  port.ProgressBegin(title);
}

bool StepProgress(Port& port, int64_t done, int64_t total) {
  return port.ProgressStep(done, total);
}

void EndProgress(Port& port) {
  port.ProgressEnd();
}

bool OpenHelp(Port& port, std::string_view topic) {
  return port.Help(topic);
}

void PostToMain(Port& port, std::function<void()> task) {
  port.Post(std::move(task));
}

}  // namespace glanc
