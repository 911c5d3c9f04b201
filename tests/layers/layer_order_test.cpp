// The layer check on small trees of its own, with a three-rank order, and the check program
// on a tree with an upward include.
#include "layers/layer_order.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace glanc::layers {
namespace {

namespace fs = std::filesystem;

// The middle rank has two folders, so includes between core and core/extra pass both ways.
// core/gui lies inside core on disk but has a rank of its own above it: core/gui may include
// core/b.h, while core may not include core/gui/w.cpp.
const Rank kOrder[] = {{"base"}, {"core", "core/extra"}, {"core/gui"}};
const std::string_view kQtPlaces[] = {"*/gui", "main.cpp"};

class LayerCheck : public ::testing::Test {
 protected:
  // This starting tree keeps the order, so a breach found in a test comes from the file that the
  // test adds or from its known list.
  void SetUp() override {
    Write("base/a.h", "#include <string>\n");
    Write("core/b.h", "#include \"base/a.h\"\n");
    Write("core/b.cpp", "#include \"core/b.h\"\n#include \"core/extra/c.h\"\n");
    Write("core/extra/c.h", "#include \"core/b.h\"\n");  // the same rank
    Write("core/gui/w.cpp", "#include <QWidget>\n#include \"core/b.h\"\n");
  }

  // Opening the stream truncates a file that is already there, so a second call with the same name
  // replaces its text. The temporary stream closes at the end of the statement, which puts the
  // text on disk before a check reads it.
  void Write(const std::string& name, const std::string& text) {
    fs::path path = src_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // LayerRules holds spans and owns nothing; the two constant arrays and the caller's known list
  // outlive the call.
  std::vector<std::string> Breaches(std::span<const KnownUpwardInclude> known = {}) {
    return LayerBreaches(src_, LayerRules{kOrder, known, kQtPlaces});
  }

  test::TempFolder tmp_{"layers"};
  // Declared after tmp_ because its initializer reads tmp_.path(), and members are initialized in
  // declaration order.
  fs::path src_ = fs::path(tmp_.path()) / "src";
};

TEST_F(LayerCheck, ATreeInOrderHasNoBreach) {
  EXPECT_TRUE(Breaches().empty());
}

TEST_F(LayerCheck, EachKindOfBreachIsNamedWithItsPlace) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* breach;
  } cases[] = {
      {"an upward include", "base/up.h", "// x\n#include \"core/b.h\"\n",
       "base/up.h:2: includes \"core/b.h\": base may not include core, which is above it"},
      {"a skip of two ranks", "base/up.cpp", "#include \"core/gui/w.cpp\"\n",
       "base/up.cpp:1: includes \"core/gui/w.cpp\": base may not include core/gui, which is above "
       "it"},
      {"spaced directive", "core/d.h", "  #  include   \"core/gui/w.cpp\"\n",
       "core/d.h:1: includes \"core/gui/w.cpp\": core may not include core/gui, which is above it"},
      {"Qt outside the GUI", "core/q.cpp", "#include <QtCore/qglobal.h>\n",
       "core/q.cpp:1: Qt header <QtCore/qglobal.h> outside the GUI folders"},
      {"a folder without a rank", "other/x.h", "\n",
       "other: folder has no rank in the layer order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.file, c.text);
    // Comparing the whole vector also proves that the added file causes no second breach.
    EXPECT_EQ(Breaches(), std::vector<std::string>{c.breach});
    fs::remove(src_ / c.file);
    // Removes the folder that the last case creates, empty by now; for the other cases there is
    // nothing to remove and the call just returns false.
    fs::remove(src_ / "other");
  }
}

TEST_F(LayerCheck, HeadersOutsideTheTreeAndQtInItsPlacesPass) {
  // A quoted header that is not found under src has no rank to compare, and <queue> shows that a
  // leading q alone does not make a Qt header.
  Write("core/s.cpp", "#include \"not/in/the/tree.h\"\n#include <queue>\n");
  Write("main.cpp", "#include <QApplication>\n#include \"core/gui/w.cpp\"\n");
  EXPECT_TRUE(Breaches().empty());
}

TEST_F(LayerCheck, AKnownUpwardIncludePassesUntilItIsGone) {
  Write("base/up.h", "#include \"core/b.h\"\n");
  const KnownUpwardInclude known[] = {{"base/up.h", "core/b.h"}};
  EXPECT_TRUE(Breaches(known).empty());
  // The file stays but its include goes, so the entry in known matches nothing and is itself
  // reported, without a line number.
  Write("base/up.h", "\n");
  EXPECT_EQ(Breaches(known),
            std::vector<std::string>{"base/up.h: no longer includes \"core/b.h\" upward; take it "
                                     "from the known upward includes"});
}

// The program behind the test LayerOrder fails on a copy of the tree with a deliberate upward
// include and passes on the copy without it.
TEST(LayerOrderProgram, FailsOnADeliberateUpwardInclude) {
  const fs::path program = fs::path(GLANC_BINARY_DIR) / "tests" / "layer_order";
  ASSERT_TRUE(fs::exists(program));
  test::TempFolder tmp("layers");
  const fs::path src = fs::path(tmp.path()) / "src";
  // Works on a copy because the test edits a header below.
  fs::copy(fs::path(GLANC_SOURCE_DIR) / "src", src, fs::copy_options::recursive);
  const std::string run = program.string() + " " + src.string() + " > /dev/null";
  // The untouched copy has to pass first, or the failure after the edit would prove nothing about
  // the added include.
  EXPECT_EQ(std::system(run.c_str()), 0);
  // Append mode keeps the header's own text, so the added line is the only difference between the
  // two runs.
  std::ofstream(src / "base" / "path.h", std::ios::app) << "#include \"app/dispatch.h\"\n";
  EXPECT_NE(std::system(run.c_str()), 0);
}

}  // namespace
}  // namespace glanc::layers
