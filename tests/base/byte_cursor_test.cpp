/*
 * Checks integers loaded and stored in little-endian and big-endian order, then a cursor that
 * reads them from a bounded range of bytes. The cursor has a position and a bad flag: a request
 * that runs past the end sets the flag, and later successes do not clear it. A caller can
 * therefore do a run of reads and test bad() once at the end. For the same reason these tests
 * start a new cursor where they need the flag clear.
 */
#include "base/byte_cursor.h"
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace glanc {
namespace {

// Each value is its index plus one, so an expected number shows which bytes were read and in what
// order.
constexpr uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

TEST(ByteOrder, LoadsAndStoresBothOrders) {
  EXPECT_EQ(Le16(kBytes), 0x0201);
  EXPECT_EQ(Be16(kBytes), 0x0102);
  EXPECT_EQ(Le32(kBytes), 0x04030201u);
  EXPECT_EQ(Be32(kBytes), 0x01020304u);
  EXPECT_EQ(Le32(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}.data()), 0xFFFFFFFFu);  // no sign

  uint8_t out[4] = {};
  PutLe16(out, 0x12345678);  // only the low 16 bits
  EXPECT_EQ(Le16(out), 0x5678);
  // A 16-bit store touches two bytes, so the third still holds its initial zero.
  EXPECT_EQ(out[2], 0);
  PutBe16(out, 0xABCD);
  EXPECT_EQ(Be16(out), 0xABCD);
  PutLe32(out, 0x89ABCDEF);
  EXPECT_EQ(Le32(out), 0x89ABCDEFu);
  PutBe32(out, 0x89ABCDEF);
  EXPECT_EQ(Be32(out), 0x89ABCDEFu);
  EXPECT_EQ(out[0], 0x89);
}

TEST(ByteCursor, ReadsInOrderUpToTheExactEnd) {
  ByteCursor c(kBytes, sizeof kBytes);
  EXPECT_EQ(c.get_u8(), 0x01);
  // Starts at the second byte, so multi-byte reads must work at odd offsets: 02 03 gives 0x0302 in
  // little-endian order.
  EXPECT_EQ(c.get_le16(), 0x0302);
  EXPECT_EQ(c.get_be16(), 0x0405);
  EXPECT_EQ(c.get_le16(), 0x0706);
  EXPECT_EQ(c.left(), 1u);
  EXPECT_EQ(c.get_u8(), 0x08);  // the last byte exactly
  EXPECT_EQ(c.left(), 0u);
  EXPECT_FALSE(c.bad());

  ByteCursor d(kBytes, sizeof kBytes);
  EXPECT_EQ(d.get_be32(), 0x01020304u);
  EXPECT_EQ(d.get_le32(), 0x08070605u);
  EXPECT_FALSE(d.bad());
  EXPECT_TRUE(d.skip(0));
  EXPECT_FALSE(d.bad());
}

// Each read is tried with one byte too few left: it gives zero, uses nothing up and leaves
// the flag set through later reads that fit.
TEST(ByteCursor, ReadPastTheEndGivesZeroAndStaysBad) {
  struct Case {
    const char* what;
    size_t width;
    uint32_t at_start;  // what the read gives from the first byte
    uint32_t (*read)(ByteCursor&);
  } cases[] = {
      {"u8", 1, 0x01, [](ByteCursor& c) -> uint32_t { return c.get_u8(); }},
      {"le16", 2, 0x0201, [](ByteCursor& c) -> uint32_t { return c.get_le16(); }},
      {"be16", 2, 0x0102, [](ByteCursor& c) -> uint32_t { return c.get_be16(); }},
      {"le32", 4, 0x04030201, [](ByteCursor& c) -> uint32_t { return c.get_le32(); }},
      {"be32", 4, 0x01020304, [](ByteCursor& c) -> uint32_t { return c.get_be32(); }},
  };
  for (const Case& k : cases) {
    ByteCursor c(kBytes, sizeof kBytes);
    // Leaves width - 1 bytes. For a 4-byte read that is a skip of 8 - 3 = 5 with 3 left; for a
    // 1-byte read it is a skip of 8 with none left.
    ASSERT_TRUE(c.skip(sizeof kBytes - (k.width - 1))) << k.what;
    EXPECT_EQ(k.read(c), 0u) << k.what;
    EXPECT_TRUE(c.bad()) << k.what;
    EXPECT_EQ(c.left(), k.width - 1) << k.what;
    // Seeking works on a bad cursor and returns true, yet the flag stays set, as the checks after
    // it show.
    ASSERT_TRUE(c.seek(0));
    EXPECT_EQ(k.read(c), k.at_start) << k.what;
    EXPECT_TRUE(c.bad()) << k.what << " clears itself";
  }
  ByteCursor empty(nullptr, 0);
  EXPECT_EQ(empty.get_u8(), 0);
  EXPECT_TRUE(empty.bad());
}

TEST(ByteCursor, SkipAndSeekStopAtTheEnd) {
  ByteCursor c(kBytes, sizeof kBytes);
  EXPECT_TRUE(c.skip(3));
  EXPECT_FALSE(c.skip(6));  // one beyond the end: nothing moves
  EXPECT_TRUE(c.bad());
  // 3 + 6 is 9, past the 8 bytes, so the position stays at 3 and the next read still gives the
  // fourth byte.
  EXPECT_EQ(c.tell(), 3u);
  EXPECT_EQ(c.get_u8(), 0x04);

  ByteCursor d(kBytes, sizeof kBytes);
  EXPECT_TRUE(d.skip(sizeof kBytes));  // to the exact end
  EXPECT_FALSE(d.bad());
  EXPECT_EQ(d.left(), 0u);
  EXPECT_FALSE(d.skip(1));
  EXPECT_TRUE(d.bad());

  ByteCursor e(kBytes, sizeof kBytes);
  EXPECT_TRUE(e.seek(sizeof kBytes));
  EXPECT_FALSE(e.bad());
  EXPECT_FALSE(e.seek(sizeof kBytes + 1));
  EXPECT_TRUE(e.bad());
  EXPECT_EQ(e.tell(), sizeof kBytes);
  EXPECT_FALSE(ByteCursor(kBytes, 2).skip(SIZE_MAX));  // no wrap-around
}

TEST(ByteCursor, ReadNZeroFillsWhatIsMissing) {
  ByteCursor c(kBytes, sizeof kBytes);
  uint8_t out[6];
  EXPECT_EQ(c.read_n(out, 5), 5u);
  EXPECT_FALSE(c.bad());
  // Filled with a value that is not in kBytes, so the three zeros expected below can only have
  // been written by read_n.
  std::fill(std::begin(out), std::end(out), 0xEE);
  EXPECT_EQ(c.read_n(out, 6), 3u);  // three left
  EXPECT_TRUE(c.bad());
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{6, 7, 8, 0, 0, 0}));
  EXPECT_EQ(c.left(), 0u);

  ByteCursor d(kBytes, sizeof kBytes);
  EXPECT_EQ(d.bytes(8), std::string_view(reinterpret_cast<const char*>(kBytes), 8));
  EXPECT_FALSE(d.bad());
  ByteCursor e(kBytes, sizeof kBytes);
  // Unlike read_n, bytes does not hand over a part: 9 of 8 gives an empty view and the position
  // does not move.
  EXPECT_TRUE(e.bytes(9).empty());
  EXPECT_TRUE(e.bad());
  EXPECT_EQ(e.left(), sizeof kBytes);  // a short view uses nothing up
}

}  // namespace
}  // namespace glanc
