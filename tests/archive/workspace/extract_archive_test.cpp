// "Extract archive file": the worker, its progress, its stops and the traversal rules for
// every kind, with unzip as the oracle for the bytes written.
#include <chrono>
#include <thread>

#include "archive/ace.h"
#include "archive/archive_handler.h"
#include "archive/extract_archive.h"
#include "workspace_fixture.h"

namespace glanc::test {
namespace {

class ExtractTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    TheWorkspace().extractionView = &view;
  }
  // The view stays in place while the base class tears the workspace down, and the pointer is
  // cleared before the fixture's members are destroyed.
  void TearDown() override {
    WorkspaceTest::TearDown();
    TheWorkspace().extractionView = nullptr;
  }

  // The window's side of a run, written down as lines.
  struct RecordingView final : ExtractionView {
    // Needs no lock: the worker posts its reports, so they arrive on the main thread when the
    // queue is served, and the tests read the lines on that same thread.
    std::vector<std::string>& seen;
    explicit RecordingView(std::vector<std::string>& lines) : seen(lines) {}
    void Begin(const ExtractionRun&, int64_t total) override {
      seen.push_back("begin " + std::to_string(total));
    }
    void Member(const ExtractionRun&, std::string_view m) override {
      seen.push_back("member " + std::string(m));
    }
    void Step(const ExtractionRun&, int64_t done, int64_t total) override {
      seen.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
    void End(const ExtractionRun&, bool stopped) override {
      seen.push_back(stopped ? "end stopped" : "end");
    }
  };

  // Waits for every run to end while serving the main thread's queue, as the loop would.
  void Settle() {
    for (;;) {
      // Has to happen on every round, not just at the end, because a worker waiting for a password
      // finishes only after its question is served here.
      fake.RunPosted();
      bool running = false;
      {
        std::lock_guard<std::mutex> hold(TheWorkspace().lock);
        for (auto& job : TheWorkspace().jobs) running = running || !job->Finished();
      }
      if (!running) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Serves what a worker posted after the last round and before it finished, such as the closing
    // "end" line.
    fake.RunPosted();
  }

  // Gives the newest run, or null when none was started. The handle is copied under the lock and
  // stays usable after the lock is released.
  ExtractionRun OnlyRun() {
    std::lock_guard<std::mutex> hold(TheWorkspace().lock);
    return TheWorkspace().jobs.empty() ? nullptr : TheWorkspace().jobs.back();
  }

  std::string Dest() const { return tmp / "out"; }
  // Declared before view, which keeps a reference to it.
  std::vector<std::string> seen;
  RecordingView view{seen};
};

TEST_F(ExtractTest, WritesWhatUnzipWritesWithProgress) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip missing";
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip"));
  ASSERT_TRUE(ExtractArchive(TheWorkspace(), Dest()));
  Settle();
  std::string ref = tmp / "ref";
  ASSERT_EQ(RunCommand("unzip -q " + Quote(WorkspaceFixture("a.zip")) + " -d " + Quote(ref)).status,
            0);
  ASSERT_EQ(TreeOf(Dest()), TreeOf(ref));
  for (const std::string& f : TreeOf(ref)) {
    // TreeOf marks folders with a trailing slash, and they have no bytes to compare.
    if (f.back() == '/') continue;
    EXPECT_EQ(ReadFile(Dest() + "/" + f), ReadFile(ref + "/" + f)) << f;
  }
  // The total counts members, not bytes, and includes folder entries: "a/" is the first of the
  // seven.
  EXPECT_EQ(seen.front(), "begin 7");
  EXPECT_EQ(seen[1], "member a/");
  EXPECT_EQ(seen[seen.size() - 2], "7/7");
  EXPECT_EQ(seen.back(), "end");
  EXPECT_EQ(OnlyRun()->written, 7);
}

TEST_F(ExtractTest, NothingLeavesTheDestinationForAnyKind) {
  // Climbing out at the start and in the middle of a path, backslashes, an absolute path, and
  // drive letters with and without a separator.
  const char* hostile[] = {"../e", "..\\e", "a/../../e", "/abs/e", "C:e", "C:\\e"};
  std::vector<ZipSpec> zip = {{.name = "ok.jpg", .data = "good data"}};
  std::string tar = TarMember("ok.jpg", "good data");
  for (const char* h : hostile) {
    zip.push_back({.name = h, .data = "evil"});
    tar += TarMember(h, "evil");
  }
  // The upper 16 bits of the external attributes hold the Unix mode, here a symbolic link, and the
  // data is its target. The good member added after it shows that the run carries on past
  // everything it refuses.
  zip.push_back({.name = "link", .data = "/tmp", .external = 0120777u << 16});
  tar += TarMember("link", "", '2', "/tmp") + TarMember("sub/ok2.txt", "ok2") + TarEnd();
  zip.push_back({.name = "sub/ok2.txt", .data = "ok2"});
  struct Case {
    const char* name;
    std::string bytes;  // or a fixture
    std::string fixture;
    std::string ok;  // the good member at the top
  } cases[] = {
      {"h.zip", BuildZip(zip), "", "ok.jpg"},
      {"h.tar", tar, "", "ok.jpg"},
      {"h4.rar", "", Fixture("rar4_traversal.rar"), "ok.txt"},
      {"h5.rar", "", Fixture("rar5_traversal.rar"), "ok.txt"},
      {"h.cab", "", Fixture("cab_traversal.cab"), "ok.txt"},
      {"h.ace", "", Fixture("ace/traversal.ace"), "ok.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name).ends_with(".ace") && !AceLibraryAvailable()) continue;
    Clear(list());
    // Starts every kind with an empty zone. The destination lies two folders deep and is not
    // created here, so a name that climbs one or two levels still lands where the listing of the
    // zone would show it.
    fs::remove_all(tmp / "zone");
    std::string dest = tmp / "zone/inside/out";
    fs::create_directories(tmp / "zone/inside");
    bool opened =
        c.fixture.empty() ? EnterArchiveBytes(c.bytes, c.name) : EnterArchive(c.fixture, c.name);
    ASSERT_TRUE(opened) << list().errorText;
    ASSERT_TRUE(ExtractArchive(TheWorkspace(), dest));
    Settle();
    EXPECT_EQ(TreeOf(dest), (std::vector<std::string>{c.ok, "sub/", "sub/ok2.txt"}));
    EXPECT_EQ(TreeOf(tmp / "zone"),
              (std::vector<std::string>{"inside/", "inside/out/", "inside/out/" + c.ok,
                                        "inside/out/sub/", "inside/out/sub/ok2.txt"}));
    EXPECT_FALSE(fs::exists("/abs/e"));
  }
}

TEST_F(ExtractTest, CancelInThePromptEndsTheRun) {
  std::string zip = BuildZip({{.name = "s.bmp", .data = "secret data", .password = "pw"},
                              {.name = "p1.bmp", .data = "plain one"},
                              {.name = "p2.bmp", .data = "plain two"}});
  ASSERT_TRUE(EnterArchiveBytes(zip, "e.zip"));
  int asked = 0;
  AnswerPasswords([&](std::string_view, std::string&) {
    asked++;
    return PasswordAnswer::Cancel;
  });
  ASSERT_TRUE(ExtractArchive(TheWorkspace(), Dest()));
  Settle();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(TreeOf(Dest()).empty());
  // Only the member that asked was counted. The two plain ones behind it were not reached,
  // although they need no password.
  EXPECT_EQ(OnlyRun()->passed, 1);
  // Cancel in the password dialog is not the window's Cancel, so the run reports a plain "end" and
  // not "end stopped".
  EXPECT_EQ(seen.back(), "end");
}

TEST_F(ExtractTest, StopEndsTheRunAfterTheMemberBeingWritten) {
  std::string zip = BuildZip({{.name = "s.bmp", .data = "secret data", .password = "pw"},
                              {.name = "p1.bmp", .data = "plain one"},
                              {.name = "p2.bmp", .data = "plain two"}});
  ASSERT_TRUE(EnterArchiveBytes(zip, "e.zip"));
  // The window's Cancel is pressed while the worker waits for the password.
  AnswerPasswords([&](std::string_view, std::string& password) {
    // OnlyRun takes the workspace lock, so the dialog must be called without that lock held or
    // this would deadlock. The right password follows the stop, which lets the member in hand be
    // written to its end.
    StopExtraction(*OnlyRun());
    password = "pw";
    return PasswordAnswer::Ok;
  });
  ASSERT_TRUE(ExtractArchive(TheWorkspace(), Dest()));
  Settle();
  EXPECT_EQ(TreeOf(Dest()), (std::vector<std::string>{"s.bmp"}));
  EXPECT_EQ(ReadFile(Dest() + "/s.bmp"), "secret data");
  EXPECT_EQ(seen.back(), "end stopped");
}

TEST_F(ExtractTest, ClosingTheArchiveLetsTheRunFinish) {
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip"));
  ASSERT_TRUE(ExtractArchive(TheWorkspace(), Dest()));
  Clear(list());  // the level goes from the list at once; its reader stays with the run
  EXPECT_TRUE(list().archiveStack.empty());
  Settle();
  EXPECT_EQ(TreeOf(Dest()).size(), 7u);
  // The large member is complete, although its level had already left the list when the run was
  // still to be waited for.
  EXPECT_EQ(fs::file_size(Dest() + "/big.bmp"), 4320054u);
}

TEST_F(ExtractTest, RefusedWithoutAnArchiveOrAFolder) {
  EXPECT_FALSE(ExtractArchive(TheWorkspace(), Dest()));  // nothing open
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip"));
  EXPECT_FALSE(ExtractArchive(TheWorkspace(), tmp / "no/such/folder"));  // one level only
  WriteFile(tmp / "file", "x");
  EXPECT_FALSE(ExtractArchive(TheWorkspace(), tmp / "file"));
  // A refused call leaves no job behind, so none of the three attempts above shows up here.
  EXPECT_TRUE(OnlyRun() == nullptr);
}

TEST_F(ExtractTest, ExitEndsAWaitingRun) {
  std::string zip = BuildZip({{.name = "s.bmp", .data = "secret data", .password = "pw"},
                              {.name = "p1.bmp", .data = "plain one"}});
  ASSERT_TRUE(EnterArchiveBytes(zip, "e.zip"));
  ASSERT_TRUE(ExtractArchive(TheWorkspace(), Dest()));
  // The question is posted but never served: the release calls it off and joins.
  for (;;) {
    // The queue is only looked at, not served, so the worker stays blocked in its question. The
    // lock is dropped between looks to let it post.
    std::lock_guard<std::mutex> hold(fake.postedMutex);
    if (fake.posted.size() >= 3) break;  // begin, member, question
  }
  Clear(list());
  ReleaseWorkspace(TheWorkspace());
  EXPECT_TRUE(TheWorkspace().jobs.empty());
  EXPECT_FALSE(fs::exists(Dest() + "/p1.bmp"));
  // Thrown away without being run, so that no report or question of the ended run is served after
  // the release.
  fake.posted.clear();
}

}  // namespace
}  // namespace glanc::test
