// A Port for tests: records every message and help page, answers from a script, and keeps
// posted tasks until the test runs them.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/port.h"

namespace glanc {

struct FakePort final : Port {
  struct Shown {
    std::string text;
    std::string caption;
    MessageButtons buttons;
    MessageIcon icon;
  };
  std::vector<Shown> shown;
  std::deque<MessageAnswer> answers;   // used in order; when empty: Ok, or No for questions
  std::deque<std::string> passwords;   // used in order; when empty the prompt is cancelled
  std::vector<std::string> progress;   // "begin <title>", "step <done>/<total>", "end"
  long long cancelProgressAt = -1;     // step returns false from this done value on
  std::vector<std::string> helpShown;  // the topics of the help pages asked for
  Port& port = *this;                  // what the code under test is handed

  FakePort() = default;
  FakePort(const FakePort&) = delete;
  FakePort& operator=(const FakePort&) = delete;

  MessageAnswer Message(std::string_view text, std::string_view caption, MessageButtons buttons,
                        MessageIcon icon) override {
    shown.push_back({std::string(text), std::string(caption), buttons, icon});
    if (!answers.empty()) {
      MessageAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
  bool Password(std::string_view, std::string_view, std::string& password) override {
    if (passwords.empty()) return false;
    password = passwords.front();
    passwords.pop_front();
    return true;
  }
  void ProgressBegin(std::string_view title) override {
    progress.push_back("begin " + std::string(title));
  }
  bool ProgressStep(int64_t done, int64_t total) override {
    progress.push_back("step " + std::to_string(done) + "/" + std::to_string(total));
    return cancelProgressAt < 0 || done < cancelProgressAt;
  }
  void ProgressEnd() override { progress.push_back("end"); }
  bool Help(std::string_view topic) override {
    helpShown.emplace_back(topic);
    return true;
  }
  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> hold(postedMutex);
    posted.push_back(std::move(task));
  }

  // Runs the tasks posted so far (and any they post), as the main loop would.
  int RunPosted() {
    int ran = 0;
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard<std::mutex> hold(postedMutex);
        if (posted.empty()) return ran;
        task = std::move(posted.front());
        posted.pop_front();
      }
      task();
      ran++;
    }
  }

  std::mutex postedMutex;
  std::deque<std::function<void()>> posted;
};

}  // namespace glanc
