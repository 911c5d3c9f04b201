// glanc scan of an archive: its level printed like a folder's, with and without the folder
// structure, and the reasons an archive does not open.
#include "workspace_fixture.h"

namespace glanc::test {
namespace {

TEST(ScanArchive, PrintsTheArchiveLevel) {
  std::string zip = Quote(WorkspaceFixture("a.zip"));
  struct Case {
    const char* options;
    const char* rows;
  } cases[] = {
      {"--archive-tree on", "D\ta/\nA\tinner.zip\nP\tbig.bmp\nP\tz.jpg\n"},
      {"--archive-tree off", "A\tinner.zip\nP\tbig.bmp\nP\tz.jpg\nP\ta/x.jpg\nP\ta/b/y.jpg\n"},
      {"--archive-tree off --sort name --desc",
       "A\tinner.zip\nP\ta/b/y.jpg\nP\ta/x.jpg\nP\tz.jpg\nP\tbig.bmp\n"},
      // Equal sizes go by name.
      {"--archive-tree off --sort size",
       "A\tinner.zip\nP\tz.jpg\nP\ta/x.jpg\nP\ta/b/y.jpg\nP\tbig.bmp\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const CommandResult scan = RunGlanc("scan " + std::string(c.options) + " " + zip);
    EXPECT_EQ(scan.status, 0);
    EXPECT_EQ(scan.out, c.rows);
  }
}

TEST(ScanArchive, ReportsWhyAnArchiveDoesNotOpen) {
  TempFolder t;
  std::string ace(32, '\0');
  ace.replace(7, 7, "**ACE**");
  WriteFile(t / "x.ace", ace);
  WriteFile(t / "seven.zip", "1234567");
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {t / "x.ace", "glanc scan: Cannot open file. UnAceV2.dll is not available.\n"},
      {t / "seven.zip", "glanc scan: Unknown archive file!\n"},
  };
  for (const Case& c : cases) {
    // Without unace on PATH, an ACE archive reports the missing library.
    const CommandResult scan =
        RunCommand("PATH=/nonexistent " + Glanc() + " scan " + Quote(c.path) + " 2>&1");
    EXPECT_EQ(scan.status, 1);
    EXPECT_EQ(scan.out, c.message);
  }
  const CommandResult scan = RunGlanc("scan --archive-tree maybe " + Quote(t / "x.ace"));
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(scan.out.find("--archive-tree takes on or off"), std::string::npos) << scan.out;
}

}  // namespace
}  // namespace glanc::test
