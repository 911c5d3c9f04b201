// The player against broken and hostile metafiles: structural damage fails with a message,
// bad counts, indices, transforms, bitmaps and deep state stacks are survived.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/metafile/metafile_builder.h"

namespace glanc::test {
namespace {

// The tests here build small WMF and EMF files in memory, hand them to Play and look at its ok
// flag, its message and the resulting pixels. Damage to the record structure has to end in a
// failure with a fixed message, while odd values inside well-formed records have to leave the rest
// of the picture playing. For the second kind, a red square appended as the last drawing proves
// that the player went on and that its mapping, clip and object table were still usable. The last
// test checks that saves and restores stay paired once the state stack is full.
constexpr uint32_t kRedRef = Ref(255, 0, 0), kBlueRef = Ref(0, 0, 255);
constexpr uint32_t kRed = Rgb(255, 0, 0), kBlue = Rgb(0, 0, 255);

TEST(PlayerSafety, BrokenStructureFailsWithAMessage) {
  struct Case {
    std::string name;
    Bytes file;
    std::string message;
  };
  std::vector<Case> cases;
  {
    WmfBuilder b;
    // The first argument is the size the record states, in 16-bit words. Size and function number
    // alone take three words, so two cannot be a whole record.
    b.Rectangle(1, 1, 5, 5).RawRecord(2, 0x041B, {});
    cases.push_back(
        {"WMF record shorter than its own header", b.Pixels(24, 24), "Corrupt WMF record"});
  }
  {
    WmfBuilder b;
    // The stated 5000 words are 10000 bytes, far more than the file holds after this point.
    b.RawRecord(5000, 0x041B, {1, 0, 1, 0, 5, 0, 5, 0});
    cases.push_back({"WMF record running past the end", b.Pixels(24, 24), "Corrupt WMF record"});
  }
  {
    Bytes f = WmfBuilder().Pixels(24, 24);
    // A placeable header takes 22 bytes, so byte 22 begins the standard header, whose type word
    // may be 1 or 2.
    f[22] = 3;  // the header's type
    cases.push_back({"WMF header of an unknown type", f, "Corrupt WMF header"});
  }
  {
    EmfBuilder b;
    // EMF sizes count bytes, and the type and size fields alone take eight.
    b.RawRecord(43, 4, {});
    cases.push_back(
        {"EMF record shorter than its own header", b.Build(24, 24), "Corrupt EMF record"});
  }
  {
    EmfBuilder b;
    // The size is a multiple of four, so alignment gives no reason to refuse it. Added to the
    // record's offset in signed 32-bit arithmetic it would pass INT32_MAX, so a bounds test
    // written as a sum could be fooled.
    b.RawRecord(43, 0x7FFFFFF0, {1, 2, 3, 4});
    cases.push_back({"EMF record running past the end", b.Build(24, 24), "Corrupt EMF record"});
  }
  cases.push_back(
      {"EMF without handle table", EmfBuilder().Build(24, 24, 0), "Corrupt EMF header"});
  {
    Bytes f = EmfBuilder().Build(24, 24);
    Set32(f, 4, 100000);  // the header record's size
    cases.push_back({"EMF header longer than the file", f, "Corrupt EMF header"});
  }
  for (const Case& c : cases) {
    Played p = Play(c.file);
    EXPECT_EQ(p.ok, 0) << c.name;
    EXPECT_EQ(p.message, c.message) << c.name;
  }
}

TEST(PlayerSafety, StopsWhenAborted) {
  // The flag is set before the play starts. The empty message keeps a cancelled play apart from a
  // corrupt file, which reports a reason.
  int32_t abort = 1;
  WmfBuilder b;
  b.Rectangle(1, 1, 5, 5);
  Played p = Play(b.Pixels(24, 24), 0, 0, &abort);
  EXPECT_EQ(p.ok, 0);
  EXPECT_EQ(p.message, "");
}

// Hostile values inside well-formed records: each file plays, and the red square drawn last
// still shows.
TEST(PlayerSafety, HostileValuesAreSurvived) {
  std::vector<std::pair<std::string, Bytes>> files;
  // The marker selects slots 0 and 1, so a case has to free those slots again and must end with
  // one unit on one pixel, or the square misses (35, 35).
  auto wmf = [&](const std::string& name, WmfBuilder b) {
    b.Brush(kRedRef).Select(0).NullPen().Select(1).Rectangle(30, 30, 40, 40);
    files.push_back({name, b.Pixels(64, 64)});
  };
  // The marker's brush takes handle 1, so cases that create objects use handles 2 and 3. Stock
  // object 8 is the null pen.
  auto emf = [&](const std::string& name, EmfBuilder b) {
    b.Brush(1, kRedRef).Select(1).Stock(8).Rectangle(30, 30, 40, 40);
    files.push_back({name, b.Build(64, 64)});
  };
  {
    WmfBuilder b;
    for (int i = 0; i < 1100; i++) b.Rec(0x001E, {});
    // This moves the origin off the 64 x 64 picture. Unless the restores below bring it back, the
    // marker is lost.
    b.Rec(0x020D, {1000, 1000});
    for (int i = 0; i < 1100; i++) b.Rec(0x0127, {-1});
    // The stack is empty by now. The values ask for one more relative restore, for an absolute
    // level never saved, and for -32768, whose negation does not fit 16 bits.
    b.Rec(0x0127, {-1}).Rec(0x0127, {5}).Rec(0x0127, {-32768});
    wmf("saved states beyond the cap, and restores of states never saved", b);
  }
  {
    WmfBuilder b;
    // With a window of one unit over 64 pixels, a coordinate of 32767 lands near pixel 2,097,000.
    b.Brush(kBlueRef).Select(0).Window(0, 0, 1, 1).Rectangle(-32768, -32768, 32767, 32767);
    // Brush and pen are still selected when they are deleted. Their slots then go to the font and,
    // later, to the marker.
    b.Pen(0, 32767, kBlueRef).Select(1).Ellipse(-32768, -32768, 32767, 32767).Delete(0);
    b.Delete(1)
        .Window(0, 0, 64, 64)
        .Font(32767, "Sans")
        .Select(0)
        .Rec(0x0521, {1}, {'x', 0, 5, 0, 5, 0});
    b.Font(-32768, "", 3600).Select(1).Rec(0x0521, {1}, {'x', 0, 5, 0, 5, 0}).Delete(0).Delete(1);
    wmf("coordinates, pen widths and font heights at the 16-bit limits", b);
  }
  {
    WmfBuilder b;
    // Zero extents and zero scale denominators would each lead to a division by zero if they were
    // taken as given.
    b.Rec(0x020C, {0, 0}).Rec(0x020E, {0, 0}).Rec(0x0410, {0, 0, 0, 0}).Rec(0x0103, {77});
    b.Rec(0x0103, {7}).Rec(0x020C, {1, -1}).Rec(0x020C, {64, 64});
    wmf("zero extents and scales, an unknown mapping mode", b);
  }
  {
    // A DIB that says 30000 x 30000 at 24 bits with a few bytes of rows, in every bitmap
    // record and as a pattern brush.
    Bytes dib = Dib24({{0xFF0000}});
    // A row of 30000 pixels is 90000 bytes, so the whole bitmap would need 2,700,000,000, which is
    // more than a signed 32-bit size can hold.
    Set32(dib, 4, 30000);
    Set32(dib, 8, 30000);
    WmfBuilder b;
    b.Rec(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 60, 60, 0, 0}, dib);
    b.Rec(0x0B41, {0x0020, 0x00CC, 2, 2, 0, 0, 60, 60, 0, 0}, dib);
    b.Rec(0x0D33, {0, 65535, 0, 0, 0, 2, 2, 0, 0}, dib);
    b.Rec(0x0142, {5, 0}, dib).Delete(0);
    Bytes bad_header = Dib24({{0xFF0000}});
    // Added to a position in 32 bits, this header size wraps around and points 16 bytes backwards.
    Set32(bad_header, 0, 0xFFFFFFF0);
    b.Rec(0x0F43, {0x0020, 0x00CC, 1, 2, 2, 0, 0, 60, 60, 0, 0}, bad_header);
    wmf("bitmaps larger than their records", b);
  }
  {
    WmfBuilder b;
    Bytes region;
    // The sixth word claims 65535 scans, and the one scan that follows claims 2000 edges but has
    // none.
    for (int v : {0, 6, 0, 0, 0, 65535, 0, 0, 0, 64, 64, 2000, 0, 10}) Put16(region, uint32_t(v));
    b.Rec(0x06FF, {}, region).Rec(0x012C, {0}).Rec(0x012C, {200}).Delete(0);
    b.Rec(0x0538, {65535}).Rec(0x0325, {65535, 0, 0}).Rec(0x0A32, {0, 0, 60000, 6, 0, 0});
    // The last record starts at palette entry 65000 and names 600 entries; the sum, 65600, no
    // longer fits 16 bits.
    b.Rec(0x0521, {65535}).Rec(0x0037, {0, 65535}).Rec(0x0139, {65535}).Rec(0x0436, {65000, 600});
    wmf("counts larger than their records", b);
  }
  {
    EmfBuilder b;
    // A float can hold 1e30, but not the product of two such scales, 1e60.
    for (double bad : {std::nan(""), 1e30, -1e30})
      b.Xform(35, bad, 0, 0, 1, 0, 0).Xform(36, 1, 0, 0, bad, 0, 0, {2});
    // Mode 4 replaces the transform, here with an all-zero matrix that has no inverse. If it were
    // kept, the marker would shrink to a point.
    b.Xform(36, 0, 0, 0, 0, 0, 0, {4}).Rec(9, {0, 0}).Rec(17, {8}).Rec(9, {0, 5}).Rec(11, {0, 0});
    b.Rec(31, {1, 0, 1, 0}).Rec(17, {1});
    emf("non-finite, huge and singular transforms, zero extents", b);
  }
  {
    EmfBuilder b;
    Bytes raw;
    for (int v : {0, 0, 0, 0, 3, 1000000}) Put32(raw, uint32_t(v));
    for (int v : {10, 10, 20, 20, 30, 30}) Put32(raw, uint32_t(v));
    b.Rec(8, {}, raw);                                    // counts do not add up
    // At eight bytes a point, 0x40000000 points need 2^33 bytes, which is 0 in 32-bit arithmetic.
    b.Rec(3, {0, 0, 0, 0, 0x40000000, 1, 2});             // more points than bytes
    b.Rec(56, {0, 0, 0, 0, 2, 1, 1, 2, 2});               // point kinds missing
    b.Rec(75, {100, 5, 32, 1, 1000000, 0});               // region data too short
    // At 16 bytes a rectangle plus the 32-byte header, the size wraps around to 16 in 32 bits and
    // would seem to fit.
    b.Rec(71, {0, 0, 0, 0, 48, 1, 32, 1, 0xFFFFFFF, 0});  // rectangle count too large
    b.Rec(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0xFFFFFF00, 40, 8, 4, 0, 0x00CC0020, 10, 10});
    // Twice 0x7FFFFFFF characters plus the offset 76 wraps around to 74.
    b.Rec(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0xFFFFFFF0});
    b.Rec(95, {2, 0, 0, 0, 0, 7, 1, 0, 0, 0, 0x7FFFFFFF}).Select(2);
    // The offset 0xFFFFFFF0 plus 40 bytes wraps around to 24, which looks like a place inside the
    // record.
    b.Rec(93, {3, 0, 0xFFFFFFF0, 40, 0, 0}).Select(3);
    emf("counts and offsets outside their records", b);
  }
  {
    EmfBuilder b;
    for (int i = 0; i < 1100; i++) b.Rec(33, {});
    b.Rec(12, {1000, 1000});
    for (int i = 0; i < 1100; i++) b.Rec(34, {-1});
    // The path records on this line end, fill and clip to a path that was never begun.
    b.Rec(34, {-1}).Rec(34, {3}).Rec(60, {}).Rec(62, {0, 0, 0, 0}).Rec(67, {9});
    // A path is begun, stroked while still open, then dropped. Were it left open, the marker would
    // be collected into it and not drawn.
    b.Rec(59, {}).Rec(54, {5, 5}).Rec(64, {0, 0, 0, 0}).Rec(68, {}).Rec(61, {});
    emf("saved states beyond the cap, path records out of order", b);
  }
  for (const auto& [name, file] : files) {
    Played p = Play(file);
    ASSERT_TRUE(p.ok) << name << ": " << p.message;
    EXPECT_EQ(p.at(35, 35), kRed) << name;
  }
}

// States saved past the cap are refused one by one, so the restores that follow still land
// on the states they belong to.
TEST(PlayerSafety, RestoresAfterRefusedSavesMatchTheirSaves) {
  WmfBuilder b;
  // Red is current when the first state is saved, and blue is selected after it. The 1100 saves
  // and restores that follow must cancel out. If refused saves were not counted, the surplus
  // restores would pop this first state too early and the first rectangle would come out red.
  b.Brush(kRedRef).Brush(kBlueRef).NullPen().Select(2).Select(0).Rec(0x001E, {}).Select(1);
  for (int i = 0; i < 1100; i++) b.Rec(0x001E, {});
  for (int i = 0; i < 1100; i++) b.Rec(0x0127, {-1});
  b.Rectangle(0, 0, 10, 10).Rec(0x0127, {-1}).Rectangle(10, 0, 20, 10);
  Played p = Play(b.Pixels(24, 24));
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.at(5, 5), kBlue);
  EXPECT_EQ(p.at(15, 5), kRed);
}

}  // namespace
}  // namespace glanc::test
