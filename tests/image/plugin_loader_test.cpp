// The plug-in loader on the small libraries the build makes for it (tests/plugin_fixtures):
// what is kept, what is released and why, what the checked registrations let through, and
// the same through glanc, where the rows meet the real tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/image_test_util.h"
#include "image/plugins/plugin_loader.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::CommandResult;
using test::Quote;
using test::RunGlanc;

std::string TestPlugin(const std::string& name) {
  return std::string(GLANC_TEST_PLUGIN_DIR) + "/" + name;
}

// What the libraries handed to the program's side of the registrations.
struct Recorded {
  std::vector<std::string> decoders;
  std::vector<std::string> descriptions;
  std::vector<std::string> encoders;
  std::vector<std::string> operations;
};
// The registrars are plain functions with no context argument, so what they receive has to go into
// a global. Recording() empties it; a test that skipped that call would see rows left by an
// earlier load.
Recorded g_recorded;

int RecordDecoder(DecoderOpenFn, DecoderLoadFn, DecoderAfterLoadFn, DecoderCloseFn, const char*,
                  const char* short_name, const char* description) {
  // Storing into std::string copies the text, so the record can still be compared after the
  // library that held the characters is released. A null name would be undefined behaviour here,
  // so the loader has to refuse such a row before calling this.
  g_recorded.decoders.push_back(short_name);
  g_recorded.descriptions.push_back(description);
  return 1;
}
int RecordEncoder(EncoderCreatePageFn, EncoderDestroyPageFn, EncoderSaveFn, EncoderCleanupFn,
                  const char*, const char* short_name, const char*) {
  g_recorded.encoders.push_back(short_name);
  return 1;
}
int RecordOperation(const char* name, OperationRunFn, OperationSetupFn) {
  g_recorded.operations.push_back(name);
  // The result is the zero-based position of the new operation: after the first push_back the size
  // is 1 and 0 is returned.
  return static_cast<int>(g_recorded.operations.size()) - 1;
}

// Call this afresh before each load whose rows are compared. The returned struct holds just
// function pointers and the limit, so two results in use at once would still write to the same
// record.
PluginRegistrars Recording() {
  g_recorded = {};
  PluginRegistrars r;
  r.addDecoder = RecordDecoder;
  r.addEncoder = RecordEncoder;
  r.registerOperation = RecordOperation;
  // ExcessOperationsAndInvalidRowsAreRefused counts on this exact limit; change both together.
  r.maxOperations = 1000;
  return r;
}

// The table pins down the name rule: the name ends in .so or .SO with at least two characters
// before it. So "ab.so" is taken while "a.so" is not, and "lib.so.1" fails because the suffix is
// not at the end.
TEST(PluginLoader, FileNamesTaken) {
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {
      {"ab.so", true},        {"codec.SO", true}, {"x.So", false},
      {".so", false},         {"a.so", false},    {"lib.so.1", false},
      {"effects.dll", false}, {"noext", false},   {"glanc_jpeg2000.so", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPluginFileName(c.name), c.taken) << c.name;
}

TEST(PluginLoader, KeptOrReleasedWithTheReason) {
  test::TempFolder dir("plugins");
  test::WriteBytes(dir / "broken.so", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  struct Case {
    std::string path;
    bool kept;
    std::vector<std::string> decoders, encoders, operations;
    // For broken.so this is just the path, which keeps the test independent of how the system
    // words its load error.
    std::string failure;  // part of the reason given
  };
  const Case cases[] = {
      // Only AddCodec, upper-case suffix: kept with its rows.
      {TestPlugin("codec.SO"), true, {"TESTFMT"}, {"TESTFMT"}, {}, ""},
      {TestPlugin("ops_b.so"), true, {}, {}, {"Alpha invert", "beta invert"}, ""},
      // Neither registration runs for another version.
      {TestPlugin("old_version.so"), false, {}, {}, {}, "interface version 3, not 4"},
      {TestPlugin("none.so"), false, {}, {}, {}, "exports neither AddMod nor AddCodec"},
      {dir / "broken.so", false, {}, {}, {}, dir / "broken.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both the record and the set start empty for each case, so rows or failures of one library
    // cannot satisfy the checks of the next.
    PluginRegistrars registrars = Recording();
    PluginSet set;
    EXPECT_EQ(LoadPlugin(c.path, registrars, &set), c.kept);
    EXPECT_EQ(g_recorded.decoders, c.decoders);
    EXPECT_EQ(g_recorded.encoders, c.encoders);
    EXPECT_EQ(g_recorded.operations, c.operations);
    // This has to be an ASSERT: the checks below index plugins[0], which would be out of range if
    // nothing was kept.
    ASSERT_EQ(set.plugins.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(set.plugins[0]->version, 4);
      EXPECT_EQ(set.plugins[0]->decoders, c.decoders);
      EXPECT_EQ(set.plugins[0]->operations, c.operations);
      EXPECT_TRUE(set.failures.empty());
    } else {
      ASSERT_EQ(set.failures.size(), 1u);
      // A failure reads as the path, a colon and a space, then the reason, so each message names
      // its library.
      EXPECT_NE(set.failures[0].find(c.path + ": "), std::string::npos) << set.failures[0];
      EXPECT_NE(set.failures[0].find(c.failure), std::string::npos) << set.failures[0];
    }
    UnloadPlugins(&set);
    EXPECT_TRUE(set.plugins.empty());
  }
}

TEST(PluginLoader, AClashingNameStaysThePluginsOwn) {
  PluginRegistrars registrars = Recording();
  PluginSet set;
  ASSERT_TRUE(LoadPlugin(TestPlugin("codec.SO"), registrars, &set));
  // The library defines glanc::DecoderCount as the program does and sees its own.
  EXPECT_EQ(g_recorded.descriptions, std::vector<std::string>{"Test picture"});
  UnloadPlugins(&set);
}

TEST(PluginLoader, ExcessOperationsAndInvalidRowsAreRefused) {
  PluginRegistrars registrars = Recording();
  PluginSet set;
  // Refused rows do not cost the library its place: it is still loaded and keeps the rows that
  // passed.
  ASSERT_TRUE(LoadPlugin(TestPlugin("excess.so"), registrars, &set));
  ASSERT_EQ(g_recorded.operations.size(), 1000u);
  // The first and last names show that the limit cuts off the tail: operations 0 to 999 are taken
  // in the order offered and the later ones are dropped.
  EXPECT_EQ(g_recorded.operations.front(), "op 0000");
  EXPECT_EQ(g_recorded.operations.back(), "op 0999");
  EXPECT_TRUE(g_recorded.decoders.empty());
  EXPECT_TRUE(g_recorded.encoders.empty());
  // Five beyond the limit, an empty name, a missing run, and the three rows.
  EXPECT_EQ(set.plugins[0]->refused, 5 + 2 + 3);
  EXPECT_EQ(set.operationCount, 1000);
  UnloadPlugins(&set);
}

TEST(PluginLoader, FolderInNameOrderReleasedInReverse) {
  test::TempFolder dir("plugins");
  // The links are made with b before a, so creation order differs from the name order expected
  // below. Each plug-in's path is that of the link, not of its target.
  ASSERT_EQ(symlink(TestPlugin("ops_b.so").c_str(), (dir / "b_ops.so").c_str()), 0);
  ASSERT_EQ(symlink(TestPlugin("ops_a.so").c_str(), (dir / "a_ops.so").c_str()), 0);
  ASSERT_EQ(symlink(TestPlugin("codec.SO").c_str(), (dir / "co.SO").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "folder.so").c_str(), 0700), 0);  // folders are passed over
  test::WriteBytes(dir / "x.so", {'x'});                   // too short a name
  test::WriteBytes(dir / "readme.txt", {'x'});
  const std::string log = dir / "released.txt";
  // The libraries report their release through this variable, so it must stay set until
  // UnloadPlugins has returned, and the log can be read no earlier.
  setenv("GLANC_TEST_PLUGIN_LOG", log.c_str(), 1);

  PluginRegistrars registrars = Recording();
  PluginSet set;
  LoadPluginFolder(dir.path(), registrars, &set);
  ASSERT_EQ(set.plugins.size(), 3u);
  EXPECT_EQ(set.plugins[0]->path, dir / "a_ops.so");
  EXPECT_EQ(set.plugins[1]->path, dir / "b_ops.so");
  EXPECT_EQ(set.plugins[2]->path, dir / "co.SO");
  EXPECT_TRUE(set.failures.empty());
  // Operations reach the registrar in load order, unsorted: "zeta invert" comes first because
  // a_ops.so is loaded first. Sorting by name shows up in the glanc tests below.
  EXPECT_EQ(g_recorded.operations,
            (std::vector<std::string>{"zeta invert", "Alpha invert", "beta invert"}));
  UnloadPlugins(&set);
  unsetenv("GLANC_TEST_PLUGIN_LOG");
  const std::vector<uint8_t> released = test::ReadBytes(log);
  EXPECT_EQ(std::string(released.begin(), released.end()), "codec\nops_b\nops_a\n");

  LoadPluginFolder(dir / "missing", registrars, &set);  // no folder, nothing to say
  EXPECT_TRUE(set.plugins.empty());
  EXPECT_TRUE(set.failures.empty());
}

// A folder of links to the test libraries, for glanc --plugins.
struct PluginFolder {
  // Each link keeps the library's own file name, so the name rule applies to it unchanged. The
  // folder member is initialised before this body runs, although it is declared below it.
  explicit PluginFolder(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      EXPECT_EQ(symlink(TestPlugin(name).c_str(), (dir / name).c_str()), 0);
  }
  test::TempFolder dir{"plugins"};
};

TEST(GlancPlugins, CodecsAfterTheBuiltInsOrAlone) {
  PluginFolder plugins({"codec.SO"});
  test::TempFolder dir;
  // The four letters are followed by width 2, height 1 and two 8-bit pixels, which info reports as
  // 2x1 and 8.
  test::WriteBytes(dir / "two.gltp", {'G', 'L', 'T', 'P', 2, 1, 10, 200});
  const std::string png = test::Fixture("png/ga8.png");
  const std::string bmp = test::Fixture("bmp/rle8.bmp");
  const std::string options = "--plugins " + Quote(plugins.dir.path()) + " ";

  // The built-in PNG reader comes first, though the plug-in claims PNG files too.
  CommandResult r = RunGlanc(options + "info " + Quote(png) + " " + Quote(dir / "two.gltp"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(png + "\tPNG\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find((dir / "two.gltp") + "\tTESTFMT\t2x1\t8\n"), std::string::npos) << r.out;

  r = RunGlanc(options + "--no-built-in-codecs info " + Quote(png) + " " + Quote(bmp));
  // One unreadable file is enough for status 1, even though the PNG before it was read by the
  // plug-in and has its normal row.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, png + "\tTESTFMT\t1x1\t8\n" + bmp + "\terror\tUnrecognized format\n");

  // Its encoder writes by extension; what it wrote reads back through its decoder.
  r = RunGlanc(options + "convert " + Quote(dir / "two.gltp") + " " + Quote(dir / "copy.GLTP"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Equal bytes mean that size and pixels survived both directions. The upper-case extension also
  // shows that the encoder is found regardless of case.
  EXPECT_EQ(test::ReadBytes(dir / "copy.GLTP"), test::ReadBytes(dir / "two.gltp"));

  r = RunGlanc(options + "plugins");
  EXPECT_EQ(r.out, (plugins.dir / "codec.SO") + "\tversion 4\tcodecs: TESTFMT\toperations: \n");
}

TEST(GlancPlugins, OperationsSortedByNameAndRunByName) {
  // Loaded as ops_a ("zeta invert"), then ops_b ("Alpha invert", "beta invert").
  PluginFolder plugins({"ops_a.so", "ops_b.so"});
  const std::string options = "--plugins " + Quote(plugins.dir.path()) + " ";
  test::TempFolder dir;
  // An unknown operation name makes the command fail and list the names it knows, which is how the
  // test gets to see their order.
  CommandResult r = RunGlanc(options + "convert --op nothing " +
                             Quote(test::Fixture("bmp/rle8.bmp")) + " " + Quote(dir / "out.bmp"));
  EXPECT_EQ(r.status, 1);
  // The plug-in operations follow the built-in "Edge detector" instead of being merged among the
  // built-ins, and "zeta invert" comes last although it was loaded first.
  EXPECT_NE(r.out.find("Edge detector, Alpha invert, beta invert, zeta invert"), std::string::npos)
      << r.out;

  const std::string in = test::Fixture("bmp/topdown24.bmp");
  // The name is given in capitals to show that the lookup ignores case.
  r = RunGlanc(options + "convert --op " + Quote("ZETA INVERT") + " " + Quote(in) + " " +
               Quote(dir / "negative.bmp"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The reference comes from the built-in negative, run without plug-ins, so equal files prove
  // that the plug-in's operation really ran on the picture.
  r = RunGlanc("convert --negative " + Quote(in) + " " + Quote(dir / "reference.bmp"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(test::ReadBytes(dir / "negative.bmp"), test::ReadBytes(dir / "reference.bmp"));
}

TEST(GlancPlugins, ALibraryPassedOverIsNamedOnStandardError) {
  PluginFolder plugins({"old_version.so", "ops_a.so"});
  // By name, both bad libraries come before ops_a.so, so finding its row below shows that loading
  // carries on after a failure.
  test::WriteBytes(plugins.dir / "broken.so", {'n', 'o', 'p', 'e'});
  CommandResult r = RunGlanc("--plugins " + Quote(plugins.dir.path()) + " plugins");
  // Libraries that could not be loaded do not change the exit status.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("plug-in not loaded: " + (plugins.dir / "broken.so") + ": "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("plug-in not loaded: " + (plugins.dir / "old_version.so") +
                       ": interface version 3, not 4\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find((plugins.dir / "ops_a.so") + "\tversion 4\tcodecs: \toperations: zeta invert\n"),
      std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace glanc
