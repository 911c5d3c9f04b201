// The password prompt of archive members ("Enter Password"). Loaders and extractions ask
// from their own threads; the question is always put on the main thread, and the asking
// thread waits for the answer (or for the prompts to be called off).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "archive/archive_reader.h"

namespace glanc {

struct ArchivePromptHooks {
  // The dialog: Ok with the password, Cancel (its Cancel button or Escape: no further prompt
  // for this archive), Dismissed (its close box: this member fails, the next may ask).
  // Runs on the main thread. When empty the Port's password prompt is used (Ok or Cancel).
  std::function<PasswordAnswer(std::string_view member, std::string& password)> ask;
};

ArchivePromptHooks& TheArchivePromptHooks();

// Notes the calling thread as the main thread (start-up does this once).
void SetPromptMainThread();

// The prompt for the members of one archive, for ArchiveReader's password loops. Off the
// main thread it posts the question and waits.
PasswordPrompt MemberPasswordPrompt();

// Answers every prompt now waiting, and every one asked until ResumePasswordPrompts, with
// Dismissed: the main thread is about to wait for the threads that asked, or to exit.
void CallOffPasswordPrompts();
void ResumePasswordPrompts();

}  // namespace glanc
