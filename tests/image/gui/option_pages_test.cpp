/*
 * Checks how option strings become encoder options, and how the Qt pages that edit those strings
 * behave outside the save dialog. A page is built from a block of setting strings and keeps a
 * pointer to it; the tests work its child widgets, found by object name, then send the commit
 * message and read the new strings from the same block. The block must therefore outlive the
 * page's use. The last test looks only at the codec table, to see which encoders received page
 * functions.
 */
#include "image/gui/option_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <cstring>
#include <string>

#include "image/codec_table.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

// Owns the setting strings in the array form the parsers and pages take. The array starts zeroed
// and at most kSettingSize - 1 characters are copied, so a string that is too long is cut and
// still ends in a null.
struct Block {
  char s[kSettingCount][kSettingSize] = {};
  Block(const char* a = "", const char* b = "", const char* c = "") {
    std::strncpy(s[0], a, kSettingSize - 1);
    std::strncpy(s[1], b, kSettingSize - 1);
    std::strncpy(s[2], c, kSettingSize - 1);
  }
  std::string At(int i) const { return s[i]; }
};

QWidget* Page(void* page) {
  return static_cast<QWidget*>(page);
}

// The tests read the block right after this returns, so they rely on the message being handled
// before SendUiMessage comes back.
void Commit(QWidget* page) {
  SendUiMessage(page, kMsgCommand, kPageCommit);
}

TEST(OptionPagesTest, EmptyStringsGiveTheDefaultsAndOddOnesAreHeldToTheirRanges) {
  struct JpegCase {
    Block in;
    int quality;
    bool gray;
  };
  // Numbers outside 1 to 100 move to the nearest end: "0" gives 1 and "250" gives 100. Text that
  // is no number gives the default 75. Gray takes a nonzero number such as "7" as set.
  const JpegCase jpeg[] = {
      {Block(), 75, false},           {Block("90", "1"), 90, true}, {Block("0", "0"), 1, false},
      {Block("250", "7"), 100, true}, {Block("x", "y"), 75, false},
  };
  for (const JpegCase& c : jpeg) {
    JpegOptions o = ParseJpegOptions(c.in.s);
    EXPECT_EQ(o.quality, c.quality) << c.in.At(0);
    EXPECT_EQ(o.gray, c.gray) << c.in.At(1);
  }
  struct PngCase {
    Block in;
    int level;
    bool manual;
    int filters;
  };
  // The level is held to 0 to 9, so "-4" gives 0 and "12" gives 9. "9x" is refused as a whole and
  // gives the default 6, not 9.
  const PngCase png[] = {
      {Block(), 6, false, 16},
      {Block("3", "1", "6"), 3, true, 6},
      {Block("-4", "0", "31"), 0, false, 30},  // bit 1 is no filter
      {Block("12", "", ""), 9, false, 16},
      {Block("9x", "", ""), 6, false, 16},
  };
  for (const PngCase& c : png) {
    PngOptions o = ParsePngOptions(c.in.s);
    EXPECT_EQ(o.level, c.level) << c.in.At(0);
    EXPECT_EQ(o.manual, c.manual) << c.in.At(1);
    EXPECT_EQ(o.filters, c.filters) << c.in.At(2);
  }
  // An empty string counts as ticked; "0" turns the option off.
  EXPECT_TRUE(ParseCheckOption(Block().s));
  EXPECT_TRUE(ParseCheckOption(Block("1").s));
  EXPECT_FALSE(ParseCheckOption(Block("0").s));
}

TEST(OptionPagesTest, ThePngPageSwitchesBetweenAutomaticAndManualFilters) {
  QWidget area;
  // The filter string 10 is 2 + 8, so Sub and Average must be ticked once the boxes appear,
  // although the page starts in automatic mode.
  Block block("4", "0", "10");
  QWidget* page = Page(CreatePngPage(&area, block.s));
  page->resize(500, 120);  // wider than it needs, as in the save dialog
  page->show();
  auto* toggle = page->findChild<QPushButton*>("1097");
  auto* level = page->findChild<QLineEdit*>("1095");
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->text(), "4");
  EXPECT_EQ(toggle->text(), "Manual filter");
  for (const char* box : {"1099", "1100", "1101", "1102"})
    EXPECT_FALSE(page->findChild<QCheckBox*>(box)->isVisibleTo(page)) << box;
  // The page asks for the same room in both modes, so the dialog around it does not move
  // its controls when the mode changes.
  QCoreApplication::processEvents();
  const QSize room = page->sizeHint();
  const QRect place = toggle->geometry();
  toggle->click();
  EXPECT_EQ(toggle->text(), "Auto filter");
  QCoreApplication::processEvents();
  EXPECT_EQ(page->sizeHint(), room);
  EXPECT_EQ(toggle->geometry(), place);
  EXPECT_TRUE(page->findChild<QCheckBox*>("1099")->isChecked());   // Sub, 2
  EXPECT_FALSE(page->findChild<QCheckBox*>("1100")->isChecked());  // Up, 4
  EXPECT_TRUE(page->findChild<QCheckBox*>("1101")->isChecked());   // Average, 8
  EXPECT_TRUE(page->findChild<QCheckBox*>("1102")->isVisibleTo(page));
  page->findChild<QCheckBox*>("1102")->setChecked(true);
  level->setText("-3");

  // An empty block wipes the starting strings, so the values checked below can only come from the
  // commit.
  Block out;
  // The page writes into the block it was made with.
  std::memcpy(block.s, out.s, sizeof(block.s));
  Commit(page);
  EXPECT_EQ(block.At(0), "0");
  EXPECT_EQ(block.At(1), "1");
  // Sub and Average from the start plus the box ticked above: 2 + 8 + 16 = 26.
  EXPECT_EQ(block.At(2), std::to_string(2 | 8 | 16));
  level->setText("42");
  Commit(page);
  EXPECT_EQ(block.At(0), "9");
  // Deleted before the block it writes into goes out of scope; Qt also takes it off its parent's
  // list, so area does not delete it again.
  delete page;
}

TEST(OptionPagesTest, ThePnmWritersShareOnePageMadeAndDestroyedOnce) {
  QWidget area;
  Block block;
  void* first = CreatePnmPage(&area, block.s);
  void* second = CreatePnmPage(&area, block.s);
  EXPECT_EQ(first, second);
  // QPointer turns null when the widget is deleted, which is how the test sees the destruction.
  QPointer<QWidget> page = Page(first);
  auto* binary = page->findChild<QCheckBox*>("1118");
  ASSERT_NE(binary, nullptr);
  EXPECT_TRUE(binary->isChecked());
  binary->setChecked(false);
  Commit(page);
  EXPECT_EQ(block.At(0), "0");
  DestroyPnmPage();
  EXPECT_TRUE(page.isNull());
  DestroyPnmPage();  // the second and third rows call it too
  DestroyPnmPage();
  // After destruction a request must build a new page instead of handing back the old pointer.
  EXPECT_NE(CreatePnmPage(&area, block.s), nullptr);
  DestroyPnmPage();
}

TEST(OptionPagesTest, EveryBuiltInEncoderWithOptionsGetsItsPage) {
  EnsureCodecTables();
  InstallOptionPages();
  for (const char* name : {"JPG", "PNG", "GIF", "PBM", "PGM", "PPM"}) {
    int i = FindEncoder(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_NE(EncoderAt(i)->CreatePage, nullptr) << name;
  }
  // These encoders take no options, and a null CreatePage is how the table says so.
  for (const char* name : {"BMP", "TGA", "PCX"}) {
    int i = FindEncoder(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(EncoderAt(i)->CreatePage, nullptr) << name;
  }
  EXPECT_EQ(EncoderAt(FindEncoder("PPM"))->DestroyPage, DestroyPnmPage);
}

}  // namespace
}  // namespace glanc
