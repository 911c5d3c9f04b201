/*
 * Puts password questions to the user on the main thread, whichever thread needs the answer. A
 * prompt called on the main thread asks directly; on another thread it posts a shared Question and
 * sleeps until that is answered or prompts are called off. One lock guards the call-off flag and
 * every Question's fields, and one condition variable wakes all waiting threads, each of which
 * checks its own question.
 */
#include "archive/password_prompt.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "base/port.h"

namespace glanc {
namespace {

constexpr std::string_view kCaption = "Enter Password";

std::atomic<std::thread::id>& MainThread() {
  static std::atomic<std::thread::id> id{};
  return id;
}

// Waiting askers and the call-off flag share one lock.
struct Waiters {
  std::mutex lock;
  std::condition_variable wake;
  bool calledOff = false;
};

Waiters& TheWaiters() {
  static Waiters waiters;
  return waiters;
}

// One question on its way to the main thread.
struct Question {
  bool answered = false;
  bool abandoned = false;  // the asker stopped waiting: the question is not shown any more
  PasswordAnswer answer = PasswordAnswer::Dismissed;
  std::string password;
};

PasswordAnswer AskHere(MemberPasswordDialog* dialog, std::string_view member,
                       std::string& password) {
  password.clear();
  if (dialog) return dialog->Ask(member, password);
  std::string prompt = "Password for " + std::string(member);
  return PromptPassword(ThePort(), prompt, kCaption, password) ? PasswordAnswer::Ok
                                                               : PasswordAnswer::Cancel;
}

PasswordAnswer AskFromWorker(MemberPasswordDialog* dialog, const std::string& member,
                             std::string& password) {
  Waiters& waiters = TheWaiters();
  // Shared ownership, because the posted task may run after the asker has given up and returned.
  auto question = std::make_shared<Question>();
  {
    std::lock_guard<std::mutex> hold(waiters.lock);
    if (waiters.calledOff) return PasswordAnswer::Dismissed;
  }
  PostToMain(ThePort(), [dialog, question, member] {
    std::string typed;
    bool stale;
    {
      std::lock_guard<std::mutex> hold(TheWaiters().lock);
      stale = question->abandoned || TheWaiters().calledOff;
    }
    // Asked without the lock: the dialog can stay open for long, and CallOffPasswordPrompts and
    // other askers need the lock meanwhile.
    PasswordAnswer answer = stale ? PasswordAnswer::Dismissed : AskHere(dialog, member, typed);
    std::lock_guard<std::mutex> hold(TheWaiters().lock);
    question->answer = answer;
    question->password = std::move(typed);
    question->answered = true;
    TheWaiters().wake.notify_all();
  });
  std::unique_lock<std::mutex> hold(waiters.lock);
  waiters.wake.wait(hold, [&] { return question->answered || waiters.calledOff; });
  // An answer that arrived before the call-off was noticed is still used.
  if (!question->answered) {
    question->abandoned = true;
    return PasswordAnswer::Dismissed;
  }
  password = std::move(question->password);
  return question->answer;
}

}  // namespace

void SetPromptMainThread() {
  MainThread() = std::this_thread::get_id();
}

PasswordPrompt MemberPasswordPrompt(MemberPasswordDialog* dialog) {
  // The dialog is held as a plain pointer and must outlive the prompts made from it.
  return [dialog](const ArchiveMember& member, std::string& password) {
    std::thread::id main = MainThread();
    // The main thread must not post and wait, as it would be waiting for itself. Before
    // SetPromptMainThread has run, the id is empty and the calling thread asks directly.
    if (main == std::thread::id() || main == std::this_thread::get_id())
      return AskHere(dialog, member.path, password);
    return AskFromWorker(dialog, member.path, password);
  };
}

void CallOffPasswordPrompts() {
  Waiters& waiters = TheWaiters();
  std::lock_guard<std::mutex> hold(waiters.lock);
  // The flag stays set, so later askers return at once without posting.
  waiters.calledOff = true;
  waiters.wake.notify_all();
}

void ResumePasswordPrompts() {
  std::lock_guard<std::mutex> hold(TheWaiters().lock);
  TheWaiters().calledOff = false;
}

}  // namespace glanc
