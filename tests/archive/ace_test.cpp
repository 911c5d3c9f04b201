// ACE archives through the system's unace: listing and reading against unace's own
// extraction of the same fixtures, hostile paths, damage, ACE 2.0 members, a missing
// unace, and the parsers of unace's output on text no archive produced.
#include "archive/ace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>
#include <thread>

#include "archive/ace_output.h"
#include "archive/archive_reader.h"
#include "archive/member_extract.h"
#include "archive/workspace.h"
#include "archive_test_util.h"
#include "platform/child_process.h"

namespace glanc {
namespace {

using namespace test;

std::string AceFixture(const std::string& name) {
  return Fixture("ace/" + name);
}

// Builds the time unace's listing stands for: a local wall-clock minute with no seconds, since the
// listing shows none. struct tm counts years from 1900 and months from 0, so March 2003 goes in as
// 103 and 2. The -1 lets mktime work out whether daylight saving applied on that day.
FileTime LocalMinute(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  // mktime gives whole seconds. The cast comes before the multiplication so that the product in
  // nanoseconds is computed at FileTime's width.
  return FileTime(mktime(&t)) * 1000000000;
}

// PATH replaced for the life of the object.
struct PathOverride {
  std::string saved;
  explicit PathOverride(const std::string& path) {
    // getenv gives null when PATH is unset, and a std::string must not be assigned a null pointer.
    // The value is copied at once because the setenv below may invalidate the returned pointer.
    const char* old = std::getenv("PATH");
    saved = old ? old : "";
    setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() { setenv("PATH", saved.c_str(), 1); }
};

// The tree unace itself writes for the archive, in a fresh folder.
void UnaceExtract(const std::string& archive, const std::string& into) {
  // The cd puts the output in the given folder, since unace writes to its working directory. The x
  // command keeps member folders and -y answers its questions, so the run cannot stall. The result
  // is not passed on: a failed run shows as differing trees or contents in the caller.
  RunTool("cd " + Quote(into) + " && unace x -y " + Quote(archive) + " >/dev/null");
}

// The error goes out through the pointer and the reader is the return value, so a test has to
// check the error before it uses the reader. For an archive that cannot be listed the reader is
// null.
std::unique_ptr<ArchiveReader> OpenAce(const std::string& name, ArchiveError* error) {
  std::unique_ptr<ArchiveReader> reader;
  *error = OpenArchive(AceFixture(name), &reader);
  return reader;
}

class AceArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AceLibraryAvailable()) GTEST_SKIP() << "unace is not installed";
  }
};

TEST_F(AceArchive, ListsMembersAsUnaceDoes) {
  ArchiveError error;
  auto reader = OpenAce("members.ace", &error);
  ASSERT_EQ(error, ArchiveError::None) << ArchiveErrorMessage(error);
  // The rows stand in archive order, because the loop also checks that index i belongs to row i.
  // Folder paths carry no trailing slash here, and "sub/deep" has no entry of its own although a
  // member lies in it.
  struct Want {
    const char* path;
    uint64_t size;
    bool folder;
  } want[] = {
      {"top.bmp", 78, false},           {"sub", 0, true},        {"sub/mid.bmp", 90, false},
      {"sub/deep/low.bmp", 118, false}, {"seven.jpg", 7, false}, {"notes.txt", 14, false},
  };
  ASSERT_EQ(reader->members.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) {
    const ArchiveMember& m = reader->members[i];
    EXPECT_EQ(m.index, i);
    EXPECT_EQ(m.path, want[i].path);
    EXPECT_EQ(m.size, want[i].size) << m.path;
    EXPECT_EQ(bool(m.flags & kMemberFolder), want[i].folder) << m.path;
    // unace lists the minute; the second (30) is not shown.
    EXPECT_EQ(m.time, LocalMinute(2003, 3, 15, 10, 20)) << m.path;
  }
  // Its short listing ("l") names each member by its last part, with the same size.
  CommandResult peer = RunCommand("unace l " + Quote(AceFixture("members.ace")));
  std::vector<std::string> theirs, ours;
  std::istringstream lines(peer.out);
  for (std::string line; std::getline(lines, line);) {
    // A member row holds exactly five bars, which drops the banner, blank lines and totals. The
    // column heading has five as well and is dropped by its first word.
    if (std::count(line.begin(), line.end(), '|') != 5 || line.starts_with("Date")) continue;
    // In a row such as "15.03.03|10:20|         11|       11| 100%| top.bmp" the first two bars
    // are at offsets 8 and 14. A search from 15 therefore finds the bar after the packed size, and
    // the next bar ends the size column.
    size_t size = line.find('|', 15), ratio = line.find('|', size + 1);
    // stoull skips the padding before the number. The 2 added to the last bar passes over the bar
    // and the one-character marker before the name, giving "11 top.bmp" for the row above.
    theirs.push_back(std::to_string(std::stoull(line.substr(size + 1, ratio - size - 1))) + " " +
                     line.substr(line.rfind('|') + 2));
  }
  // For a name without a slash rfind gives npos, and npos + 1 wraps to 0, so "top.bmp" stays
  // whole. "sub/deep/low.bmp" becomes "low.bmp", the form the short listing uses.
  for (const ArchiveMember& m : reader->members)
    ours.push_back(std::to_string(m.size) + " " + m.path.substr(m.path.rfind('/') + 1));
  EXPECT_EQ(ours, theirs);
}

TEST_F(AceArchive, MembersReadAndExtractByteIdenticallyToUnace) {
  for (const char* name : {"members.ace", "comic.ace"}) {
    TempFolder peer, ours;
    UnaceExtract(AceFixture(name), peer.path());
    ArchiveError error;
    auto reader = OpenAce(name, &error);
    ASSERT_EQ(error, ArchiveError::None) << name;
    // Members are read one at a time first and ExtractAll then runs on the same reader, so the
    // test also covers a full extraction after single reads.
    for (const ArchiveMember& m : reader->members) {
      if (m.flags & kMemberFolder) continue;
      std::vector<uint8_t> bytes;
      ASSERT_EQ(ReadMember(*reader, m.index, &bytes, nullptr), ArchiveError::None) << m.path;
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ReadFile(peer / m.path)) << m.path;
    }
    EXPECT_TRUE(ExtractAll(*reader, ours.path(), nullptr, nullptr)) << name;
    EXPECT_EQ(TreeOf(ours.path()), TreeOf(peer.path())) << name;
    // The trees were compared just above, folders included. What is left is to compare contents,
    // and entries ending in a slash are folders with none.
    for (const std::string& path : TreeOf(peer.path())) {
      if (path.ends_with("/")) continue;
      EXPECT_EQ(ReadFile(ours / path), ReadFile(peer / path)) << path;
    }
  }
}

TEST_F(AceArchive, HostilePathsAreNeverWritten) {
  TempFolder outer, peer;
  // The target is one level below the temporary folder, so a member that climbs out through "../"
  // would land in outer, where the checks below can see it.
  fs::create_directories(outer / "dest");
  // The e command extracts without member folders. It supplies the expected bytes of last.bmp,
  // which a run with folders never reaches in this archive.
  RunTool("cd " + Quote(peer.path()) + " && unace e -y " + Quote(AceFixture("hostile.ace")) +
          " >/dev/null");
  ArchiveError error;
  auto reader = OpenAce("hostile.ace", &error);
  ASSERT_EQ(error, ArchiveError::None);
  std::map<std::string, ArchiveError> results;
  // The return value is left unread because some members are bound to fail. The callback records
  // what became of each reported member under its path.
  ExtractAll(*reader, outer / "dest", nullptr,
             [&](const ArchiveMember& m, ArchiveError e) { results[m.path] = e; });
  EXPECT_EQ(results["first.bmp"], ArchiveError::None);
  EXPECT_EQ(results["../evil.bmp"], ArchiveError::UnsafePath);
  EXPECT_EQ(results["C:/evil.bmp"], ArchiveError::UnsafePath);
  // unace strips the leading separator of "\abs\evil.bmp" and stops its run at the ".."
  // member; a member after that comes from its run without folders only when no other member
  // has its name.
  EXPECT_EQ(results["abs/evil.bmp"], ArchiveError::ToolFailed);
  // "abs/evil.bmp" shares its last part with the two refused members, so a run without folders
  // cannot tell them apart. last.bmp has its name to itself and can be recovered.
  EXPECT_EQ(results["last.bmp"], ArchiveError::None);
  EXPECT_EQ(ReadFile(outer / "dest/last.bmp"), ReadFile(peer / "last.bmp"));
  EXPECT_TRUE(fs::exists(outer / "dest/first.bmp"));
  EXPECT_FALSE(fs::exists(outer / "evil.bmp"));
  EXPECT_FALSE(fs::exists("/abs/evil.bmp"));
  // The walk covers dest too, so it also catches a refused path written inside the target, for
  // example below a folder named "C:".
  for (const std::string& path : TreeOf(outer.path()))
    EXPECT_EQ(path.find("evil.bmp"), std::string::npos) << path;
}

TEST_F(AceArchive, DamageFailsWithUnacesText) {
  ArchiveError error;
  // A header whose CRC does not match: unace stops listing with its message.
  auto broken = OpenAce("bad_crc.ace", &error);
  EXPECT_FALSE(broken);
  EXPECT_EQ(error, ArchiveError::ToolFailed);
  EXPECT_NE(ArchiveErrorMessage(error).find("Error: archive is broken"), std::string::npos)
      << ArchiveErrorMessage(error);

  // Cut inside a member's data: the headers before still list; the cut member fails.
  auto cut = OpenAce("truncated.ace", &error);
  ASSERT_EQ(error, ArchiveError::None);
  ASSERT_EQ(cut->members.size(), 4u);
  std::vector<uint8_t> bytes;
  // Damage in the last member must not spoil the one before it: member 2 reads whole although the
  // file ends inside member 3.
  EXPECT_EQ(ReadMember(*cut, 2, &bytes, nullptr), ArchiveError::None);
  error = ReadMember(*cut, 3, &bytes, nullptr);
  EXPECT_EQ(error, ArchiveError::ToolFailed);
  // The message holds more than the error code can: unace's own text and its exit status, both
  // checked below. It is fetched straight after the read it describes.
  std::string text = ArchiveErrorMessage(error);
  EXPECT_NE(text.find("CRC-check error"), std::string::npos) << text;
  EXPECT_NE(text.find("exited with status 9"), std::string::npos) << text;
}

TEST_F(AceArchive, Ace20MembersFailWhileTheArchiveLists) {
  ArchiveError error;
  auto reader = OpenAce("ace20.ace", &error);
  ASSERT_EQ(error, ArchiveError::None);
  ASSERT_EQ(reader->members.size(), 2u);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadMember(*reader, 0, &bytes, nullptr), ArchiveError::None);
  // Unsupported compression has an error of its own, apart from the ToolFailed that damage gives,
  // so the user is told that the archive itself need not be broken.
  EXPECT_EQ(ReadMember(*reader, 1, &bytes, nullptr), ArchiveError::AceV2Compression);
  EXPECT_STREQ(ArchiveErrorText(ArchiveError::AceV2Compression),
               "ACE 2.0 compression is not supported by the installed unace");
}

TEST_F(AceArchive, PrivateFolderGoesWithTheReader) {
  ArchiveError error;
  auto reader = OpenAce("comic.ace", &error);
  ASSERT_EQ(error, ArchiveError::None);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(ReadMember(*reader, 0, &bytes, nullptr), ArchiveError::None);
  std::string instance;
  ASSERT_TRUE(EnsureTempFolder(TheWorkspace(), instance));
  // Counts entries named "ace-" and something directly below the workspace's temporary folder. The
  // expected 1 holds only while no other ACE reader in this workspace is alive.
  auto count = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(instance))
      if (e.path().filename().string().starts_with("ace-")) n++;
    return n;
  };
  EXPECT_EQ(count(), 1);
  reader.reset();
  EXPECT_EQ(count(), 0);
}

TEST_F(AceArchive, GlancListExtractAndScanHandleAce) {
  CommandResult list = RunGlanc("list --read " + Quote(AceFixture("members.ace")));
  EXPECT_EQ(list.status, 0);
  // A row is index, tab, size, tab, path. The command adds the slash to "sub/"; the reader's own
  // path for that member has none.
  EXPECT_EQ(list.out,
            "0\t78\ttop.bmp\n1\t0\tsub/\n2\t90\tsub/mid.bmp\n3\t118\tsub/deep/low.bmp\n"
            "4\t7\tseven.jpg\n5\t14\tnotes.txt\n");

  TempFolder ours, peer;
  UnaceExtract(AceFixture("members.ace"), peer.path());
  CommandResult extract =
      RunGlanc("extract " + Quote(AceFixture("members.ace")) + " " + Quote(ours / "out"));
  EXPECT_EQ(extract.status, 0) << extract.out;
  EXPECT_EQ(TreeOf(ours / "out"), TreeOf(peer.path()));

  CommandResult scan = RunGlanc("scan --archive-tree off " + Quote(AceFixture("members.ace")));
  EXPECT_EQ(scan.status, 0);
  // The scan has no row for seven.jpg, notes.txt or the folder, though list shows all three. The
  // expected text also fixes the order of the rows as that of the archive.
  EXPECT_EQ(scan.out, "P\ttop.bmp\nP\tsub/mid.bmp\nP\tsub/deep/low.bmp\n");

  CommandResult broken = RunGlanc("list " + Quote(AceFixture("bad_crc.ace")));
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("Error: archive is broken"), std::string::npos) << broken.out;
}

TEST(AceMissing, WithoutUnaceOnPathTheLibraryMessageStands) {
  TempFolder empty;
  // Declared after the empty folder, so it is destroyed first and PATH is restored before the
  // folder object goes.
  PathOverride path(empty.path());
  // Earlier tests may have found unace in this same process, so the answer has to follow the
  // present PATH and cannot be remembered from a first lookup.
  EXPECT_FALSE(AceLibraryAvailable());
  int fd = ::open(AceFixture("comic.ace").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(DetectArchiveKind(fd), ArchiveKind::AceNoLibrary);
  ::close(fd);
  std::unique_ptr<ArchiveReader> reader;
  ArchiveError error = OpenArchive(AceFixture("comic.ace"), &reader);
  EXPECT_EQ(error, ArchiveError::AceUnavailable);
  EXPECT_EQ(ArchiveErrorMessage(error), "Cannot open file.\r\nUnAceV2.dll is not available.");
}

// A stand-in unace on PATH that lists one member and, asked to extract, plants a link in
// its place: the reader reads nothing through it.
TEST(AceFakeTool, ALinkInUnacesOutputIsNotFollowed) {
  TempFolder bin;
  WriteFile(
      bin / "unace",
      "#!/bin/sh\n"
      "case \"$1\" in\n"
      "v) printf 'Date    |Time |Packed     |Size     |Ratio|File\\n"
      "15.03.03|10:20|         11|       11| 100%%| top.bmp\\n';;\n"
      "x) ln -s /etc/hostname top.bmp; printf '\\ntop.bmp\\n Extracting          CRC OK\\n';;\n"
      "esac\n");
  fs::permissions(bin / "unace", fs::perms::owner_all);
  PathOverride path(bin.path() + ":/usr/bin:/bin");
  std::unique_ptr<ArchiveReader> reader;
  ASSERT_EQ(OpenArchive(AceFixture("comic.ace"), &reader), ArchiveError::None);
  ASSERT_EQ(reader->members.size(), 1u);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadMember(*reader, 0, &bytes, nullptr), ArchiveError::ToolFailed);
  EXPECT_TRUE(bytes.empty());
}

// A stand-in unace whose extraction never ends: the caller's stop flag kills it, the member
// fails as cancelled and its private folder goes.
TEST(AceFakeTool, AStoppedExtractionKillsUnace) {
  TempFolder bin;
  // exec replaces the shell with sleep, so the process that gets killed is the sleeping one.
  // Without it the shell could die and leave sleep running.
  WriteFile(bin / "unace",
            "#!/bin/sh\n"
            "case \"$1\" in\n"
            "v) printf 'Date    |Time |Packed     |Size     |Ratio|File\\n"
            "15.03.03|10:20|         11|       11| 100%%| top.bmp\\n';;\n"
            "x) exec sleep 600;;\n"
            "esac\n");
  fs::permissions(bin / "unace", fs::perms::owner_all);
  PathOverride path(bin.path() + ":/usr/bin:/bin");
  std::unique_ptr<ArchiveReader> reader;
  ASSERT_EQ(OpenArchive(AceFixture("comic.ace"), &reader), ArchiveError::None);
  std::atomic<bool> stop{false};
  // ReadMember blocks this thread until the child ends, so the flag has to be set from another
  // one. The delay is 100,000 microseconds, a tenth of a second, against a sleep of ten minutes.
  std::thread stopper([&] {
    usleep(100000);
    stop = true;
  });
  std::vector<uint8_t> bytes;
  {
    // ReadMember is not handed the flag; it takes effect through this scope, which therefore has
    // to stay alive for the whole read.
    ChildCancelScope scope(&stop);
    EXPECT_EQ(ReadMember(*reader, 0, &bytes, nullptr), ArchiveError::Cancelled);
  }
  stopper.join();
  std::string instance;
  ASSERT_TRUE(EnsureTempFolder(TheWorkspace(), instance));
  // The reader is still alive here, so the folder must have gone with the cancelled extraction and
  // not with the reader's destruction.
  for (const auto& e : fs::directory_iterator(instance))
    EXPECT_FALSE(e.path().filename().string().starts_with("ace-")) << e.path();
}

TEST(AceListingParser, ReadsMemberLinesAndKeepsMessages) {
  // headed tells whether the column heading was seen. In the second case a name keeps its own bar
  // and loses its marker, so "*b|c.bmp" gives "b|c.bmp"; one size needs more than 32 bits, and the
  // totals row is neither member nor message. The broken rows lack columns, a numeric day, a
  // positive size or a name.
  struct Case {
    const char* what;
    std::string text;
    bool headed;
    std::vector<std::string> paths;
    std::vector<uint64_t> sizes;
    std::string messages;
  } cases[] = {
      {"no header",
       "UNACE v1.2    public version\n\nInvalid archive file: x.ace\n",
       false,
       {},
       {},
       "Invalid archive file: x.ace"},
      {"members, totals and a message",
       "Date    |Time |Packed     |Size     |Ratio|File\n"
       "01.02.99|23:59|          6|        6| 100%| a.txt\n"
       "01.02.03|00:00|  123456789|12345678901| 100%|*b|c.bmp\n"
       "\nError: archive is broken\n                 6|  6| 100%| 2 files\n",
       true,
       {"a.txt", "b|c.bmp"},
       {6, 12345678901u},
       "Error: archive is broken"},
      {"broken lines",
       "Date    |Time |Packed     |Size     |Ratio|File\n"
       "01.02.03|10:20|\n"
       "xx.02.03|10:20|          6|        6| 100%| a\n"
       "01.02.03|10:20|          6|       -6| 100%| a\n"
       "01.02.03|10:20|          6|        6| 100%|\n",
       true,
       {},
       {},
       ""},
  };
  for (const Case& c : cases) {
    AceListing listing = ParseAceListing(c.text);
    EXPECT_EQ(listing.headed, c.headed) << c.what;
    std::vector<std::string> paths;
    std::vector<uint64_t> sizes;
    for (const ArchiveMember& m : listing.members) {
      paths.push_back(m.path);
      sizes.push_back(m.size);
    }
    EXPECT_EQ(paths, c.paths) << c.what;
    EXPECT_EQ(sizes, c.sizes) << c.what;
    // Rows that do not parse give no member but must leave a trace in messages. For this case only
    // that is checked, and the messages field of its table row is not used.
    if (c.what == std::string("broken lines"))
      EXPECT_FALSE(listing.messages.empty());
    else
      EXPECT_EQ(listing.messages, c.messages) << c.what;
  }
  // Years have two digits, and 79 is read as 2079. The asterisk before a name marks an encrypted
  // member, and the flags are compared whole, so no other flag may be set.
  AceListing dated = ParseAceListing(
      "Date    |Time |Packed     |Size     |Ratio|File\n"
      "31.12.79|23:59|          6|        6| 100%| late.bmp\n"
      "15.03.03|10:20|          6|        6| 100%|*locked.bmp\n");
  ASSERT_EQ(dated.members.size(), 2u);
  EXPECT_EQ(dated.members[0].time, LocalMinute(2079, 12, 31, 23, 59));
  EXPECT_EQ(dated.members[1].flags, uint32_t(kMemberEncrypted));
  EXPECT_EQ(dated.members[1].index, 1u);
}

TEST(AceExtractionParser, MatchesOutcomesToMembersInOrder) {
  // Only the paths are filled in and no folder flag is set, so the Folder outcome for "sub" must
  // come from the output, where its name has no status line below it.
  std::vector<ArchiveMember> members(5);
  const char* paths[] = {"a.bmp", "sub", "sub/b.bmp", "c.bmp", "d.bmp"};
  for (size_t i = 0; i < members.size(); i++) members[i].path = paths[i];
  std::string messages;
  auto reports = ParseAceExtraction(
      "UNACE v1.2    public version\n\nProcessing archive: x\n\n\n"
      "a.bmp\n Extracting          CRC OK\nsub\n"
      "sub/b.bmp\n Extracting          CRC-check error\n"
      "c.bmp\n    Directory traversal attempt:  c.bmp\n\nError occurred\n",
      members, &messages);
  // There is one report for each member passed in, whether or not the output names it. d.bmp is
  // never named, so it is NotReached and not a failure of its own.
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0].outcome, AceOutcome::Written);
  EXPECT_EQ(reports[1].outcome, AceOutcome::Folder);
  EXPECT_EQ(reports[2].outcome, AceOutcome::CrcError);
  EXPECT_EQ(reports[3].outcome, AceOutcome::Refused);
  EXPECT_NE(reports[3].text.find("Directory traversal attempt"), std::string::npos);
  EXPECT_EQ(reports[4].outcome, AceOutcome::NotReached);
  EXPECT_EQ(messages, "");

  // Here the "Extracting" line carries no result and the reason stands on the next line. The
  // parser has to read on to tell an unknown method from other failures.
  reports = ParseAceExtraction(
      "x.bmp\n Extracting\nFile compressed with unknown method. "
      "Decompression not possible.\n",
      {ArchiveMember{.path = "x.bmp"}}, &messages);
  EXPECT_EQ(reports[0].outcome, AceOutcome::Method);
  // When the output names no member, its text belongs to the run as a whole and is returned
  // through messages, while the member counts as not reached.
  reports =
      ParseAceExtraction("Invalid archive file: y\n", {ArchiveMember{.path = "x.bmp"}}, &messages);
  EXPECT_EQ(reports[0].outcome, AceOutcome::NotReached);
  EXPECT_EQ(messages, "Invalid archive file: y");
}

}  // namespace
}  // namespace glanc
