/*
 * Runs real system programs through RunChild and checks how each run ended, its exit status and
 * the output that was kept. Runs that would last ten minutes are cut short by a time limit, by a
 * cancel flag passed in the call or by a flag set for the thread through ChildCancelScope. The
 * last test looks programs up in a path list given as text, without starting them.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace glanc {
namespace {

TEST(ChildProcess, RunsAnArgumentListWithoutAShell) {
  // A shell would expand the variable and split at the semicolon.
  ChildResult r = RunChild({.argv = {"/bin/echo", "$HOME; rm -rf x", "two"}, .folder = ""});
  EXPECT_EQ(r.end, ChildEnd::Exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "$HOME; rm -rf x two\n");
}

TEST(ChildProcess, ReportsStatusStderrAndFolder) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/glanc-child-XXXXXX";
  std::string folder = mkdtemp(pattern);
  ChildResult r =
      RunChild({.argv = {"/bin/sh", "-c", "pwd; echo oops >&2; exit 7"}, .folder = folder});
  EXPECT_EQ(r.end, ChildEnd::Exited);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, folder + "\n");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_EQ(ChildEndText(r), "exited with status 7");
  std::filesystem::remove_all(folder);

  // A program that cannot be started is told apart by the end value, not by an exit status.
  ChildResult missing = RunChild({.argv = {"/nonexistent/program"}, .folder = ""});
  EXPECT_EQ(missing.end, ChildEnd::CannotStart);
}

TEST(ChildProcess, CapsWhatItKeepsOfTheOutput) {
  ChildResult r = RunChild({.argv = {"/bin/sh", "-c", "head -c 100000 /dev/zero"},
                            .folder = "",
                            .timeoutMs = 60000,
                            .cancel = nullptr,
                            .outputCap = 1000});
  // The child writes 100 times the cap and still exits by itself: output past the cap is dropped
  // without stopping the child.
  EXPECT_EQ(r.end, ChildEnd::Exited);
  EXPECT_EQ(r.out.size(), 1000u);
}

TEST(ChildProcess, TimeOutAndCancelKillTheChild) {
  // The sleep lasts far longer than the limit of 100 ms, so the run can end this soon only if the
  // child is killed.
  ChildResult timed = RunChild({.argv = {"/bin/sleep", "600"}, .folder = "", .timeoutMs = 100});
  EXPECT_EQ(timed.end, ChildEnd::TimedOut);

  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    usleep(100000);
    cancel = true;
  });
  // The time limit is as long as the sleep itself, so the flag set after about 100 ms is what ends
  // this run.
  ChildResult cancelled = RunChild(
      {.argv = {"/bin/sleep", "600"}, .folder = "", .timeoutMs = 600000, .cancel = &cancel});
  canceller.join();
  EXPECT_EQ(cancelled.end, ChildEnd::Cancelled);
  // A scope's flag reaches the runs of its thread that were given no flag of their own.
  std::atomic<bool> stop{true};
  {
    // The flag is already true when the run starts, and the run gets no flag in its arguments, so
    // only the scope can cancel it.
    ChildCancelScope scope(&stop);
    ChildResult scoped = RunChild({.argv = {"/bin/sleep", "600"}, .folder = ""});
    EXPECT_EQ(scoped.end, ChildEnd::Cancelled);
  }
  // stop is still true here; the run ends normally because the scope that applied it has been
  // left.
  EXPECT_EQ(RunChild({.argv = {"/bin/true"}, .folder = ""}).end, ChildEnd::Exited);
  // A child that closes its output and goes on running is still waited for and killed.
  ChildResult quiet = RunChild(
      {.argv = {"/bin/sh", "-c", "exec >&- 2>&-; sleep 600"}, .folder = "", .timeoutMs = 100});
  EXPECT_EQ(quiet.end, ChildEnd::TimedOut);
}

TEST(ChildProcess, FindsProgramsOnThePathOnly) {
  EXPECT_EQ(FindProgram("sh", "/nonexistent:/bin"), "/bin/sh");
  EXPECT_FALSE(FindProgram("sh", ""));
  // Empty entries in the list do not stand for the current folder, and a name that contains a
  // slash is refused even when that file exists.
  EXPECT_FALSE(FindProgram("sh", "::"));
  EXPECT_FALSE(FindProgram("/bin/sh", "/bin"));
  EXPECT_FALSE(FindProgram("no-such-program-here", "/bin:/usr/bin"));
}

}  // namespace
}  // namespace glanc
