/*
 * Checks the binary tips file and the choice of the tip to show at each start. The file holds the
 * texts run together, then one 32-bit word per tip, the number of tips and a tag, so reading has
 * to begin at the end. Hand-built files test the parser and the writer against each other, and the
 * shipped file is compared with the text it is made from.
 */
#include "app/tips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace glanc {
namespace {

// Lays out a file without using FormatTips, so a mistake shared by writer and parser would still
// show. The texts get no separators, and each word goes out lowest byte first whatever the
// machine's byte order: 5 becomes 05 00 00 00.
std::vector<uint8_t> Bytes(std::initializer_list<std::string> texts,
                           std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (const std::string& t : texts) out.insert(out.end(), t.begin(), t.end());
  for (uint32_t w : words)
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(w >> s));
  return out;
}

// A tip ends where the next one starts, so its length is the difference of two distances: 8 - 5 =
// 3 for "one", 5 - 1 = 4 for "two!". The last runs up to the table. Two equal distances therefore
// mean an empty tip.
TEST(Tips, TheLayoutReadsBack) {
  // "one" "two!" "3": the table words are the distances 8, 5 and 1 from each start to it.
  std::vector<uint8_t> file = Bytes({"onetwo!3"}, {8, 5, 1, 3, kTipsTag});
  EXPECT_EQ(ParseTips(file), (std::vector<std::string>{"one", "two!", "3"}));
  EXPECT_EQ(FormatTips({"one", "two!", "3"}), file);
  EXPECT_EQ(ParseTips(Bytes({}, {0, kTipsTag})), std::vector<std::string>{});
  // An empty tip between two others is still a tip.
  EXPECT_EQ(ParseTips(Bytes({"ab"}, {2, 1, 1, 3, kTipsTag})),
            (std::vector<std::string>{"a", "", "b"}));
}

// The count and the distances must be checked before they are used. A count of 0x40000000 times 4
// bytes is 2^32, which is 0 in 32 bits and would slip past a size check done there. Distances 2
// then 5 would give the first tip a length of -3.
TEST(Tips, ADamagedFileGivesNoTips) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the trailer", {1, 2, 3, 4, 5, 6, 7}},
      {"no tag", Bytes({"abc"}, {3, 1, 1941})},
      {"the tag alone", Bytes({}, {kTipsTag})},
      {"n larger than the file", Bytes({"abc"}, {3, 2, kTipsTag})},
      {"n that would wrap", Bytes({"abc"}, {3, 0x40000000, kTipsTag})},
      {"n of all ones", Bytes({"abc"}, {3, 0xFFFFFFFF, kTipsTag})},
      {"an offset before the file", Bytes({"abc"}, {4, 1, kTipsTag})},
      {"an offset far outside", Bytes({"abc"}, {0xFFFFFFF0, 1, kTipsTag})},
      {"increasing offsets", Bytes({"abcdef"}, {2, 5, 2, kTipsTag})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(ParseTips(c.bytes).empty());
  }
}

// The index is saved between starts, so it can hold anything. Out of range it starts again at the
// first tip and leaves 1; with no tips at all it is not touched.
TEST(Tips, EveryStartShowsTheNextTip) {
  const std::vector<std::string> tips = {"a", "b", "c"};
  int16_t next = 0;
  std::string shown;
  for (int start = 0; start < 5; start++) shown += TakeNextTip(tips, next).value_or("?");
  EXPECT_EQ(shown, "abcab");
  for (int16_t bad : {int16_t(-1), int16_t(-32768), int16_t(3), int16_t(32767)}) {
    SCOPED_TRACE(bad);
    next = bad;
    EXPECT_EQ(TakeNextTip(tips, next), "a");
    EXPECT_EQ(next, 1);
  }
  next = 2;
  EXPECT_FALSE(TakeNextTip({}, next));
  EXPECT_EQ(next, 2);
}

// Fails when the text was edited but the binary file was not rebuilt. Lines of a paragraph are
// joined by one space, and a # line is skipped without ending the paragraph.
TEST(Tips, OurTipsFileReadsBackEveryTip) {
  const std::string path = GLANC_SOURCE_DIR "/share/glancerly/glanc.tip";
  std::vector<std::string> tips = OpenTips(path);
  EXPECT_GE(tips.size(), 10u);
  EXPECT_LE(tips.size(), 20u);
  // The paragraphs of the text the file is made from, in order.
  std::ifstream source(GLANC_SOURCE_DIR "/share/tips/tips.txt");
  std::vector<std::string> paragraphs;
  std::string line, paragraph;
  while (std::getline(source, line)) {
    if (line.starts_with("#")) continue;
    if (line.empty()) {
      if (!paragraph.empty()) paragraphs.push_back(paragraph);
      paragraph.clear();
    } else {
      paragraph += (paragraph.empty() ? "" : " ") + line;
    }
  }
  // The last paragraph may end with the file and not with a blank line.
  if (!paragraph.empty()) paragraphs.push_back(paragraph);
  EXPECT_EQ(tips, paragraphs);

  test::TempFolder dir("tips");
  EXPECT_TRUE(OpenTips(dir / "missing.tip").empty());
  EXPECT_TRUE(OpenTips(dir.path()).empty());  // a folder
}

}  // namespace
}  // namespace glanc
