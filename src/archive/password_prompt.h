// The password prompt of archive members ("Enter Password"). Loaders and extractions ask
// from their own threads; the question is always put on the main thread, and the asking
// thread waits for the answer (or for the prompts to be called off).
#pragma once

#include <string>
#include <string_view>

#include "archive/archive_reader.h"

namespace glanc {

// The dialog the GUI shows for a member, on the main thread: Ok with the password, Cancel
// (its Cancel button or Escape: no further prompt for this archive), Dismissed (its close
// box: this member fails, the next may ask).
class MemberPasswordDialog {
 public:
  virtual ~MemberPasswordDialog() = default;
  virtual PasswordAnswer Ask(std::string_view member, std::string& password) = 0;
};

// Notes the calling thread as the main thread (start-up does this once).
void SetPromptMainThread();

// The prompt for the members of one archive, for ArchiveReader's password loops. Off the
// main thread it posts the question and waits. Without a dialog the Port's password prompt
// is asked (Ok or Cancel).
PasswordPrompt MemberPasswordPrompt(MemberPasswordDialog* dialog);

// Answers every prompt now waiting, and every one asked until ResumePasswordPrompts, with
// Dismissed: the main thread is about to wait for the threads that asked, or to exit.
void CallOffPasswordPrompts();
void ResumePasswordPrompts();

}  // namespace glanc
