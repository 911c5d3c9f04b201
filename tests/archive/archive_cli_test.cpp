// glanc list and glanc extract against the peer tools, and kind detection.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "archive/ace.h"
#include "archive/archive_reader.h"
#include "archive_test_util.h"
#include "support/peer_archives.h"

namespace glanc {
namespace {

using namespace test;

// The caller owns the descriptor: DetectArchiveKind works on it while it is open and it is closed
// here. A path that does not open gives CannotOpen without any detection.
ArchiveKind KindOf(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ArchiveKind::CannotOpen;
  ArchiveKind kind = DetectArchiveKind(fd);
  ::close(fd);
  return kind;
}

TEST(ArchiveKind, IsDecidedByContentInTheTableOrder) {
  TempFolder tmp;
  std::string zip = BuildZip({{.name = "a", .data = "1"}});
  std::string tar = TarMember("a.jpg", "data") + TarEnd();
  // The explicit length of 14 is needed because the literal holds NUL bytes, which would otherwise
  // end the string after three bytes. Seven bytes come before the "**ACE**" mark, so it starts at
  // offset 7.
  std::string ace = std::string("\x12\x34\x20\x00\x00\x00\x00**ACE**", 14) + std::string(20, '\0');
  // kind and open are separate because recognising a signature does not mean that the archive
  // opens: "MSCF" and the RAR marks followed by filler are detected, yet opening them fails. A TAR
  // with a ZIP appended counts as TAR, which pins the order of the checks.
  struct Case {
    const char* what;
    std::string bytes;
    ArchiveKind kind;
    ArchiveError open;
  } cases[] = {
      {"zip", zip, ArchiveKind::Zip, ArchiveError::None},
      {"tar", tar, ArchiveKind::Tar, ArchiveError::None},
      {"tar before zip", tar + zip, ArchiveKind::Tar, ArchiveError::None},
      {"rar 4", "Rar!\x1A\x07" + std::string(1, '\0') + std::string(20, 'x'), ArchiveKind::Rar,
       ArchiveError::UnknownArchive},
      {"rar5", std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(20, 'x'), ArchiveKind::Rar,
       ArchiveError::UnknownArchive},
      {"rar 1.4", "RE~^" + std::string(20, 'x'), ArchiveKind::Rar, ArchiveError::UnknownArchive},
      // unace refuses an archive of nothing but a main header's start.
      {"ace", ace, AceLibraryAvailable() ? ArchiveKind::Ace : ArchiveKind::AceNoLibrary,
       AceLibraryAvailable() ? ArchiveError::ToolFailed : ArchiveError::AceUnavailable},
      {"cab", "MSCF" + std::string(40, '\0'), ArchiveKind::Cab, ArchiveError::UnknownArchive},
      {"7 bytes", "PK\x05\x06xyz", ArchiveKind::Unknown, ArchiveError::UnknownArchive},
      {"empty zip", BuildZip({}), ArchiveKind::Unknown, ArchiveError::UnknownArchive},
      {"text", std::string(3000, 't'), ArchiveKind::Unknown, ArchiveError::UnknownArchive},
  };
  for (const Case& c : cases) {
    // Every case is written to the same name without an extension, so nothing but the bytes can
    // decide the kind.
    WriteFile(tmp / "f", c.bytes);
    EXPECT_EQ(KindOf(tmp / "f"), c.kind) << c.what;
    std::unique_ptr<ArchiveReader> reader;
    EXPECT_EQ(OpenArchive(tmp / "f", &reader), c.open) << c.what;
  }
  std::unique_ptr<ArchiveReader> reader;
  EXPECT_EQ(OpenArchive(tmp / "missing", &reader), ArchiveError::CannotOpenFile);
  // On Linux a folder can be opened read-only, so this is a different case from the missing path
  // above, though the error is the same.
  EXPECT_EQ(OpenArchive(tmp.path(), &reader), ArchiveError::CannotOpenFile);
  EXPECT_STREQ(ArchiveErrorText(ArchiveError::AceUnavailable),
               "Cannot open file.\r\nUnAceV2.dll is not available.");
}

// "SIZE PATH" lines of glanc list, sorted.
std::vector<std::string> GlancListing(const std::string& archive) {
  const CommandResult list = RunCommand(Glanc() + " list " + Quote(archive));
  EXPECT_EQ(list.status, 0) << archive << ": " << list.out;
  std::vector<std::string> lines;
  std::istringstream in(list.out);
  std::string line;
  // Holds the index of the row before. Gaps are allowed, but a row with a smaller index than its
  // predecessor fails the check.
  uint32_t expected_index = 0;
  while (std::getline(in, line)) {
    // The path is all that follows the second tab, so "3\t118\tsub/deep/low.bmp" becomes "118
    // sub/deep/low.bmp", the form in which the peer listings are compared.
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    EXPECT_NE(b, std::string::npos) << line;
    EXPECT_LE(expected_index, std::stoul(line.substr(0, a))) << "indexes ascend";
    expected_index = uint32_t(std::stoul(line.substr(0, a)));
    std::string path = line.substr(b + 1);
    if (path.ends_with("/")) continue;  // folder entries: the peers differ on them
    lines.push_back(line.substr(a + 1, b - a - 1) + " " + path);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Regular files below root with their contents, for comparing two extractions.
std::map<std::string, std::string> FilesOf(const fs::path& root) {
  // Keys are paths relative to root, so trees in different places compare equal. Folders are left
  // out, which means that a folder without files makes no difference.
  std::map<std::string, std::string> out;
  for (const std::string& p : TreeOf(root))
    if (!p.ends_with("/")) out[p] = ReadFile((root / p).string());
  return out;
}

struct PeerCase {
  // More than a label: the test compares it with "zip encrypted" to pass the password and looks
  // for the prefix "cab" to pick the expected file count, so renaming a case can change what it
  // checks.
  const char* what;
  std::string make;  // run in the test folder, writing out.<ext> from in/
  std::string file;
  const char* list_tool;     // "bsdtar" or "unzip"
  const char* extract_tool;  // command writing into peer/
};

TEST(ArchiveCli, ListAndExtractAgreeWithThePeers) {
  // One missing tool skips the whole comparison, since the table below uses all of them.
  for (const char* tool : {"zip", "unzip", "bsdtar", "tar", "gcab"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  TempFolder tmp;
  fs::create_directories(tmp / "in/pics/deeper");
  std::string noise;
  // 7919 leaves 138 when divided by 251, so the bytes run 0, 138, 25 and so on and repeat after
  // 251. The data takes in values above 127 and still compresses well, which gives the deflate and
  // MSZIP cases real work.
  for (int i = 0; i < 30000; i++) noise += char((i * 7919) % 251);
  WriteFile(tmp / "in/pics/p1.jpg", noise);
  // Starting 100 bytes in and ending in "tail" makes this 29,904 bytes long, so a mix-up between
  // the two pictures shows in both size and content.
  WriteFile(tmp / "in/pics/deeper/p2.png", noise.substr(100) + "tail");
  WriteFile(tmp / "in/readme.txt", "hello\n");
  WriteFile(tmp / "in/empty.dat", "");
  std::string d = Quote(tmp.path());
  PeerCase cases[] = {
      {"zip deflated", "cd in && zip -qr ../out.zip .", "out.zip", "unzip",
       "unzip -q out.zip -d peer"},
      {"zip stored", "cd in && zip -qr0 ../out.zip .", "out.zip", "unzip",
       "unzip -q out.zip -d peer"},
      {"zip encrypted", "cd in && zip -qr -P pw ../out.zip .", "out.zip", "unzip",
       "unzip -q -P pw out.zip -d peer"},
      {"tar gnu", "tar --format=gnu -cf out.tar -C in .", "out.tar", "bsdtar",
       "mkdir peer && bsdtar -xf out.tar -C peer"},
      {"tar pax", "tar --format=pax -cf out.tar -C in .", "out.tar", "bsdtar",
       "mkdir peer && bsdtar -xf out.tar -C peer"},
      {"tar ustar", "bsdtar --format=ustar -cf out.tar -C in .", "out.tar", "bsdtar",
       "mkdir peer && bsdtar -xf out.tar -C peer"},
      {"cab none", "cd in && gcab -c ../out.cab pics/p1.jpg pics/deeper/p2.png readme.txt",
       "out.cab", "bsdtar", "mkdir peer && bsdtar -xf out.cab -C peer"},
      {"cab mszip", "cd in && gcab -cz ../out.cab pics/p1.jpg pics/deeper/p2.png readme.txt",
       "out.cab", "bsdtar", "mkdir peer && bsdtar -xf out.cab -C peer"},
  };
  for (const PeerCase& c : cases) {
    // Leftovers of the previous case have to go first: mkdir peer would fail on an existing
    // folder, and old files in ours or peer would enter the comparison. Each command gets a shell
    // of its own, so the cd inside make does not carry over.
    ASSERT_EQ(RunCommand("cd " + d + " && rm -rf out.* peer ours && " + c.make).status, 0)
        << c.what;
    std::string archive = tmp / c.file;
    std::vector<std::string> peer;
    EXPECT_TRUE(std::string(c.list_tool) == "unzip" ? UnzipListing(archive, &peer)
                                                    : BsdtarListing(archive, &peer))
        << archive;
    // tar names carry the "./" of the command line.
    for (std::string& line : peer) {
      // The match includes the blank after the size, and erasing two characters from at + 1 keeps
      // that blank: "30000 ./pics/p1.jpg" becomes "30000 pics/p1.jpg".
      size_t at = line.find(" ./");
      if (at != std::string::npos) line.erase(at + 1, 2);
    }
    std::sort(peer.begin(), peer.end());
    std::vector<std::string> ours = GlancListing(archive);
    for (std::string& line : ours) {
      size_t at = line.find(" ./");
      if (at != std::string::npos) line.erase(at + 1, 2);
    }
    // GlancListing has sorted these lines already, but with the prefix in place. Sorting again
    // after its removal keeps both sides in the same order even if only some names carried it.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, peer) << c.what;
    // Two listings with nothing in them would also agree, so the comparison alone proves too
    // little.
    EXPECT_FALSE(ours.empty()) << c.what;

    // The leading blank is part of the value because it is joined straight onto "extract". The
    // listing above needed no password, even for the encrypted archive.
    std::string password = std::string(c.what) == "zip encrypted" ? " --password pw" : "";
    // d is already quoted, and the shell joins the quoted part and the bare "/ours" into one word.
    EXPECT_EQ(RunCommand(Glanc() + " extract" + password + " " + Quote(archive) + " " + d + "/ours")
                  .status,
              0)
        << c.what;
    ASSERT_EQ(RunCommand("cd " + d + " && " + c.extract_tool).status, 0) << c.what;
    auto mine = FilesOf(tmp / "ours");
    EXPECT_EQ(mine, FilesOf(tmp / "peer")) << c.what;
    // Guards against both sides lacking the same files. The gcab commands name three files and
    // leave out empty.dat; the other archives take in all four.
    EXPECT_EQ(mine.size(), std::string(c.what).starts_with("cab") ? 3u : 4u) << c.what;
  }
}

TEST(ArchiveCli, RarFixturesListLikeBsdtar) {
  if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  for (const char* file : {"rar4_stored.rar", "rar5_stored.rar", "rar5_solid.rar"}) {
    std::vector<std::string> peer;
    EXPECT_TRUE(BsdtarListing(Fixture(file), &peer)) << file;
    EXPECT_EQ(GlancListing(Fixture(file)), peer) << file;
    // A new folder for each fixture keeps one archive's files out of the next comparison. glanc is
    // given a target that does not exist yet, while bsdtar needs its folder made first.
    TempFolder tmp;
    EXPECT_EQ(
        RunCommand(Glanc() + " extract " + Quote(Fixture(file)) + " " + Quote(tmp / "ours")).status,
        0);
    EXPECT_EQ(RunCommand("mkdir " + Quote(tmp / "peer") + " && bsdtar -xf " + Quote(Fixture(file)) +
                         " -C " + Quote(tmp / "peer"))
                  .status,
              0);
    EXPECT_EQ(FilesOf(tmp / "ours"), FilesOf(tmp / "peer")) << file;
  }
}

TEST(ArchiveCli, ReportsErrorsAndPasswords) {
  TempFolder tmp;
  WriteFile(tmp / "text.zip", "not an archive at all");
  // One encrypted and one plain member in the same archive: listing needs no password, reading
  // stops at a.txt without the right one, and b.txt must come out either way when a password is
  // given.
  WriteFile(tmp / "enc.zip", BuildZip({{.name = "a.txt", .data = "secret", .password = "pw"},
                                       {.name = "b.txt", .data = "open"}}));
  WriteFile(tmp / "bad.zip", BuildZip({{.name = "m.jpg", .data = "x", .method = 12}}));
  // Members whose headers claim far more than they hold.
  const std::string tiny = BuildZip({{.name = "x.bin", .data = "tiny", .deflate = true}});
  // The two claims fail at different points. 0x7FFFFFF0 is 2,147,483,632 bytes, which is accepted
  // as a size and then found short when the data ends; 0xFFFFFFF0 is 4,294,967,280 and is refused
  // as too large. Both still list with the claimed size.
  WriteFile(tmp / "claims2g.zip", WithClaimedSize(tiny, 0x7FFFFFF0u));
  WriteFile(tmp / "claims4g.zip", WithClaimedSize(tiny, 0xFFFFFFF0u));
  struct Case {
    std::string args;
    int rc;
    const char* out;  // a piece of stdout
    const char* err;  // a piece of stderr
  } cases[] = {
      {"list " + Quote(tmp / "text.zip"), 1, "", "glanc list: Unknown archive file!"},
      {"list " + Quote(tmp / "missing.zip"), 1, "", "Cannot open file for decoding!"},
      {"list " + Quote(tmp / "enc.zip"), 0, "0\t6\ta.txt\n1\t4\tb.txt\n", ""},
      {"list --read " + Quote(tmp / "enc.zip"), 1, "", "a.txt: No password given"},
      {"list --read --password nope " + Quote(tmp / "enc.zip"), 1, "", "a.txt: Wrong password"},
      {"list --read --password pw " + Quote(tmp / "enc.zip"), 0, "b.txt", ""},
      {"list --read " + Quote(tmp / "bad.zip"), 1, "0\t1\tm.jpg",
       "m.jpg: Unsupported compression method"},
      {"extract --password pw " + Quote(tmp / "enc.zip") + " " + Quote(tmp / "x"), 0, "", ""},
      {"extract " + Quote(tmp / "bad.zip") + " " + Quote(tmp / "y"), 1, "",
       "passed over m.jpg: Unsupported compression method"},
      {"extract " + Quote(tmp / "enc.zip") + " " + Quote(tmp / "no/such/folder"), 1, "",
       "cannot create"},
      {"list", 1, "", "usage: glanc list"},
      {"list --read " + Quote(tmp / "claims2g.zip"), 1, "0\t2147483632\tx.bin\n",
       "x.bin: Member is shorter than its stated size"},
      {"list --read " + Quote(tmp / "claims4g.zip"), 1, "0\t4294967280\tx.bin\n",
       "x.bin: Member is too large"},
  };
  for (const Case& c : cases) {
    // Input from /dev/null gives end of file at once, so a command that reads its input cannot
    // hang the test. Errors go to a file of their own, rewritten for each case, so that the two
    // streams are checked apart.
    const CommandResult run =
        RunCommand(Glanc() + " " + c.args + " </dev/null 2>" + Quote(tmp / "err"));
    const std::string err = ReadFile(tmp / "err");
    EXPECT_EQ(run.status, c.rc) << c.args << "\n" << err;
    // A piece is searched for, not the whole output, because a failing command may still print
    // rows: the member with the unsupported method is listed although reading it gives status 1.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args << "\n" << run.out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.args << "\n" << err;
  }
  // The files come from the extract case in the loop that was given the password, which had to
  // decrypt one member and pass the other through unchanged.
  EXPECT_EQ(ReadFile(tmp / "x/a.txt"), "secret");
  EXPECT_EQ(ReadFile(tmp / "x/b.txt"), "open");
}

// Names print by one rule in every command: backslash, control characters and bytes that are
// not UTF-8 as C escapes, so that a name cannot forge a row or reach the terminal; with -0
// the rows end with NUL and names are as they are.
TEST(ArchiveCli, NamesPrintEscapedOrRawWithNull) {
  struct Name {
    std::string raw;
    std::string escaped;
  };
  // Newline, tab and carriage return have short escapes, while 0x1b and 0x7f are written in hex.
  // In the invalid name 0xc3 would start a two-byte character, but the dot after it cannot
  // continue one, so the byte is escaped. The question mark stays as it is, though C has an escape
  // for it.
  const Name names[] = {
      {"new\nP\tinjected.png", "new\\nP\\tinjected.png"},
      {"back\\slash.png", "back\\\\slash.png"},
      {"esc\x1b[31mred.png", "esc\\x1b[31mred.png"},
      {"cr\r.png", "cr\\r.png"},
      {"bad\xff\xc3.png", "bad\\xff\\xc3.png"},
      {"del\x7f.png", "del\\x7f.png"},
      {"what?.png", "what?.png"},
      {"\xc3\xbcml\xe2\x82\xac.png", "\xc3\xbcml\xe2\x82\xac.png"},  // valid UTF-8 stays
  };
  TempFolder tmp;
  const std::string folder = tmp / "names";
  fs::create_directory(folder);
  // A real folder despite its ending. It puts a newline and a tab into a D row, as the files do
  // for P rows.
  fs::create_directory(folder + "/dir\nA\tfake.zip");
  std::vector<ZipSpec> members;
  std::string list_rows, list_null;
  for (const Name& n : names) {
    WriteFile(folder + "/" + n.raw, "x");
    members.push_back({.name = n.raw, .data = "x"});
    // The member has just been added, so its index is the new size less one.
    const std::string index = std::to_string(members.size() - 1);
    list_rows += index + "\t1\t" + n.escaped + "\n";
    // The NUL is added as a character; a string literal "\0" would add nothing, since it ends at
    // its first byte.
    list_null += index + "\t1\t" + n.raw + '\0';
  }
  WriteFile(tmp / "names.zip", BuildZip(members));

  CommandResult list = RunGlanc("list " + Quote(tmp / "names.zip"));
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, list_rows);
  list = RunGlanc("list -0 " + Quote(tmp / "names.zip"));
  EXPECT_EQ(list.out, list_null);

  // scan prints every row on one line whatever the order: compare as sets of rows.
  auto rows_of = [](const std::string& text, char end) {
    std::vector<std::string> rows;
    size_t at = 0;
    // at moves to just past each terminator, so after "a\nb\n" it is 4, the length of the text. An
    // unfinished last row leaves it short and fails the check below. With NUL as the terminator,
    // newlines inside names stay within their row.
    for (size_t next; (next = text.find(end, at)) != std::string::npos; at = next + 1)
      rows.push_back(text.substr(at, next - at));
    EXPECT_EQ(at, text.size()) << "the last row is not ended";
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  std::vector<std::string> want, want_null;
  for (const Name& n : names) {
    want.push_back("P\t" + n.escaped);
    want_null.push_back("P\t" + n.raw);
  }
  want.push_back("D\tdir\\nA\\tfake.zip");
  want_null.push_back("D\tdir\nA\tfake.zip");
  std::sort(want.begin(), want.end());
  std::sort(want_null.begin(), want_null.end());
  CommandResult scan = RunGlanc("scan " + Quote(folder));
  EXPECT_EQ(scan.status, 0);
  EXPECT_EQ(rows_of(scan.out, '\n'), want);
  scan = RunGlanc("scan --null " + Quote(folder));
  EXPECT_EQ(rows_of(scan.out, '\0'), want_null);
  // In an archive a backslash separates folders, so that name is a folder there.
  std::vector<std::string> want_members = want;
  // The ZIP has no entry for the folder, so its row goes. Erasing at end() is undefined, so the
  // text searched for here and in the next line has to match a row added above exactly.
  want_members.erase(std::find(want_members.begin(), want_members.end(), "D\tdir\\nA\\tfake.zip"));
  want_members.erase(std::find(want_members.begin(), want_members.end(), "P\tback\\\\slash.png"));
  // The folder keeps its backslash, which prints escaped as two. Inserting at the front keeps the
  // list sorted without another sort, because the only D row left comes before all P rows.
  want_members.insert(want_members.begin(), "D\tback\\\\");
  scan = RunGlanc("scan " + Quote(tmp / "names.zip"));
  EXPECT_EQ(rows_of(scan.out, '\n'), want_members);

  // info: the name column of the error rows.
  CommandResult info =
      RunCommand(Glanc() + " info " + Quote(folder + "/" + names[0].raw) + " 2>/dev/null");
  // The file holds a single "x", so info reports an unknown format. This row goes to standard
  // output, which is why the command can discard standard error and still be checked.
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.out, folder + "/" + names[0].escaped + "\terror\tUnrecognized format\n");
  info = RunCommand(Glanc() + " info -0 " + Quote(folder + "/" + names[0].raw) + " 2>/dev/null");
  EXPECT_EQ(info.out, folder + "/" + names[0].raw + "\terror\tUnrecognized format" + '\0');
}

// A TAR cut inside a member's data lists the member (its header is whole); reading or
// extracting it fails as short, as bsdtar and GNU tar report it. A ZIP that bsdtar made of
// "." holds an entry "./", which names the target folder itself and is no reason to fail.
TEST(ArchiveCli, CutTarMembersAndTheCurrentFolderEntry) {
  TempFolder tmp;
  const std::string whole =
      TarMember("a.jpg", "alpha") + TarMember("b.jpg", std::string(3000, 'b'));
  // a.jpg takes a 512-byte header and one 512-byte block for its 5 bytes, 1024 in all. The header
  // of b.jpg ends at 1536 and the cut is at 2024, so 488 of its 3000 bytes remain.
  WriteFile(tmp / "cut.tar", whole.substr(0, 1024 + 1000));
  struct Case {
    std::string args;
    int rc;
    const char* out;
    const char* err;
  } cases[] = {
      {"list " + Quote(tmp / "cut.tar"), 0, "0\t5\ta.jpg\n1\t3000\tb.jpg\n", ""},
      {"list --read " + Quote(tmp / "cut.tar"), 1, "1\t3000\tb.jpg\n",
       "glanc list: b.jpg: Member is shorter than its stated size"},
      {"extract " + Quote(tmp / "cut.tar") + " " + Quote(tmp / "x"), 1, "",
       "glanc extract: passed over b.jpg: Member is shorter than its stated size"},
  };
  for (const Case& c : cases) {
    const CommandResult run = RunCommand(Glanc() + " " + c.args + " 2>" + Quote(tmp / "err"));
    const std::string err = ReadFile(tmp / "err");
    EXPECT_EQ(run.status, c.rc) << c.args << "\n" << err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args << "\n" << run.out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.args << "\n" << err;
  }
  // The bytes of b.jpg that could be read must not stay behind as a partial file; the whole member
  // before it is kept.
  EXPECT_EQ(TreeOf(tmp / "x"), std::vector<std::string>{"a.jpg"});

  // The checks on the cut TAR need no outside tool, so the skip stands here and they run
  // everywhere.
  if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  fs::create_directories(tmp / "src/sub");
  WriteFile(tmp / "src/one.png", "1");
  WriteFile(tmp / "src/sub/two.png", "22");
  ASSERT_TRUE(RunTool("cd " + Quote(tmp / "src") + " && bsdtar --format zip -cf " +
                      Quote(tmp / "dot.zip") + " ."));
  const CommandResult run = RunCommand(Glanc() + " extract " + Quote(tmp / "dot.zip") + " " +
                                       Quote(tmp / "y") + " 2>" + Quote(tmp / "err"));
  EXPECT_EQ(run.status, 0) << ReadFile(tmp / "err");
  EXPECT_EQ(ReadFile(tmp / "err"), "");
  // The files and the subfolder land directly in the target, with the "./" of their names
  // resolved.
  EXPECT_EQ(TreeOf(tmp / "y"), (std::vector<std::string>{"one.png", "sub/", "sub/two.png"}));
}

// No member name is ever cut: long ZIP names stay distinct and whole, TAR names with control
// characters or paths past 4096 bytes are listed; a path this system cannot write fails its
// extraction with a message naming it.
TEST(ArchiveCli, NamesAreNeverCutAndAnUnwritablePathSaysSo) {
  TempFolder tmp;
  // Both names are 3999 bytes long and differ only in the fifth character from the end, so any
  // shortening would make them the same.
  const std::string long1 = std::string(3994, 'a') + "1.png",
                    long2 = std::string(3994, 'a') + "2.png";
  std::string deep;
  for (int i = 0; i < 2100; i++) deep += "d/";
  deep += "deep.png";                                       // 4208 bytes: past PATH_MAX
  const std::string wide = std::string(256, 'n') + ".png";  // a component past NAME_MAX
  WriteFile(tmp / "long.zip", BuildZip({{.name = long1, .data = "1"},
                                        {.name = long2, .data = "2"},
                                        {.name = deep, .data = "3"},
                                        {.name = wide, .data = "4"},
                                        {.name = "ok.png", .data = "5"}}));
  CommandResult list = RunGlanc("list " + Quote(tmp / "long.zip"));
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "0\t1\t" + long1 + "\n1\t1\t" + long2 + "\n2\t1\t" + deep + "\n3\t1\t" +
                          wide + "\n4\t1\tok.png\n");
  CommandResult run = RunCommand(Glanc() + " extract " + Quote(tmp / "long.zip") + " " +
                                 Quote(tmp / "x") + " 2>" + Quote(tmp / "err"));
  EXPECT_EQ(run.status, 1);
  const std::string err = ReadFile(tmp / "err");
  // The two long names fail for the same reason as wide, since each is a single component far
  // above 255 bytes. Searching for the entire name up to the colon shows that the message does not
  // shorten it either.
  for (const std::string& name : {long1, long2, deep, wide})
    EXPECT_NE(err.find("glanc extract: passed over " + name +
                       ": Member path is too long for this system\n"),
              std::string::npos)
        << err;
  // ok.png is the last member, so extraction has to carry on after the four it passed over.
  EXPECT_EQ(TreeOf(tmp / "x"), std::vector<std::string>{"ok.png"});

  // TAR: control characters in names, and a pax path of 5000 bytes.
  std::string far = "";
  // 2496 times two bytes is 4992, and the eight of "long.png" make 5000.
  for (int i = 0; i < 2496; i++) far += "p/";
  far += "long.png";
  // The key and its blank take 6 bytes, the path 5000 and the newline 1, which makes 5007. With
  // four digits in front the record is 5011 bytes long, still a four-digit number, so the length
  // stated is right.
  const std::string pax_record = " path=" + far + "\n";
  // The record's length counts its own four digits.
  const std::string record = std::to_string(pax_record.size() + 4) + pax_record;
  // An 'x' header describes the member after it, so the long path replaces the name "ignored". The
  // header is no member itself, which is why the long name has index 4 and ok.png index 5.
  const std::string tar = TarMember("lf\nname.png", "a") + TarMember("tab\tname.png", "b") +
                          TarMember("cr\rname.png", "c") + TarMember("esc\x1bname.png", "d") +
                          TarMember("././@PaxHeader", record, 'x') + TarMember("ignored", "e") +
                          TarMember("ok.png", "f") + TarEnd();
  WriteFile(tmp / "names.tar", tar);
  list = RunGlanc("list " + Quote(tmp / "names.tar"));
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "0\t1\tlf\\nname.png\n1\t1\ttab\\tname.png\n2\t1\tcr\\rname.png\n3\t1\tesc\\x1bname."
            "png\n4\t1\t" +
                far + "\n5\t1\tok.png\n");
  run = RunCommand(Glanc() + " extract " + Quote(tmp / "names.tar") + " " + Quote(tmp / "y") +
                   " 2>" + Quote(tmp / "err"));
  EXPECT_EQ(run.status, 1);
  // The whole of standard error is compared: the four names with control characters extract
  // without a word, and only the long path is passed over.
  EXPECT_EQ(ReadFile(tmp / "err"),
            "glanc extract: passed over " + far + ": Member path is too long for this system\n");
  EXPECT_EQ(ReadFile(tmp / "y/lf\nname.png"), "a");
  EXPECT_EQ(ReadFile(tmp / "y/esc\x1bname.png"), "d");
}

// A ZIP64 of entries directory entries, all naming one local header of an empty file "a".
std::string ZipOfManyEntries(uint64_t entries) {
  // The local header is 30 bytes and its one-letter name makes 31. It sits at offset 0, where
  // every directory entry points.
  std::string local;
  PutLe32(local, 0x04034B50);
  PutLe16(local, 20);
  PutLe16(local, 0);
  PutLe16(local, 0);
  PutLe32(local, kTestDosTime);
  PutLe32(local, 0);
  PutLe32(local, 0);
  PutLe32(local, 0);
  PutLe16(local, 1);
  PutLe16(local, 0);
  local += "a";
  std::string entry;
  PutLe32(entry, 0x02014B50);
  PutLe16(entry, 0x031E);
  PutLe16(entry, 20);
  PutLe16(entry, 0);
  PutLe16(entry, 0);
  PutLe32(entry, kTestDosTime);
  for (int k = 0; k < 3; k++) PutLe32(entry, 0);  // CRC and sizes of an empty file
  PutLe16(entry, 1);
  for (int k = 0; k < 4; k++) PutLe16(entry, 0);
  // The high half of the external attributes carries the Unix mode, here a regular file with
  // permissions 644, in keeping with the Unix host in the upper byte of the version field above.
  PutLe32(entry, 0100644u << 16);
  PutLe32(entry, 0);  // every entry names the one local header
  entry += "a";
  std::string zip = local;
  // An entry is 46 bytes and a one-letter name, 47 in all, so 1,100,000 of them take 51,700,000
  // bytes. Reserving once avoids repeated copying while the string grows; the 200 covers the 98
  // bytes of closing records.
  zip.reserve(local.size() + entry.size() * entries + 200);
  for (uint64_t i = 0; i < entries; i++) zip += entry;
  // The offset has to be taken now, after the last entry and before the closing records: it is
  // where the ZIP64 end record begins. With five entries it is 31 + 5 * 47 = 266.
  const uint64_t directory = entry.size() * entries, zip64_at = zip.size();
  auto le64 = [](std::string& out, uint64_t v) {
    PutLe32(out, uint32_t(v));
    PutLe32(out, uint32_t(v >> 32));
  };
  PutLe32(zip, 0x06064B50);
  // The record states its size without its signature and this field: 56 bytes less 12 is 44.
  le64(zip, 44);
  PutLe16(zip, 45);
  PutLe16(zip, 45);
  PutLe32(zip, 0);
  PutLe32(zip, 0);
  // The count is written twice, once for this disk and once for the whole archive, which are the
  // same in a single file. The directory's size and its offset, just after the local header,
  // follow.
  le64(zip, entries);
  le64(zip, entries);
  le64(zip, directory);
  le64(zip, local.size());
  // The locator leads a reader from the end of the file back to the ZIP64 record, so it has to
  // stand between that record and the classic end record.
  PutLe32(zip, 0x07064B50);
  PutLe32(zip, 0);
  le64(zip, zip64_at);
  PutLe32(zip, 1);
  PutLe32(zip, 0x06054B50);
  PutLe32(zip, 0);
  // Fields filled with ones send the reader to the ZIP64 record for the true values. The classic
  // count has 16 bits and could not hold 1,100,000.
  PutLe16(zip, 0xFFFF);
  PutLe16(zip, 0xFFFF);
  PutLe32(zip, 0xFFFFFFFF);
  PutLe32(zip, 0xFFFFFFFF);
  PutLe16(zip, 0);
  return zip;
}

// A ZIP of 1,100,000 members (past 2^20, where the listing once stopped) is listed whole.
TEST(ArchiveCli, EveryMemberOfAMillionMemberZipIsListed) {
  TempFolder tmp;
  WriteFile(tmp / "many.zip", ZipOfManyEntries(1100000));
  // Counting in wc spares the test from holding all the rows. A pipeline returns the status of its
  // last command, so glanc's own is written to a file inside the braces.
  const CommandResult run =
      RunCommand("{ " + Glanc() + " list " + Quote(tmp / "many.zip") + " 2>" + Quote(tmp / "err") +
                 "; echo $? >" + Quote(tmp / "status") + "; } | wc -l");
  EXPECT_EQ(run.out, "1100000\n");
  EXPECT_EQ(ReadFile(tmp / "err"), "");
  EXPECT_EQ(ReadFile(tmp / "status"), "0\n");
}

// A listing the member cap (--max-members) stops says so and fails, in every command that
// lists an archive and for each reader; at the cap exactly nothing is missing.
TEST(ArchiveCli, AListingStoppedByTheMemberCapSaysSo) {
  TempFolder tmp;
  WriteFile(tmp / "three.zip", BuildZip({{.name = "a.png", .data = "1"},
                                         {.name = "b.png", .data = "2"},
                                         {.name = "c.png", .data = "3"}}));
  // A TAR level shows members of 8 bytes and more.
  const std::string data(8, 'x');
  WriteFile(tmp / "three.tar", TarMember("a.png", data) + TarMember("b.png", data) +
                                   TarMember("c.png", data) + TarEnd());
  // Reaches the cap through the ZIP64 records, while three.zip holds too few members to need them.
  WriteFile(tmp / "many.zip", ZipOfManyEntries(5));
  const std::string cut = ": the archive holds more than 2 members; only the first 2 were listed\n";
  // err is compared as the whole of standard error, so a case also fails on an extra line. The
  // option stands before the command name because it applies to all of them, and a bad value is
  // therefore reported as "glanc:" with no command.
  struct Case {
    std::string args;
    int rc;
    std::string err;
  } cases[] = {
      {"--max-members 2 list " + Quote(tmp / "three.zip"), 1, "glanc list" + cut},
      {"--max-members 2 list " + Quote(tmp / "three.tar"), 1, "glanc list" + cut},
      {"--max-members 2 list " + Quote(tmp / "many.zip"), 1, "glanc list" + cut},
      {"--max-members 2 scan " + Quote(tmp / "three.zip"), 1, "glanc scan" + cut},
      {"--max-members 2 scan " + Quote(tmp / "three.tar"), 1, "glanc scan" + cut},
      {"--max-members 2 extract " + Quote(tmp / "three.tar") + " " + Quote(tmp / "x"), 1,
       "glanc extract" + cut},
      {"--max-members 3 list " + Quote(tmp / "three.zip"), 0, ""},
      {"--max-members 3 scan " + Quote(tmp / "three.tar"), 0, ""},
      {"--max-members 0 list " + Quote(tmp / "three.zip"), 1,
       "glanc: --max-members takes a positive number, not '0'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandResult run = RunCommand(Glanc() + " " + c.args + " 2>" + Quote(tmp / "err"));
    EXPECT_EQ(run.status, c.rc);
    EXPECT_EQ(ReadFile(tmp / "err"), c.err);
  }
  // The first two members are still extracted although the command fails, in line with the message
  // that only those were listed.
  EXPECT_EQ(TreeOf(tmp / "x"), (std::vector<std::string>{"a.png", "b.png"}));
}

}  // namespace
}  // namespace glanc
