// Runs the built glanc binary: `glanc scan` on a small tree.
#include <gtest/gtest.h>

#include <string>

#include "support/command_line.h"
#include "temp_tree.h"

namespace glanc {
namespace {

using test::CommandResult;
using test::RunGlanc;

// Sizes and dates are picked so the sort kinds give different picture orders: name gives A, b, c;
// size gives A (10), c (20), b (30); extension gives c (gif), b (jpg), A (png). readme.txt must
// appear in no listing, and sub/deep.jpg only in the recursive one.
class ScanCli : public testing::Test {
 protected:
  void SetUp() override {
    tree.File("b.jpg", 30, 3000);
    tree.File("A.png", 10, 1000);
    tree.File("c.GIF", 20, 2000);
    tree.File("z.cbz");
    tree.File("m.zip");
    tree.File("readme.txt");
    tree.File("sub/deep.jpg", 5, 500);
    tree.Folder("Other");
    folder = "'" + tree.root() + "'";
  }
  TempTree tree;
  std::string folder;
};

TEST_F(ScanCli, PrintsRowsInListOrder) {
  struct Case {
    const char* options;
    const char* rows;
  } cases[] = {
      {"", "D\tOther\nD\tsub\nA\tm.zip\nA\tz.cbz\nP\tA.png\nP\tb.jpg\nP\tc.GIF\n"},
      {"--sort name --desc ",
       "D\tOther\nD\tsub\nA\tm.zip\nA\tz.cbz\nP\tc.GIF\nP\tb.jpg\nP\tA.png\n"},
      {"--sort size ", "D\tOther\nD\tsub\nA\tm.zip\nA\tz.cbz\nP\tA.png\nP\tc.GIF\nP\tb.jpg\n"},
      {"--sort date --desc ",
       "D\tOther\nD\tsub\nA\tm.zip\nA\tz.cbz\nP\tb.jpg\nP\tc.GIF\nP\tA.png\n"},
      {"--sort ext ", "D\tOther\nD\tsub\nA\tm.zip\nA\tz.cbz\nP\tc.GIF\nP\tb.jpg\nP\tA.png\n"},
      {"--recursive --sort name ",
       "A\tm.zip\nA\tz.cbz\nP\tA.png\nP\tb.jpg\nP\tc.GIF\nP\tsub/deep.jpg\n"},
  };
  for (const Case& c : cases) {
    // Non-empty options end in a space because the quoted folder is appended directly.
    CommandResult run = RunGlanc(std::string("scan ") + c.options + folder);
    EXPECT_EQ(run.status, 0) << c.options;
    EXPECT_EQ(run.out, c.rows) << c.options;
  }
  // A shuffled order cannot be predicted, but the same rows in another order have the same total
  // length.
  CommandResult shuffled = RunGlanc("scan --sort random " + folder);
  EXPECT_EQ(shuffled.status, 0);
  EXPECT_EQ(shuffled.out.size(), std::string(cases[0].rows).size());
}

// A null message means the wording is left open; the prefix and the single line are still checked.
TEST_F(ScanCli, FailsWithOneLineOnStandardError) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"scan /no/such/folder", "glanc scan: cannot open folder /no/such/folder\n"},
      {"scan", nullptr},
      {"scan --sort bogus /tmp", "glanc scan: unknown sort kind 'bogus'\n"},
      {"scan --sort", nullptr},
      {"scan --fast /tmp", nullptr},
      {"scan /tmp /tmp", nullptr},
  };
  for (const Case& c : cases) {
    CommandResult run = RunGlanc(c.args);
    EXPECT_EQ(run.status, 1) << c.args;
    if (c.message) {
      EXPECT_EQ(run.out, c.message) << c.args;
    }
    EXPECT_EQ(run.out.find("glanc scan: "), 0u) << c.args;
    // Empty output would pass here, with npos on both sides, so the prefix check above must stay.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << c.args;  // one line
  }
  // A path that exists but is a picture, not a folder, must fail too.
  CommandResult file = RunGlanc("scan '" + tree.Path("b.jpg") + "'");
  EXPECT_EQ(file.status, 1);
}

}  // namespace
}  // namespace glanc
