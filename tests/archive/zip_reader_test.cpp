/*
 * Builds ZIP archives in memory or with the zip tool, opens them through OpenArchive and checks
 * how their members are listed, read and extracted. Bytes go to a file in a temporary folder, the
 * reader lists the members, and ReadMember or ExtractMember then takes one by index and answers
 * with an ArchiveError. Damage is made by patching single header or data bytes at computed
 * offsets. Passwords come from a scripted prompt whose call count shows when the reader asks; the
 * accepted password and the cancelled state live in the reader, so the order of reads within a
 * password test matters.
 */
#include "archive/zip_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <ctime>

#include "archive/archive_reader.h"
#include "archive/crc32.h"
#include "archive/member_extract.h"
#include "archive_test_util.h"

namespace glanc {
namespace {

using namespace test;

// A failed open gives null, with the reason in error if the caller passed one. Calls with the
// default name write over the same t.zip, so the loops let the last reader go before the next
// call.
std::unique_ptr<ArchiveReader> OpenBytes(TempFolder& tmp, const std::string& bytes,
                                         ArchiveError* error = nullptr,
                                         const std::string& name = "t.zip") {
  WriteFile(tmp / name, bytes);
  std::unique_ptr<ArchiveReader> reader;
  ArchiveError e = OpenArchive(tmp / name, &reader);
  if (error) *error = e;
  return reader;
}

// Repeatable text that still deflates well: the same size and seed give the same bytes. With seed
// 1 the first x is 1103527590, x >> 16 is 16838, and 16838 % 9 = 8 picks the newline. The xor
// flips the lowest bit in every second block of 4096 bytes, so neighbouring blocks use different
// alphabets.
std::string Pattern(size_t size, unsigned seed = 1) {
  std::string s(size, '\0');
  uint32_t x = seed;
  for (size_t i = 0; i < size; i++) {
    x = x * 1103515245 + 12345;
    s[i] = char("abcdefgh\n"[(x >> 16) % 9] ^ ((i / 4096) & 1));
  }
  return s;
}

// A prompt that answers from a list and then cancels; it counts its calls.
struct ScriptedPrompt {
  std::vector<std::string> answers;
  PasswordAnswer when_done = PasswordAnswer::Cancel;
  int calls = 0;
  PasswordPrompt Get() {
    // The callback holds this, so the ScriptedPrompt must outlive it, and copies of the callback
    // share one count. Calls past the list are counted too: with two answers used up, a third
    // request returns when_done and leaves calls at 3.
    return [this](const ArchiveMember&, std::string& password) {
      if (size_t(calls) < answers.size()) {
        password = answers[size_t(calls++)];
        return PasswordAnswer::Ok;
      }
      calls++;
      return when_done;
    };
  }
};

TEST(Crc32, UsesTheStandardTable) {
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  // Unlike Crc32, the single step inverts nothing before or after, so from state 0 the byte 1
  // yields the bare table entry 1.
  EXPECT_EQ(Crc32Step(0, 1), 0x77073096u);
}

TEST(ZipReader, ReadsStoredDeflatedAndStreamedMembers) {
  TempFolder tmp;
  std::string big = Pattern(300000);
  auto reader =
      OpenBytes(tmp, BuildZip({
                         {.name = "stored.txt", .data = "plain bytes\n"},
                         {.name = "deflated.bin", .data = big, .deflate = true},
                         {.name = "streamed.bin", .data = big, .deflate = true, .descriptor = true},
                         {.name = "streamed-stored", .data = "s", .descriptor = true},
                         {.name = "empty", .data = ""},
                         {.name = "dir/", .data = ""},
                     }));
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->members.size(), 6u);
  EXPECT_EQ(reader->members[1].path, "deflated.bin");
  EXPECT_EQ(reader->members[1].size, big.size());
  EXPECT_EQ(reader->members[1].time, DosTimeToFileTime(kTestDosTime));
  EXPECT_TRUE(reader->members[5].flags & kMemberFolder);
  // nullptr stands for the 300000 bytes of big; the folder at index 5 is left out of the loop.
  const char* expected[] = {"plain bytes\n", nullptr, nullptr, "s", ""};
  for (uint32_t i = 0; i < 5; i++) {
    std::vector<uint8_t> out;
    ASSERT_EQ(ReadMember(*reader, i, &out, nullptr), ArchiveError::None) << i;
    std::string got(out.begin(), out.end());
    EXPECT_EQ(got, expected[i] ? expected[i] : big) << i;
  }
  // Out of order and again: every read stands alone.
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadMember(*reader, 2, &out, nullptr), ArchiveError::None);
  EXPECT_EQ(ReadMember(*reader, 0, &out, nullptr), ArchiveError::None);
  EXPECT_EQ(ReadMember(*reader, 6, &out, nullptr), ArchiveError::NoSuchMember);

  uint8_t small[4];
  size_t size = 99;
  // Member 0 holds 12 bytes and the buffer 4. The start value 99 shows that a refusal resets size
  // to 0 instead of leaving it or reporting a partial count.
  EXPECT_EQ(ReadMemberInto(*reader, 0, small, sizeof small, &size, nullptr),
            ArchiveError::TooLarge);
  EXPECT_EQ(size, 0u);
}

TEST(ZipReader, DosTimesAreLocalClockTimes) {
  // File times count nanoseconds, hence the division. Converting back with localtime_r keeps the
  // expected clock time the same in whatever time zone the test runs.
  time_t t = time_t(DosTimeToFileTime(kTestDosTime) / 1000000000);
  struct tm local;
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_year + 1900, 2019);
  EXPECT_EQ(local.tm_mon + 1, 7);
  EXPECT_EQ(local.tm_mday, 4);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_min, 45);
  EXPECT_EQ(local.tm_sec, 30);
  EXPECT_EQ(DosTimeToFileTime(0), 0);                                      // month 0, day 0
  // The date half is valid, (1 << 5 | 1) being month 1 and day 1, so the hour alone causes the
  // refusal: 24 << 11 puts 24 in the hour bits, one past the last hour. 0 is the answer for a time
  // that cannot exist.
  EXPECT_EQ(DosTimeToFileTime(uint32_t(1 << 5 | 1) << 16 | 24 << 11), 0);  // hour 24
}

TEST(ZipReader, FindsTheArchiveBehindAStubAndBeforeAComment) {
  TempFolder tmp;
  std::vector<ZipSpec> members = {{.name = "a.txt", .data = "alpha", .deflate = true},
                                  {.name = "b.txt", .data = "bravo"}};
  std::string stub = "MZ" + Pattern(70000, 7);  // a self-extractor in front
  // The comment lengths pin how far back the end record is sought. The record takes 22 bytes, so a
  // comment of 65513 puts its start 65535 bytes before the end of the file, which is still found;
  // 65514 makes that 65536, one too far. The limit is tighter than the format's own 65535-byte
  // comment.
  struct Case {
    const char* what;
    std::string prefix;
    size_t comment;
    bool opens;
  } cases[] = {
      {"plain", "", 0, true},
      {"stub", stub, 0, true},
      {"longest comment found", "", 65513, true},
      {"stub and comment", stub, 65513, true},
      {"record too far from the end", "", 65514, false},
  };
  for (const Case& c : cases) {
    ArchiveError error;
    auto reader = OpenBytes(tmp, BuildZip(members, c.prefix, std::string(c.comment, 'c')), &error);
    EXPECT_EQ(reader != nullptr, c.opens) << c.what;
    if (!reader) {
      EXPECT_EQ(error, ArchiveError::UnknownArchive) << c.what;
      continue;
    }
    std::vector<uint8_t> out;
    // Finding the end record is not enough: with 70002 stub bytes in front, both members read
    // correctly only if their header offsets are resolved against the right start.
    ASSERT_EQ(ReadMember(*reader, 0, &out, nullptr), ArchiveError::None) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), "alpha") << c.what;
    ASSERT_EQ(ReadMember(*reader, 1, &out, nullptr), ArchiveError::None) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), "bravo") << c.what;
  }
}

TEST(ZipReader, RefusesWhatIsNotAnArchive) {
  TempFolder tmp;
  std::string empty_end = BuildZip({});      // only an end record, at offset 0
  std::string in_data = "xxxx" + empty_end;  // no entries: the first header read fails
  std::string last_bytes = "PK\x05\x06";     // a signature that cannot hold a record
  std::string good = BuildZip({{.name = "a", .data = "1"}});
  std::string two_disks = good;
  // With no comment the end record is the last 22 bytes, and its field at offset 4 is the number
  // of this disk. A 1 there claims a split archive, which must not open.
  two_disks[good.size() - 22 + 4] = 1;
  for (const std::string& bytes : {empty_end, in_data, last_bytes, two_disks, std::string()}) {
    ArchiveError error;
    EXPECT_FALSE(OpenBytes(tmp, bytes, &error));
    EXPECT_NE(error, ArchiveError::None);
  }
}

TEST(ZipReader, ListsLongNamesWholeAndLinksFlagged) {
  TempFolder tmp;
  std::string long_name = std::string(290, 'n') + ".jpg";
  // The upper 16 bits of external carry a Unix mode: 0120777 is a symbolic link, 0010600 a pipe.
  // An entry made from a pipe holds ordinary data, so it must get no flag, while the link must be
  // marked.
  auto reader =
      OpenBytes(tmp, BuildZip({{.name = long_name, .data = "x"},
                               {.name = "link", .data = "/etc/passwd", .external = 0120777u << 16},
                               {.name = "pipe", .data = "from a pipe", .external = 0010600u << 16},
                               {.name = "dos\\dir\\", .data = "", .made_by = 0x0014}}));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->members[0].path, long_name);  // never cut
  EXPECT_TRUE(reader->members[1].flags & kMemberLink);
  EXPECT_EQ(reader->members[2].flags, 0u);
  EXPECT_TRUE(reader->members[3].flags & kMemberFolder);
}

TEST(ZipReader, MethodsAndDamage) {
  TempFolder tmp;
  std::string data = Pattern(50000, 3);
  std::string stored = BuildZip({{.name = "s", .data = data}});
  std::string deflated = BuildZip({{.name = "d", .data = data, .deflate = true}});
  std::string bzip2 = BuildZip({{.name = "b", .data = data, .method = 12}});
  // Byte 30 + name is the first data byte.
  std::string stored_flip = stored, deflated_flip = deflated, local_crc = stored;
  stored_flip[31 + 100] ^= 0x20;
  deflated_flip[31 + 40] ^= 0x55;
  // Offset 14 is the CRC in the local header. The central directory keeps the true value, so the
  // two disagree and the read ends in Corrupt, not in CrcMismatch.
  local_crc[14] ^= 1;
  std::string cut = deflated;
  // Compressed size shrunk in both headers: the stream ends before the member does.
  uint32_t csize = uint32_t(Deflate(data).size());
  // The compressed size sits at offset 18 of the local header and at offset 20 of the central one,
  // which starts 22 + 47 bytes before the end: the end record, then 46 header bytes and a
  // one-letter name. Both get the same halved value, low byte first; changing one alone would test
  // disagreeing headers instead.
  for (size_t at : {size_t(18), deflated.size() - 22 - 47 + 20}) {
    uint32_t v = csize / 2;
    for (int i = 0; i < 4; i++) cut[at + i] = char((v >> (8 * i)) & 0xFF);
  }
  struct Case {
    const char* what;
    const std::string& bytes;
    ArchiveError read;
    // A flipped bit in deflated data may break the stream or decode into wrong bytes that fail the
    // CRC, so either error is accepted.
    std::vector<ArchiveError> alternatives = {};
  } cases[] = {
      {"stored", stored, ArchiveError::None},
      {"deflated", deflated, ArchiveError::None},
      {"bzip2 is listed but not read", bzip2, ArchiveError::UnsupportedMethod},
      {"stored data flipped", stored_flip, ArchiveError::CrcMismatch},
      {"deflated data flipped", deflated_flip, ArchiveError::Corrupt, {ArchiveError::CrcMismatch}},
      {"local header disagrees", local_crc, ArchiveError::Corrupt},
      {"compressed data ends early", cut, ArchiveError::ShortMember},
  };
  for (const Case& c : cases) {
    auto reader = OpenBytes(tmp, c.bytes);
    ASSERT_TRUE(reader) << c.what;
    ASSERT_EQ(reader->members.size(), 1u) << c.what;
    EXPECT_EQ(reader->members[0].size, data.size()) << c.what;
    std::vector<uint8_t> out;
    ArchiveError e = ReadMember(*reader, 0, &out, nullptr);
    bool ok = e == c.read;
    for (ArchiveError alt : c.alternatives) ok = ok || e == alt;
    EXPECT_TRUE(ok) << c.what << ": " << ArchiveErrorText(e);
    if (c.read == ArchiveError::None) {
      EXPECT_EQ(std::string(out.begin(), out.end()), data);
    }

    // Extraction of a failing member leaves nothing, and an older file stays as it was.
    fs::path base = tmp / "out";
    fs::remove_all(base);
    fs::create_directory(base);
    // An older file under the member's name shows that a failed extraction does not replace it;
    // the tree check after it catches any temporary file left beside it.
    WriteFile((base / reader->members[0].path).string(), "old");
    EXPECT_EQ(ExtractMember(*reader, 0, base.string(), nullptr), e) << c.what;
    EXPECT_EQ(TreeOf(base), std::vector<std::string>{reader->members[0].path}) << c.what;
    std::string now = ReadFile((base / reader->members[0].path).string());
    EXPECT_EQ(now, c.read == ArchiveError::None ? data : "old") << c.what;
  }
}

TEST(ZipReader, PasswordsAreAskedUntilTheMemberItselfAccepts) {
  TempFolder tmp;
  std::string data = Pattern(40000, 5);
  auto reader = OpenBytes(
      tmp,
      BuildZip(
          {{.name = "p1", .data = data, .deflate = true, .password = "right"},
           {.name = "p2", .data = "short", .password = "right"},
           {.name = "p3", .data = data, .deflate = true, .descriptor = true, .password = "right"},
           {.name = "p4", .data = data, .descriptor = true, .password = "other"},
           {.name = "plain", .data = "open"}}));
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->members[0].flags & kMemberEncrypted);
  EXPECT_FALSE(reader->members[4].flags & kMemberEncrypted);
  std::vector<uint8_t> out;

  // No prompt: the empty password never passes.
  EXPECT_EQ(ReadMember(*reader, 0, &out, nullptr), ArchiveError::WrongPassword);

  // Wrong, then right: asked twice; the right one is kept for the next members.
  ScriptedPrompt prompt{{"wrong", "right"}};
  // The reader keeps "right" once member 0 accepts it, so the count stays at 2 while members 1 and
  // 2 are read.
  ASSERT_EQ(ReadMember(*reader, 0, &out, prompt.Get()), ArchiveError::None);
  EXPECT_EQ(prompt.calls, 2);
  EXPECT_EQ(std::string(out.begin(), out.end()), data);
  ASSERT_EQ(ReadMember(*reader, 1, &out, prompt.Get()), ArchiveError::None);
  ASSERT_EQ(ReadMember(*reader, 2, &out, prompt.Get()), ArchiveError::None);
  EXPECT_EQ(std::string(out.begin(), out.end()), data);
  EXPECT_EQ(prompt.calls, 2);

  // A member with another password asks again; Dismissed fails only this member.
  ScriptedPrompt dismiss{{}, PasswordAnswer::Dismissed};
  // The kept password does not fit p4, so the prompt comes up. Dismissed is not remembered: each
  // of the two reads asks again.
  EXPECT_EQ(ReadMember(*reader, 3, &out, dismiss.Get()), ArchiveError::Cancelled);
  EXPECT_EQ(ReadMember(*reader, 3, &out, dismiss.Get()), ArchiveError::Cancelled);
  EXPECT_EQ(dismiss.calls, 2);
  EXPECT_FALSE(reader->cancelled);

  // Cancel: no further prompt for this archive; unencrypted members still read.
  ScriptedPrompt cancel{{}, PasswordAnswer::Cancel};
  EXPECT_EQ(ReadMember(*reader, 3, &out, cancel.Get()), ArchiveError::Cancelled);
  EXPECT_TRUE(reader->cancelled);
  EXPECT_EQ(ReadMember(*reader, 3, &out, cancel.Get()), ArchiveError::Cancelled);
  // The second read fails from the reader's cancelled state without a prompt, hence one call for
  // two reads.
  EXPECT_EQ(cancel.calls, 1);
  EXPECT_EQ(ReadMember(*reader, 4, &out, cancel.Get()), ArchiveError::None);
}

TEST(ZipReader, ACrcFailureOfAnEncryptedMemberAsksAgain) {
  TempFolder tmp;
  std::string bytes = BuildZip({{.name = "e", .data = Pattern(3000, 9), .password = "pw"}});
  bytes[30 + 1 + 12 + 500] ^= 1;  // behind the name and the encryption header
  auto reader = OpenBytes(tmp, bytes);
  ASSERT_TRUE(reader);
  // The encryption header's short check lets some wrong passwords through, so a CRC failure cannot
  // tell damage from a wrong password, and the reader asks again. Both answers here are right but
  // the data is damaged: two calls fail on the CRC, the third cancels, and the result is
  // Cancelled, not CrcMismatch.
  ScriptedPrompt prompt{{"pw", "pw"}};
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadMember(*reader, 0, &out, prompt.Get()), ArchiveError::Cancelled);
  EXPECT_EQ(prompt.calls, 3);
}

TEST(ZipReader, ReadsWhatTheZipToolWrites) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
  TempFolder tmp;
  WriteFile(tmp / "in.txt", Pattern(20000, 11));
  std::string stdin_data = Pattern(5000, 12);
  WriteFile(tmp / "stdin.txt", stdin_data);
  std::string d = Quote(tmp.path());
  struct Case {
    const char* what;
    std::string command;
    std::string password;
    std::string member;
    std::string data;
  } cases[] = {
      // Piped output cannot seek back: data descriptors (flag bit 3) and ZIP64 markers.
      {"streamed", "zip -q - - < stdin.txt | cat > out.zip", "", "-", stdin_data},
      {"streamed, encrypted", "zip -q -P sekrit - - < stdin.txt | cat > out.zip", "sekrit", "-",
       stdin_data},
      {"from stdin to a file", "zip -q - - < stdin.txt > out.zip", "", "-", stdin_data},
      {"encrypted", "zip -q -P sekrit out.zip in.txt", "sekrit", "in.txt",
       ReadFile(tmp / "in.txt")},
      {"ZIP64 fields throughout", "zip -q -fz out.zip in.txt", "", "in.txt",
       ReadFile(tmp / "in.txt")},
      {"self-extractor", "zip -q x.zip in.txt && (head -c 4096 /dev/urandom; cat x.zip) > out.zip",
       "", "in.txt", ReadFile(tmp / "in.txt")},
      {"self-extractor, offsets adjusted",
       "zip -q x.zip in.txt && (head -c 4096 /dev/urandom; cat x.zip) > out.zip && zip -qA out.zip",
       "", "in.txt", ReadFile(tmp / "in.txt")},
  };
  for (const Case& c : cases) {
    // zip adds to an archive that already exists, so a leftover out.zip or x.zip would bring
    // members of an earlier case into this one.
    fs::remove(tmp / "out.zip");
    fs::remove(tmp / "x.zip");
    ASSERT_EQ(RunCommand("cd " + d + " && " + c.command).status, 0) << c.what;
    std::unique_ptr<ArchiveReader> reader;
    ASSERT_EQ(OpenArchive(tmp / "out.zip", &reader), ArchiveError::None) << c.what;
    ASSERT_EQ(reader->members.size(), 1u) << c.what;
    EXPECT_EQ(reader->members[0].path, c.member) << c.what;
    // The wrong first answer makes encrypted cases take exactly two calls; the others must not ask
    // at all.
    ScriptedPrompt prompt{{"not it", c.password}};
    std::vector<uint8_t> out;
    ASSERT_EQ(ReadMember(*reader, 0, &out, prompt.Get()), ArchiveError::None) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.data) << c.what;
    EXPECT_EQ(prompt.calls, c.password.empty() ? 0 : 2) << c.what;
  }
}

TEST(ZipReader, ExtractionWritesFoldersFilesAndTimes) {
  TempFolder tmp;
  auto reader =
      OpenBytes(tmp, BuildZip({{.name = "top/", .data = ""},
                               {.name = "top/sub/deep.txt", .data = "deep"},
                               {.name = "win\\style\\name.txt", .data = "win"},
                               {.name = "link", .data = "/", .external = 0120777u << 16}}));
  ASSERT_TRUE(reader);
  fs::path base = tmp / "out";
  fs::create_directory(base);
  std::vector<std::pair<std::string, ArchiveError>> results;
  // One failing member, the link, makes the whole result false, yet the others are still written.
  // The callback hears of each member in archive order, so the link is results[3]. top/sub/ and
  // win/style/ have no entries of their own and are made on the way.
  EXPECT_FALSE(
      ExtractAll(*reader, base.string(), nullptr,
                 [&](const ArchiveMember& m, ArchiveError e) { results.emplace_back(m.path, e); }));
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[3].second, ArchiveError::NotRegularFile);
  EXPECT_EQ(TreeOf(base), (std::vector<std::string>{"top/", "top/sub/", "top/sub/deep.txt", "win/",
                                                    "win/style/", "win/style/name.txt"}));
  struct stat st;
  ASSERT_EQ(stat((base / "top/sub/deep.txt").c_str(), &st), 0);
  EXPECT_EQ(FileTime(st.st_mtime) * 1000000000, DosTimeToFileTime(kTestDosTime));
}

TEST(ZipReader, AMemberReadIntoMemoryGrowsWithItsDataNotWithItsClaim) {
  struct Case {
    uint32_t claimed;
    ArchiveError error;
  };
  const Case cases[] = {
      {0x7FFFFFF0u, ArchiveError::ShortMember},  // within the cap: read, and found short
      {0xFFFFFFF0u, ArchiveError::TooLarge},     // past the cap: refused before reading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    TempFolder tmp;
    auto reader = OpenBytes(
        tmp,
        WithClaimedSize(BuildZip({{.name = "x.bin", .data = "tiny", .deflate = true}}), c.claimed));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->members.size(), 1u);
    EXPECT_EQ(reader->members[0].size, c.claimed);
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadMember(*reader, reader->members[0].index, &out, nullptr), c.error);
    EXPECT_TRUE(out.empty());
    // An empty vector can still hold a large buffer, so the capacity is checked too. Reserving the
    // first case's claim up front would take almost 2 GiB, far above this bound of 1 MiB.
    EXPECT_LT(out.capacity(), size_t(1) << 20);
  }
}

}  // namespace
}  // namespace glanc
