/*
 * Checks that RAR and CAB archives are listed, read and extracted correctly through the common
 * ArchiveReader interface. The RAR tests open committed fixtures in pairs, RAR 4 and RAR5, and
 * expect the same results from both apart from the time stamps. The CAB test builds its archives
 * with the gcab tool and compares the reader with gcab's own listing and the source files. A
 * typical test opens an archive, checks the member list, then reads members into memory or
 * extracts them into a temporary folder.
 */
#include "archive/libarchive_reader.h"

#include <gtest/gtest.h>

#include <ctime>

#include "archive/archive_reader.h"
#include "archive/member_extract.h"
#include "archive_test_util.h"

namespace glanc {
namespace {

using namespace test;

// A failed open is seen by callers as a null reader; pass error to learn the reason.
std::unique_ptr<ArchiveReader> OpenFixture(const std::string& name, ArchiveError* error = nullptr) {
  std::unique_ptr<ArchiveReader> reader;
  ArchiveError e = OpenArchive(Fixture(name), &reader);
  if (error) *error = e;
  return reader;
}

// Without an error pointer a failed read fails the test here. With one, the caller expects an
// error and judges it itself.
std::string Contents(ArchiveReader& reader, uint32_t index, ArchiveError* error = nullptr) {
  std::vector<uint8_t> out;
  ArchiveError e = ReadMember(reader, index, &out, nullptr);
  if (error)
    *error = e;
  else
    EXPECT_EQ(e, ArchiveError::None) << index;
  return std::string(out.begin(), out.end());
}

// tm_isdst = -1 lets mktime() work out daylight saving time, so the stamp is right in the time
// zone the test runs in. FileTime counts nanoseconds, hence the factor.
FileTime LocalStamp(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return FileTime(mktime(&t)) * 1000000000;
}

TEST(RarReader, ListsAndReadsStoredRar4AndRar5) {
  // Both stamps stand for the clock reading 2003-03-15 10:20:30: 1047723630 is that moment in UTC,
  // while the RAR 4 one moves with the local zone. The two are equal only where local time is UTC.
  struct Case {
    const char* file;
    FileTime time;  // RAR 4 keeps DOS local time, RAR5 Unix time
  } cases[] = {
      {"rar4_stored.rar", LocalStamp(2003, 3, 15, 10, 20, 30)},
      {"rar5_stored.rar", FileTime(1047723630) * 1000000000},
  };
  for (const Case& c : cases) {
    auto reader = OpenFixture(c.file);
    ASSERT_TRUE(reader) << c.file;
    EXPECT_EQ(reader->format->kind, ArchiveKind::Rar);
    ASSERT_EQ(reader->members.size(), 3u) << c.file;
    EXPECT_EQ(reader->members[0].path, "a.txt");
    EXPECT_EQ(reader->members[0].size, 6u);
    EXPECT_EQ(reader->members[0].time, c.time) << c.file;
    EXPECT_EQ(reader->members[1].path, "sub");
    EXPECT_TRUE(reader->members[1].flags & kMemberFolder) << c.file;
    EXPECT_EQ(reader->members[2].path, "sub/b.txt") << c.file;
    EXPECT_EQ(reader->members[2].index, 2u);
    // Member 2 is read before member 0 on purpose: the reader must also serve a member that lies
    // behind its position.
    EXPECT_EQ(Contents(*reader, 2), "bravo bravo\n") << c.file;
    EXPECT_EQ(Contents(*reader, 0), "alpha\n") << c.file;

    // Members in subfolders land at base / member path, not nested twice.
    TempFolder tmp;
    ASSERT_TRUE(ExtractAll(*reader, tmp.path(), nullptr, nullptr)) << c.file;
    EXPECT_EQ(TreeOf(tmp.path()), (std::vector<std::string>{"a.txt", "sub/", "sub/b.txt"}));
    EXPECT_EQ(ReadFile(tmp / "sub/b.txt"), "bravo bravo\n");
  }
}

TEST(RarReader, WalksForwardInOnePass) {
  for (const char* file : {"rar4_solid.rar", "rar5_solid.rar"}) {
    auto reader = OpenFixture(file);
    ASSERT_TRUE(reader) << file;
    TempFolder tmp;
    ASSERT_TRUE(ExtractAll(*reader, tmp.path(), nullptr, nullptr)) << file;
    // In a solid archive a member can depend on the data of those before it, so starting over for
    // each would unpack the early ones repeatedly. Opening and extracting everything must leave
    // the count at 1.
    EXPECT_EQ(LibarchivePasses(*reader), 1) << file;
    EXPECT_EQ(ReadFile(tmp / "c.txt"), "charlie charlie charlie\n");
    // Going back starts a second pass.
    EXPECT_EQ(Contents(*reader, 0), "alpha\n");
    EXPECT_EQ(LibarchivePasses(*reader), 2) << file;
  }
}

TEST(RarReader, EncryptedMembersAndHeadersFailWithoutAPrompt) {
  int prompts = 0;
  // Answers Ok so that a reader which did ask would carry on; the counter, checked after the loop,
  // shows that it never asked.
  PasswordPrompt prompt = [&](const ArchiveMember&, std::string&) {
    prompts++;
    return PasswordAnswer::Ok;
  };
  for (const char* file : {"rar4_encrypted.rar", "rar5_encrypted.rar"}) {
    auto reader = OpenFixture(file);
    ASSERT_TRUE(reader) << file;
    ASSERT_EQ(reader->members.size(), 2u) << file;
    EXPECT_TRUE(reader->members[1].flags & kMemberEncrypted) << file;
    EXPECT_EQ(Contents(*reader, 0), "alpha\n") << file;
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadMember(*reader, 1, &out, prompt), ArchiveError::EncryptionUnsupported) << file;
    TempFolder tmp;
    // Extraction must give the same error as reading and leave neither a file nor a folder.
    EXPECT_EQ(ExtractMember(*reader, 1, tmp.path(), prompt), ArchiveError::EncryptionUnsupported);
    EXPECT_TRUE(TreeOf(tmp.path()).empty());
  }
  EXPECT_EQ(prompts, 0);
  for (const char* file : {"rar4_header_encrypted.rar", "rar5_header_encrypted.rar"}) {
    // With encrypted headers even the names can't be listed, so the open itself fails, not a later
    // read.
    ArchiveError error;
    EXPECT_FALSE(OpenFixture(file, &error)) << file;
    EXPECT_EQ(error, ArchiveError::EncryptionUnsupported) << file;
  }
}

TEST(RarReader, AMemberContinuedInAnotherVolumeFails) {
  for (const char* file : {"rar4_volume.part1.rar", "rar5_volume.part1.rar"}) {
    auto reader = OpenFixture(file);
    ASSERT_TRUE(reader) << file;
    ASSERT_EQ(reader->members.size(), 2u) << file;
    EXPECT_EQ(Contents(*reader, 0), "alpha\n") << file;
    // Passing error keeps Contents() from failing the test, since this read is meant to fail. The
    // member is still listed, although its data goes on in the next volume.
    ArchiveError error;
    Contents(*reader, 1, &error);
    EXPECT_EQ(error, ArchiveError::MultiVolume) << file;
    TempFolder tmp;
    EXPECT_EQ(ExtractMember(*reader, 1, tmp.path(), nullptr), ArchiveError::MultiVolume);
    EXPECT_TRUE(TreeOf(tmp.path()).empty()) << file;
    // The reader is still good for the member before.
    EXPECT_EQ(Contents(*reader, 0), "alpha\n") << file;
  }
}

TEST(CabReader, AgreesWithGcab) {
  if (!HaveTool("gcab")) GTEST_SKIP() << "gcab is not installed";
  TempFolder tmp;
  fs::create_directories(tmp / "in/sub");
  std::string big;
  // About 209 KB, more than the 32 KB a CAB data block can hold, so this member spans several
  // blocks.
  for (int i = 0; i < 20000; i++) big += "line " + std::to_string(i) + "\n";
  WriteFile(tmp / "in/big.txt", big);
  WriteFile(tmp / "in/sub/small.txt", "small\n");
  WriteFile(tmp / "in/seven.b", "7 bytes");
  std::string d = Quote(tmp.path());
  for (const char* flags : {"-c", "-cz"}) {  // no compression, MSZIP
    // Running inside "in" makes the stored names relative to it. The archive of the round before
    // is removed first.
    ASSERT_EQ(RunCommand("cd " + d + "/in && rm -f ../out.cab && gcab " + flags +
                         " ../out.cab big.txt sub/small.txt seven.b")
                  .status,
              0);
    std::unique_ptr<ArchiveReader> reader;
    ASSERT_EQ(OpenArchive(tmp / "out.cab", &reader), ArchiveError::None) << flags;
    EXPECT_EQ(reader->format->kind, ArchiveKind::Cab);
    const CommandResult listing = RunCommand("gcab -l " + d + "/out.cab");
    ASSERT_EQ(listing.status, 0);
    ASSERT_EQ(reader->members.size(), 3u) << flags;
    for (const ArchiveMember& m : reader->members) {
      // gcab lists with '\' between folders; libarchive hands out '/'.
      std::string stored = m.path;
      std::replace(stored.begin(), stored.end(), '/', '\\');
      EXPECT_NE(listing.out.find(stored), std::string::npos) << flags << " " << m.path;
      // The member path is also the path of the source file below "in", so each member is compared
      // with its original.
      EXPECT_EQ(Contents(*reader, m.index), ReadFile(tmp / ("in/" + m.path))) << flags;
    }
    // A folder for each round, "x-c" and "x-cz", so files left by the first can't hide a failure
    // in the second.
    fs::path out = tmp / (std::string("x") + flags);
    fs::create_directory(out);
    ASSERT_TRUE(ExtractAll(*reader, out.string(), nullptr, nullptr)) << flags;
    EXPECT_EQ(ReadFile((out / "big.txt").string()), big);
    EXPECT_EQ(ReadFile((out / "sub/small.txt").string()), "small\n");
  }
}

}  // namespace
}  // namespace glanc
