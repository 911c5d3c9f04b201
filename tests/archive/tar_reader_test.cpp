/*
 * Checks tar reading on number fields alone, then on whole archives built in memory, written to a
 * temporary file and opened through OpenArchive. The listed paths, sizes and times are compared
 * with what went in, and Contents reads members back to show that their data was located
 * correctly. Damaged archives must keep the members before the damage readable. The last test
 * packs one folder with the installed tar programs and compares the result with the files on disk.
 */
#include "archive/tar_reader.h"

#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive_test_util.h"

namespace glanc {
namespace {

using namespace test;

// Each call replaces t.tar, so one TempFolder serves a whole loop of cases. The result is null
// when opening fails, and the reason then reaches the caller only through error.
std::unique_ptr<ArchiveReader> OpenTar(TempFolder& tmp, const std::string& bytes,
                                       ArchiveError* error = nullptr) {
  WriteFile(tmp / "t.tar", bytes);
  std::unique_ptr<ArchiveReader> reader;
  ArchiveError e = OpenArchive(tmp / "t.tar", &reader);
  if (error) *error = e;
  return reader;
}

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
// failed read the test goes on with whatever bytes arrived.
std::string Contents(ArchiveReader& reader, uint32_t index) {
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadMember(reader, index, &out, nullptr), ArchiveError::None);
  return std::string(out.begin(), out.end());
}

TEST(TarNumber, ParsesOctalFieldsAsWritersWriteThem) {
  struct Case {
    // Built with an explicit length, since a plain literal would end at its first NUL. In base-256
    // the high bit of the first byte marks a binary number: final bytes 1 and 0 give 1 * 256 + 0 =
    // 256, while all ones is negative and yields no value.
    std::string field;
    std::optional<uint64_t> value;
  } cases[] = {
      {std::string("0000644\0", 8), 0644},
      {std::string("0012345\0 ", 8), 012345},  // checksum: digits, NUL, space
      {std::string("  1234 \0", 8), 01234},
      {"        ", 0},
      {std::string(8, '\0'), std::nullopt},
      {std::string("12 34\0\0\0", 8), std::nullopt},  // a space between digits
      {std::string("0000089\0", 8), std::nullopt},
      {std::string("00\00012\0\0", 8), std::nullopt},
      {std::string("\x80\0\0\0\0\0\0\0\0\0\1\0", 12), 256},  // base-256
      {std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 12), std::nullopt},
      {std::string("77777777777\0", 12), 077777777777},
  };
  for (const Case& c : cases) {
    auto got = ParseTarNumber(reinterpret_cast<const uint8_t*>(c.field.data()), c.field.size());
    EXPECT_EQ(got, c.value) << c.field;
  }
}

TEST(TarReader, ListsRegularFilesOnlyWithIndexesOfTheirOwn) {
  TempFolder tmp;
  std::string hundred(100, 'h');
  // Type flags: '5' folder, '2' symbolic link, '1' hard link, '6' fifo, '7' contiguous file, which
  // is listed like a regular one. A NUL flag is the old regular type, but the trailing slash makes
  // that entry a folder.
  std::string bytes = TarMember("folder/", "", '5') + TarMember("folder/pic.jpg", "jpegdata") +
                      TarMember("link", "", '2', "/etc/passwd") +
                      TarMember("hard", "", '1', "folder/pic.jpg") + TarMember("fifo", "", '6') +
                      TarMember("seven", "7 bytes") + TarMember("contig", "c", '7') +
                      TarMember(hundred, "no NUL in the name field") +
                      TarMember("old-style-dir/", "", '\0') + TarEnd();
  auto reader = OpenTar(tmp, bytes);
  ASSERT_TRUE(reader);
  std::vector<std::string> paths;
  for (const ArchiveMember& m : reader->members) paths.push_back(m.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"folder/pic.jpg", "seven", "contig", hundred}));
  EXPECT_EQ(reader->members[0].index, 0u);
  EXPECT_EQ(reader->members[0].time, FileTime(1500000000) * 1000000000);
  EXPECT_EQ(Contents(*reader, 0), "jpegdata");
  EXPECT_EQ(Contents(*reader, 1), "7 bytes");
  // Index 3 is the eighth header in the file, since skipped entries take no number. The name fills
  // all 100 bytes, so reading it must stop at the field's width.
  EXPECT_EQ(Contents(*reader, 3), "no NUL in the name field");
}

TEST(TarReader, LongNamesComeFromGnuPaxAndPrefixFields) {
  TempFolder tmp;
  std::string long1 = std::string(150, 'a') + "/gnu.jpg";
  std::string long2 = std::string(300, 'b') + "/pax.jpg";
  std::string pax =
      PaxRecord("path", long2) + PaxRecord("mtime", "1234567890.5") + PaxRecord("size", "9");
  // The L entry holds the full name of 158 characters and a NUL; the header after it has only the
  // first 100. The pax.jpg header claims 0 bytes: if the pax size of 9 were ignored, its data
  // block would be taken for the next header.
  std::string bytes = TarMember("././@LongLink", long1 + '\0', 'L') +
                      TarMember(long1.substr(0, 100), "gnu") + TarMember("PaxHeader/x", pax, 'x') +
                      TarHeader("pax.jpg", 0) + TarPad("pax data!") +  // size from the pax header
                      TarMember("plain.jpg", "after") +
                      TarHeader("name.jpg", 3, '0', "", 1500000000, "the/prefix") + TarPad("pfx") +
                      TarEnd();
  auto reader = OpenTar(tmp, bytes);
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->members.size(), 4u);
  EXPECT_EQ(reader->members[0].path, long1);
  EXPECT_EQ(Contents(*reader, 0), "gnu");
  EXPECT_EQ(reader->members[1].path, long2);
  EXPECT_EQ(reader->members[1].size, 9u);
  EXPECT_EQ(reader->members[1].time, FileTime(1234567890) * 1000000000);
  EXPECT_EQ(Contents(*reader, 1), "pax data!");
  EXPECT_EQ(reader->members[2].path, "plain.jpg");  // the pax values applied once
  EXPECT_EQ(Contents(*reader, 2), "after");
  EXPECT_EQ(reader->members[3].path, "the/prefix/name.jpg");
}

TEST(TarReader, DamageEndsTheListingWithWhatCameBefore) {
  TempFolder tmp;
  // Each member is a 512-byte header plus data padded to 512, so the headers start at 0 and 1024,
  // and an appended third one at 2048.
  std::string good = TarMember("a.jpg", "alpha") + TarMember("b.jpg", "bravo");
  std::string bad_sum = good + TarMember("c.jpg", "charlie");
  bad_sum[2048 + 10] ^= 1;  // the third header's name, checksum no longer matching
  std::string too_big = good + TarHeader("huge.jpg", uint64_t(1) << 40) + "some data";
  std::string cut = good.substr(0, 512 + 3);          // the first member's data cut short
  std::string cut_second = good.substr(0, 1536 + 2);  // the second member's data cut short
  struct Case {
    const char* what;
    std::string bytes;
    // Counts the cut member too: its header is whole, so it is listed and only reading it fails.
    size_t listed;
    int cut_member;  // the last member, whose header is whole and whose data the file cuts
    ArchiveError cut_error = ArchiveError::ShortMember;  // reading it into memory
  } cases[] = {
      {"checksum", bad_sum, 2, -1},
      {"size beyond the file", too_big, 3, 2, ArchiveError::TooLarge},
      {"no end blocks", good, 2, -1},
      {"data cut", cut, 1, 0},
      {"second member's data cut", cut_second, 2, 1},
      {"only end blocks", TarEnd(), 0, -1},
  };
  for (const Case& c : cases) {
    ArchiveError error;
    auto reader = OpenTar(tmp, c.bytes, &error);
    // An archive that yields no members is refused at opening, so there is no reader to inspect.
    if (c.listed == 0) {
      EXPECT_FALSE(reader) << c.what;
      EXPECT_EQ(error, ArchiveError::UnknownArchive) << c.what;
      continue;
    }
    ASSERT_TRUE(reader) << c.what;
    EXPECT_EQ(reader->members.size(), c.listed) << c.what;
    for (size_t i = 0; i < reader->members.size(); i++) {
      std::vector<uint8_t> out;
      ArchiveError read = ReadMember(*reader, reader->members[i].index, &out, nullptr);
      EXPECT_EQ(read, int(i) == c.cut_member ? c.cut_error : ArchiveError::None)
          << c.what << ", member " << i;
    }
    if (c.listed > 1 && c.cut_member != 1) {
      EXPECT_EQ(Contents(*reader, 1), "bravo") << c.what;
    }
  }
}

TEST(TarReader, AgreesWithTheTarTools) {
  if (!HaveTool("tar") || !HaveTool("bsdtar")) GTEST_SKIP() << "tar or bsdtar is missing";
  TempFolder tmp;
  fs::create_directories(tmp / "in/deep/er");
  // 105 characters. In ustar this fits only when split at a slash, for example into the prefix
  // "in/deep/er" and a name of 94.
  std::string long_name =
      "in/deep/er/" + std::string(90, 'x') + ".bin";  // over 100: prefix, L or pax
  WriteFile(tmp / long_name, std::string(70000, 'q'));
  WriteFile(tmp / "in/small.txt", "small\n");
  WriteFile(tmp / "in/deep/empty", "");
  std::string d = Quote(tmp.path());
  for (const char* command :
       {"tar --format=gnu -cf out.tar in", "tar --format=pax -cf out.tar in",
        "tar --format=ustar -cf out.tar in", "bsdtar --format=pax -cf out.tar in",
        "bsdtar --format=ustar -cf out.tar in"}) {
    ASSERT_EQ(RunCommand("cd " + d + " && rm -f out.tar && " + command).status, 0) << command;
    std::unique_ptr<ArchiveReader> reader;
    ASSERT_EQ(OpenArchive(tmp / "out.tar", &reader), ArchiveError::None) << command;
    std::vector<std::string> ours;
    for (const ArchiveMember& m : reader->members) {
      ours.push_back(m.path + " " + std::to_string(m.size));
      EXPECT_EQ(Contents(*reader, m.index), ReadFile(tmp / m.path)) << command << " " << m.path;
    }
    // The tools store entries in whatever order the folder yields them, so the listing is sorted
    // before comparing.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours,
              (std::vector<std::string>{"in/deep/empty 0", long_name + " 70000", "in/small.txt 6"}))
        << command;
  }
}

}  // namespace
}  // namespace glanc
