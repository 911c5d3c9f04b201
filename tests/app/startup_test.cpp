/*
 * Checks the start-up decisions as plain function calls: reading the argument, making a path
 * absolute, choosing between first instance, hand-over and independent window, planning the first
 * view and fitting a window rectangle to the screen. The larger tests are tables whose rows run in
 * a loop, with a trace naming the failing row. The uninstall tests replace the message boxes with
 * a FakePort: answers are queued before the call, and the boxes shown are read back in order
 * afterwards.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_port.h"
#include "support/private_desktop.h"

namespace glanc {
namespace {

// The uninstall switch has to be the whole argument, in either case, and is recognised only
// without quotes, so -ux and a quoted -u both stay paths. The longest path that passes has
// kMaxStartPathLength - 1 characters; one more gives an empty path, not a shortened one.
TEST(ParseCommandLine, TakesTheFirstArgumentByTheRules) {
  struct Case {
    std::string argument;
    std::string startPath;
    bool uninstall;
  };
  const Case cases[] = {
      {"/pics/a.png", "/pics/a.png", false},
      {"/my pics/a b.png", "/my pics/a b.png", false},  // spaces kept whole
      {"\"/my pics/a.png\"", "/my pics/a.png", false},  // quoted: both quotes go
      {"\"/my pics/a.png", "/my pics/a.png", false},    // no closing quote: nothing else lost
      {"\"", "", false},
      {"\"\"", "", false},
      {"-u", "", true},
      {"-U", "", true},
      {"-ux", "-ux", false},
      {"\"-u\"", "-u", false},  // a quoted -u is a file name
      {std::string(kMaxStartPathLength - 1, 'a'), std::string(kMaxStartPathLength - 1, 'a'), false},
      {std::string(kMaxStartPathLength, 'a'), "", false},  // too long: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument.substr(0, 40));
    CommandLine line = ParseCommandLineArgument(c.argument);
    EXPECT_EQ(line.startPath, c.startPath);
    EXPECT_EQ(line.uninstall, c.uninstall);
  }
}

// These arrays have no closing null pointer, so the parser has to go by the count: with a count of
// 1 it must not touch element 1.
TEST(ParseCommandLine, UsesArgvOneAndIgnoresTheRest) {
  const char* none[] = {"glancerly"};
  EXPECT_EQ(ParseCommandLine(1, none).startPath, "");
  const char* two[] = {"glancerly", "/a.png", "/b.png"};
  EXPECT_EQ(ParseCommandLine(3, two).startPath, "/a.png");
  const char* uninstall[] = {"glancerly", "-U"};
  EXPECT_TRUE(ParseCommandLine(2, uninstall).uninstall);
}

// The rows need no real folders, as the join works on the text alone. "pics//./a.png" in
// "/home/u/" loses the doubled slash, the "." and the folder's own trailing slash. An empty path
// stays empty instead of turning into the folder, which keeps "no path given" apart from ".".
TEST(AbsolutePath, JoinsRelativePathsToTheFolder) {
  struct Case {
    const char* path;
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {
      {"a.png", "/home/u", "/home/u/a.png"},
      {"./pics/a.png", "/home/u", "/home/u/pics/a.png"},
      {"pics//./a.png", "/home/u/", "/home/u/pics/a.png"},
      {"../a.png", "/home/u", "/home/u/../a.png"},  // kept: u may be a link
      {"/abs/a.png", "/home/u", "/abs/a.png"},
      {"/abs/dir/", "/home/u", "/abs/dir"},
      {".", "/home/u", "/home/u"},
      {"/", "/home/u", "/"},
      {"", "/home/u", ""},
      {"a.png", "", "a.png"},  // no current folder: left as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AbsolutePath(c.path, c.folder), c.expected);
  }
}

// An owned lock makes this the first instance whatever the option or Shift says. Handing over
// needs three things at once: the lock held elsewhere, the option on and Shift up. An unavailable
// lock gives an independent window even with the option on.
TEST(DecideStart, FollowsTheLockTheOptionAndShift) {
  struct Case {
    LockState lock;
    bool option;
    bool shift;
    StartDecision expected;
  };
  const Case cases[] = {
      {LockState::Owned, true, false, StartDecision::FirstInstance},
      {LockState::Owned, false, true, StartDecision::FirstInstance},
      {LockState::HeldElsewhere, true, false, StartDecision::HandOver},
      {LockState::HeldElsewhere, true, true, StartDecision::Independent},
      {LockState::HeldElsewhere, false, false, StartDecision::Independent},
      {LockState::Unavailable, true, false, StartDecision::Independent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.lock) << c.option << c.shift);
    EXPECT_EQ(DecideStart(c.lock, c.option, c.shift), c.expected);
  }
}

// The sender makes the path absolute because the receiving process may have another current
// folder. The empty message has to stay empty, since it stands for a start without a path.
TEST(HandoverMessage, IsAbsoluteOrEmpty) {
  EXPECT_EQ(HandoverMessage("pics/a.png", "/home/u"), "/home/u/pics/a.png");
  EXPECT_EQ(HandoverMessage("", "/home/u"), "");
  EXPECT_TRUE(IsValidHandover(HandoverMessage("x", "/tmp")));
}

// No answer is queued and one box is all that appears: with the lock held elsewhere the uninstall
// stops before it asks for confirmation.
TEST(UninstallMode, AsksToCloseTheRunningInstanceFirst) {
  FakePort fake;
  RunUninstallMode(fake.port, LockState::HeldElsewhere);
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Please close Glancerly first.");
  EXPECT_EQ(fake.shown[0].caption, "Uninstall");
}

TEST(UninstallMode, ConfirmsThenRemovesAndReports) {
  for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    test::PrivateDesktop desktop;  // the uninstall works on these folders only
    std::ofstream(desktop.settings() + "/glanc.ini") << "x";
    FakePort fake;
    fake.answers.push_back(answer);
    RunUninstallMode(fake.port, LockState::Owned);
    // Fatal, because the lines below index the first box; the exact count depends on the answer
    // and is checked in each branch.
    ASSERT_GE(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0].text, "Uninstall Glancerly?");
    EXPECT_EQ(fake.shown[0].caption, "Confirm");
    EXPECT_EQ(fake.shown[0].buttons, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) {
      ASSERT_EQ(fake.shown.size(), 2u);
      EXPECT_EQ(fake.shown[1].text, kUninstalledMessage);
      EXPECT_EQ(fake.shown[1].caption, "Uninstall");
      EXPECT_FALSE(std::filesystem::exists(desktop.settings() + "/glanc.ini"));
    } else {
      EXPECT_EQ(fake.shown.size(), 1u);
      EXPECT_TRUE(std::filesystem::exists(desktop.settings() + "/glanc.ini"));
    }
  }
  // A file of the user's is named, and stays.
  test::PrivateDesktop desktop;
  // The second box lists this file by its name alone, without the folder, and the file survives
  // although the user said Yes.
  std::ofstream(desktop.settings() + "/my notes.txt") << "x";
  FakePort fake;
  fake.answers.push_back(MessageAnswer::Yes);
  RunUninstallMode(fake.port, LockState::Owned);
  ASSERT_EQ(fake.shown.size(), 2u);
  EXPECT_EQ(fake.shown[1].text, "User file found:\nmy notes.txt\n");
  EXPECT_TRUE(std::filesystem::exists(desktop.settings() + "/my notes.txt"));
}

// The entries are owned through unique_ptr, which cannot be copied out of an initializer list, so
// they are built and moved in one by one. Order matters: PlanStart takes its folder from the first
// entry.
RecentList Recent(std::initializer_list<std::pair<const char*, const char*>> entries) {
  RecentList list;
  for (auto [path, last] : entries) {
    auto e = std::make_unique<RecentEntry>();
    e->path = path;
    e->lastFile = last;
    list.push_back(std::move(e));
  }
  return list;
}

// A given path wins over everything: it opens in Picture mode and suppresses the intro. Without
// one the first recent folder is the target, or the pictures folder when the list is empty. Saved
// mode 2 gives Picture, while 1 and the unknown 7 give Explorer, but the intro turns mode 1 into
// Picture.
TEST(PlanStart, ChoosesModeAndTarget) {
  constexpr uint32_t kIntro = 0x200;
  RecentList none;
  RecentList recent = Recent({{"/pics", "a.png"}, {"/older", ""}});
  RecentList recursive = Recent({{"/pics", "sub/a.png"}});
  struct Case {
    const char* what;
    std::string startPath;
    int32_t startMode;
    uint32_t flags;
    // A pointer, since a list of owned entries cannot be copied into the rows.
    const RecentList* recent;
    ViewMode mode;
    std::string target;
    // Expected when the last file was below the recent folder: "sub/a.png" under "/pics" can only
    // be found again if the scan goes into subfolders.
    bool recurse;
    bool intro;
  };
  const Case cases[] = {
      {"path given", "/x.png", 1, 0, &recent, ViewMode::Picture, "/x.png", false, false},
      {"path given, intro on", "/x.png", 1, kIntro, &recent, ViewMode::Picture, "/x.png", false,
       false},
      {"last folder, explorer", "", 1, 0, &recent, ViewMode::Explorer, "/pics", false, false},
      {"last folder, picture", "", 2, 0, &recent, ViewMode::Picture, "/pics", false, false},
      {"unknown saved mode", "", 7, 0, &recent, ViewMode::Explorer, "/pics", false, false},
      {"intro", "", 1, kIntro, &recent, ViewMode::Picture, "/pics", false, true},
      {"last file in a subfolder", "", 1, 0, &recursive, ViewMode::Explorer, "/pics", true, false},
      {"pictures folder", "", 1, 0, &none, ViewMode::Explorer, "/home/u/Pictures", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlan plan = PlanStart(c.startPath, c.startMode, c.flags, *c.recent, "/home/u/Pictures");
    EXPECT_EQ(plan.viewMode, c.mode);
    EXPECT_EQ(plan.target, c.target);
    EXPECT_EQ(plan.recurseNextScan, c.recurse);
    EXPECT_EQ(plan.showIntro, c.intro);
  }
}

// A near edge off the screen moves the window and keeps its size, while a far edge is cut: 1500 to
// 2300 becomes 1500 to 1920. A window wholly beyond is moved back by its width, 1920 - 800 = 1120.
// In the last row the width is 2^32 - 1, which does not fit in int32_t, so the sums need a wider
// type.
TEST(ClampToScreen, MovesTheWindowOntoTheScreen) {
  const WindowRect screen{0, 0, 1920, 1080};
  struct Case {
    WindowRect in, out;
  };
  const Case cases[] = {
      {{100, 100, 900, 700}, {100, 100, 900, 700}},        // inside: untouched
      {{-50, -20, 750, 580}, {0, 0, 800, 600}},            // raised, size kept
      {{1500, 800, 2300, 1400}, {1500, 800, 1920, 1080}},  // far edges capped
      {{3000, 100, 3800, 700}, {1120, 100, 1920, 700}},    // wholly beyond: moved back
      {{-3000, 0, 5000, 500}, {0, 0, 1920, 500}},          // wider than the screen
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1920, 1080}},  // no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.left << "," << c.in.top);
    EXPECT_EQ(ClampToScreen(c.in, screen), c.out);
  }
}

}  // namespace
}  // namespace glanc
