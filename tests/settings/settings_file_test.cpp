/*
 * Checks that settings survive being written to the settings file and read back, and that bad
 * files, bad values and failed writes do no damage. The fixture's Load puts a text on disk and
 * reads it into freshly reset state, and Saved returns the text that the current state writes.
 * Block, KeyLines and DefaultFile build input and expected text from one set of default tables, so
 * a test can spoil one value and compare the rest. Options and the command table are shared by the
 * whole process, so the fixture resets them before and after each of its tests.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "settings/command_table.h"
#include "settings/options.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

// Counts the direct entries of a folder, subfolders included, without going into them. The
// failed-save test uses it to show that no temporary file stayed behind.
size_t FileCount(const std::string& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The numeric block of a fresh start, position by position.
constexpr int kDefaultBlock[64] = {
    1,     -1,    -1,    1,     262914, 7,   0,   7,     4,     49152,  // 0-9
    -1,    0,     -1,    -1,    1,      120, 120, 2,     32768, 10,     // 10-19
    2,     0,     30008, 30025, 30070,  0,   0,   30023, 30022, 0,      // 20-29
    16388, 49152, 0,     0,     128,    0,   10,  0,     0,     0,      // 30-39
    0,     2,     2,     0,     0,      0,   100, 100,   100,   100,    // 40-49
    1,     0,     0,     0,     0,      -1,  1,   -1,    0,     1,      // 50-59
    5,     -1,    -1,    -1,                                            // 60-63
};

// Key lines of a fresh start, in table order: command and "modifiers digit, key code".
const char* const kDefaultKeyLines[] = {
    "key30001=279",  "key30051=283",  "key30052=00",   "key30028=046",  "key30097=00",
    "key30096=00",   "key30082=280",  "key30035=281",  "key30085=290",  "key30086=390",
    "key30087=00",   "key30050=269",  "key30055=288",  "key30054=267",  "key30056=286",
    "key30078=00",   "key30079=00",   "key30081=00",   "key30080=00",   "key20099=248",
    "key30026=249",  "key30073=250",  "key30013=084",  "key30069=251",  "key30037=252",
    "key30038=067",  "key30057=072",  "key30006=081",  "key30007=065",  "key30008=083",
    "key30020=032",  "key30009=090",  "key30041=0188", "key30040=0190", "key30119=00",
    "key30014=076",  "key30049=075",  "key30047=078",  "key30046=077",  "key30022=0187",
    "key30023=0189", "key30029=00",   "key30024=00",   "key30021=00",   "key30025=070",
    "key30070=00",   "key30071=00",   "key30043=00",   "key30044=00",   "key30045=079",
    "key30048=00",   "key30053=0120", "key30083=276",  "key30084=00",   "key30088=266",
    "key30089=00",   "key30120=00",   "key30066=00",   "key30068=00",   "key30067=00",
    "key30115=00",   "key30114=00",   "key30117=00",   "key30116=00",   "key30107=00",
    "key30118=00",   "key30100=282",  "key30103=00",   "key30108=00",   "key30105=00",
    "key30104=00",   "key30101=268",  "key30102=00",   "key30109=00",   "key30110=00",
    "key30111=00",   "key30112=00",   "key30113=00",   "key30039=0112", "key31000=00",
    "key31001=00",   "key31002=00",   "key31003=00",   "key31004=00",   "key31005=00",
    "key31006=00",   "key31007=00",   "key31008=00",
};

// Upper case, with ';' between entries and no '*', is the form the reader brings this filter to:
// "*.jpg; *.png" is stored as ".JPG;.PNG". The default must already have that form, or reading the
// default file and saving it would change the text.
const char* const kDefaultPictureFilter =
    ".BMP;.EMF;.ICO;.GIF;.IFF;.JP2;.JPC;.JPE;.JPG;.PBM;.PGM;.PPM;.PCX;.PGX;.PNG;.PSD;.RAS;"
    ".RGB;.SGI;.TIF;.TGA;.WBMP;.WMF";

// Header and numeric block, with some positions replaced by other texts.
std::string Block(const std::map<int, std::string>& replaced = {}) {
  // The 64 is the count of numeric lines that follow and has to match the loop below. With its
  // line end the header is 10 bytes long, which is why some tests use Block().substr(10) to get
  // the numbers alone and put another header in front.
  std::string out = "GL4.2=64\r\n";
  for (int i = 0; i < 64; i++) {
    auto it = replaced.find(i);
    // Replacements are texts, not ints, so that a test can write what no int could give, such as
    // "2x", "--1" or 100 KB of digits.
    out += (it != replaced.end() ? it->second : std::to_string(kDefaultBlock[i])) + "\r\n";
  }
  return out;
}

std::string KeyLines() {
  std::string out;
  for (const char* line : kDefaultKeyLines) out += std::string(line) + "\r\n";
  return out;
}

// The whole file a fresh start writes.
std::string DefaultFile() {
  // The order of the lines matters, as tests compare the whole text byte for byte. There are no
  // DIR, ZIP, DEC or MOD lines because a fresh start has no recent entries and no stored encoder
  // or operation records.
  return Block() + "WIN=\r\nPFILT=" + kDefaultPictureFilter +
         "\r\nZFILTER=.ACE;.CAB;.RAR;.TAR;.ZIP;.CBZ;.CBR\r\nOPFILTER=.zip;.rar;.png;.jpg\r\n"
         "SAVE=\r\nBATCH=\r\nPAT=pic###\r\n" +
         KeyLines();
}

// Appends straight to the list, so entries are written in the order in which a test adds them, and
// nothing here filters duplicates or odd characters.
void AddRecent(RecentList& list, const std::string& path, const std::string& lastFile,
               int alignment) {
  auto e = std::make_unique<RecentEntry>();
  e->path = path;
  e->lastFile = lastFile;
  e->alignment = alignment;
  list.push_back(std::move(e));
}

// The members are public because the case tables hold lambdas that read folders and archives
// through a SettingsFileTest reference. TEST_F bodies live in classes derived from this one, and
// protected members could not be reached through a base reference from there.
class SettingsFileTest : public testing::Test {
 public:
  void SetUp() override { Fresh(); }
  // The options and the command table outlive the fixture, so changes made by one test would
  // otherwise reach the next test in the same process.
  void TearDown() override { Fresh(); }

  // Brings back the state of a program start. All four parts are needed: a value, key or recent
  // entry left over from before would look as if it had been read from the file.
  void Fresh() {
    CreateOptions();
    ResetCommandTable();
    folders.clear();
    archives.clear();
  }

  // Writes bytes as the settings file and reads it into a fresh start.
  bool Load(const std::string& bytes) {
    // The reset comes before the read, because a refused or absent value keeps whatever is in
    // memory, and the tests expect that to be the default.
    Fresh();
    WriteFile(dir / "glanc.ini", bytes);
    return LoadSettingsFrom(dir / "glanc.ini", folders, archives);
  }

  // What the current state writes.
  std::string Saved() {
    // Saved writes to out.ini and Load to glanc.ini, so neither overwrites the other's file. Tests
    // that read a saved file back name out.ini themselves, and have to do so before the next call
    // of Saved replaces it.
    std::string path = dir / "out.ini";
    // A failure is recorded with EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_TRUE(SaveSettingsTo(path, folders, archives));
    return ReadFile(path);
  }

  test::TempFolder dir{"settings"};
  RecentList folders;
  RecentList archives;
};

TEST_F(SettingsFileTest, FreshStartWritesEveryDefault) {
  EXPECT_EQ(Saved(), DefaultFile());
  // The default file reads back as the defaults.
  EXPECT_TRUE(Load(DefaultFile()));
  // Reading is judged by saving again, which tells something only because the first check has
  // already compared the writer's output with text built independently of it.
  EXPECT_EQ(Saved(), DefaultFile());
}

// Gives many settings values that differ from their defaults, saves, resets, loads and saves
// again. The loaded state is then looked at directly as well, since a value that the writer left
// out would be missing from both texts and the comparison alone would still hold.
TEST_F(SettingsFileTest, WriteReadWriteIsByteIdentical) {
  Options& o = TheOptions();
  // A negative position other than -1, since -1 in this place of the file means that no value is
  // stored.
  o.windowLeft = -20;
  o.windowTop = 10;
  o.windowRight = 1200;
  o.windowBottom = 900;
  o.windowShowState = 1;
  o.nextTip = 7;
  o.timerInterval = 333;
  o.mouseLeftDoubleClick = 0;
  o.mouseLeftRight = 30013;
  // kOptNoRecentHistory has to stay clear here, or the DIR and ZIP lines checked at the end would
  // not be written.
  o.generalFlags = ~(1u | kOptNoRecentHistory);  // stored as a negative number
  o.pictureLayout = 0x1234;
  o.thumbnailCaptions = 0xF;
  o.displayFlags = 0x11;
  o.startMode = 2;
  o.explorerListStyle = 3;
  o.sortOrder = 0x108;
  o.reserved33 = 77;
  o.zoomDelta = 100;
  o.alignment = 2;
  o.dragSpeed = 4;
  o.shiftMultiplier = 5;
  // This is 2 to the power of 31, one more than a signed 32-bit number can hold, so it shows that
  // the top bit survives the trip through text.
  o.undoMemoryKb = 0x80000000u;
  o.thumbnailMethod = 10;
  o.zoomFilter = 3;
  o.saveTypeIndex = 12;
  o.batchSaveType = 0;
  o.thumbnailHeight = 160;
  o.thumbnailWidth = 80;
  o.printDither = 4;
  o.printUnit = 0;
  o.printPreserveRatio = 0;
  o.printScaleY = 250;
  o.keyboardScrollSpeed = 50;
  o.reserved6 = -300;
  o.slideShowDelay = 60;
  o.slideShowEffect = 5;
  o.pictureFilter = ".JPG;.PNG";
  o.saveFolder = "/home/u/saved pictures";
  o.batchFolder = "/tmp/out";
  o.batchPattern = "page##";
  o.scanDevice = "test:1";
  o.printX = 1234;
  o.printWidth = 2540;
  // Each inner list is one frame, with a parent followed by its children. The second number of a
  // record is its child count: pane 1100 has one child, 30069, and the second frame is a single
  // record without children.
  o.dockLayout = {
      {{1100, 1, 0, 0, 500, 500, 0, 3, 4, 5, 0x100, 0},
       {30069, 0, 0, 0, 300, 100, 2, 1, 4, 5, 0x300, 7}},
      {{30037, 0, 100, 100, 300, 300, 1, 0, 4, 5, 0x100, -1}},
  };
  // The empty second string must keep its place between the tabs, or "1" would move up to the
  // second position when read back.
  StoreEncoderSettings(TheOptions(), "JPEG", {"90", "", "1"});
  StoreOperationParameters(TheOptions(), "Resample", {"640", "480", "", "3"});
  StoreOperationParameters(TheOptions(), "Dither", {"", "", "", "2"});
  // A cleared key must be written out as cleared. If its line were simply left out, loading would
  // bring back the default, Ctrl+O.
  SetCommandKey(kCmdOpenFile, 0, 0);
  SetCommandKey(kCmdOptions, 'O', kModCtrl | kModShift | kModAlt);
  AddRecent(folders, "/home/u/pics", "a.jpg", 1);
  // The reader takes the closing separator off a folder path, so "/srv/p/" becomes "/srv/p". The
  // root is the exception, as nothing would be left of it.
  AddRecent(folders, "/", "", -1);
  // On reading, the path and the file name must be parted at the last slash. A backslash is an
  // ordinary character in both of them here, although it does part a path such as C:\pics\a.jpg.
  AddRecent(folders, "/home/u/back\\slash", "name\\with back=slash.png", 0);
  AddRecent(archives, "/home/u/comics, vol 1.cbz", "17", 2);

  std::string first = Saved();
  Fresh();
  ASSERT_TRUE(LoadSettingsFrom(dir / "out.ini", folders, archives));
  EXPECT_EQ(Saved(), first);

  // o is a reference taken before Fresh, so these checks rely on CreateOptions resetting the same
  // options object rather than putting a new one elsewhere.
  EXPECT_EQ(o.generalFlags, ~(1u | kOptNoRecentHistory));
  EXPECT_EQ(o.undoMemoryKb, 0x80000000u);
  EXPECT_EQ(o.reserved6, -300);
  EXPECT_EQ(o.timerInterval, 333);
  EXPECT_EQ(o.scanDevice, "test:1");
  EXPECT_EQ(o.printX, 1234);
  EXPECT_EQ(o.printWidth, 2540);
  ASSERT_EQ(o.dockLayout.size(), 2u);
  EXPECT_EQ(o.dockLayout[0].size(), 2u);
  EXPECT_EQ(o.dockLayout[1][0][11], -1);
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Dither")[3], "2");
  EXPECT_EQ(FindCommand(kCmdOpenFile)->key, 0u);
  // The sum of the three modifiers: Alt and Shift make 5, as the case "key with Alt" shows, and
  // Ctrl adds 2.
  EXPECT_EQ(FindCommand(kCmdOptions)->modifiers, 7);
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[1]->path, "/");
  EXPECT_EQ(folders[1]->lastFile, "");
  EXPECT_EQ(folders[2]->path, "/home/u/back\\slash");
  EXPECT_EQ(folders[2]->lastFile, "name\\with back=slash.png");
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_EQ(archives[0]->path, "/home/u/comics, vol 1.cbz");
  EXPECT_EQ(archives[0]->lastFile, "17");
  EXPECT_EQ(archives[0]->alignment, 2);
}

// Each case is a whole file that must load, with a check of what it leaves in memory. An ASSERT
// inside a check ends only that lambda, so the remaining cases still run.
TEST_F(SettingsFileTest, EdgeCasesOfReading) {
  struct Case {
    const char* what;
    std::string file;
    std::function<void(const SettingsFileTest&)> check;
  };
  const Case cases[] = {
      {"DIR with a file", Block() + "DIR=1,C:\\pics\\a.jpg\r\n",
       [](const SettingsFileTest& t) {
         // With no slash in the value, the last backslash parts folder and file. The number before
         // the comma is the alignment.
         ASSERT_EQ(t.folders.size(), 1u);
         EXPECT_EQ(t.folders[0]->path, "C:\\pics");
         EXPECT_EQ(t.folders[0]->lastFile, "a.jpg");
         EXPECT_EQ(t.folders[0]->alignment, 1);
       }},
      {"DIR without a file", Block() + "DIR=1,C:\\pics\\\r\nDIR=0,/srv/p/\r\n",
       [](const SettingsFileTest& t) {
         ASSERT_EQ(t.folders.size(), 2u);
         EXPECT_EQ(t.folders[0]->path, "C:\\pics");
         EXPECT_EQ(t.folders[0]->lastFile, "");
         EXPECT_EQ(t.folders[1]->path, "/srv/p");
       }},
      {"DIR without a separator", Block() + "DIR=2,pics\r\n",
       [](const SettingsFileTest& t) {
         ASSERT_EQ(t.folders.size(), 1u);
         EXPECT_EQ(t.folders[0]->path, "pics");
         EXPECT_EQ(t.folders[0]->lastFile, "");
       }},
      {"DIR twice, and in another letter case",
       Block() + "DIR=1,/p/a.jpg\r\nDIR=2,/p/b.jpg\r\nDIR=0,/P/c.jpg\r\n",
       [](const SettingsFileTest& t) {
         // The second line names the same folder as the first and is dropped, so a.jpg and not
         // b.jpg stays. Paths are compared with regard to letter case, which makes /P a folder of
         // its own.
         ASSERT_EQ(t.folders.size(), 2u);
         EXPECT_EQ(t.folders[0]->lastFile, "a.jpg");
         EXPECT_EQ(t.folders[1]->path, "/P");
       }},
      {"ZIP path with commas", Block() + "ZIP=0,12,/a,b/c,d.zip\r\n",
       [](const SettingsFileTest& t) {
         // Only the first two commas part the fields: alignment 0, last file "12", and everything
         // after them is the path, commas included.
         ASSERT_EQ(t.archives.size(), 1u);
         EXPECT_EQ(t.archives[0]->path, "/a,b/c,d.zip");
         EXPECT_EQ(t.archives[0]->lastFile, "12");
         EXPECT_EQ(t.archives[0]->alignment, 0);
       }},
      {"record with an empty second string", Block() + "DEC=JPEG\t75\t\t1\r\nMOD=Blur\t\t\t\t9\r\n",
       [](const SettingsFileTest&) {
         EXPECT_EQ(GetEncoderSettings(TheOptions(), "JPEG"), (EncoderStrings{"75", "", "1"}));
         EXPECT_EQ(GetOperationParameters(TheOptions(), "Blur"),
                   (OperationStrings{"", "", "", "9"}));
       }},
      {"slide show delay 0", Block({{8, "0"}}),
       [](const SettingsFileTest&) { EXPECT_EQ(TheOptions().slideShowDelay, 1); }},
      {"slide show delay 99", Block({{8, "99"}}),
       [](const SettingsFileTest&) { EXPECT_EQ(TheOptions().slideShowDelay, 60); }},
      {"window left -1 is absent", Block({{37, "-1"}, {38, "5"}}),
       [](const SettingsFileTest&) {
         // Left and top are handled one by one: the -1 leaves the left edge at its default 0,
         // while the 5 next to it is still taken.
         EXPECT_EQ(TheOptions().windowLeft, 0);
         EXPECT_EQ(TheOptions().windowTop, 5);
       }},
      {"key30001=0 clears the key", Block() + "key30001=0\r\n",
       [](const SettingsFileTest&) {
         // A lone 0 has a modifiers digit but no key code, and reads as no key at all. The default
         // it replaces is 279: digit 2 for Ctrl, then code 79, the letter O.
         EXPECT_EQ(FindCommand(kCmdOpenFile)->key, 0u);
         EXPECT_EQ(FindCommand(kCmdOpenFile)->modifiers, 0);
       }},
      {"no key for About", Block() + "key30032=279\r\nkey30036=279\r\n",
       [](const SettingsFileTest&) {
         // Neither command takes a key from the file, although 279 is a valid value and works for
         // other commands.
         EXPECT_EQ(FindCommand(kCmdAbout)->key, 0u);
         EXPECT_EQ(FindCommand(kCmdClearRecent)->key, 0u);
       }},
      {"key with Alt", Block() + "key30045=5112\r\n",
       [](const SettingsFileTest&) {
         // The first digit holds the modifiers and the rest is the key code, so 5112 gives 5,
         // which is Alt and Shift, and 112.
         EXPECT_EQ(FindCommand(kCmdOptions)->key, 112u);
         EXPECT_EQ(FindCommand(kCmdOptions)->modifiers, kModAlt | kModShift);
       }},
      {"16-bit fields take the low 16 bits", Block({{35, "65541"}}),
       [](const SettingsFileTest&) { EXPECT_EQ(TheOptions().slideShowEffect, 5); }},
      {"short numeric block", "GL4.2=64\r\n2\r\n0\r\nWIN=1,0,0,0,0,0,0,0,0,0,0,0#\r\nSAVE=/s\r\n",
       [](const SettingsFileTest&) {
         // The header promises 64 numbers, but the third line is not one. That line ends the block
         // and is used up by doing so, which is why its WIN layout is not taken while the SAVE
         // line after it is.
         EXPECT_EQ(TheOptions().startMode, 2);
         EXPECT_EQ(TheOptions().explorerListStyle, 0);
         EXPECT_TRUE(TheOptions().dockLayout.empty());  // the line that ended the block
         EXPECT_EQ(TheOptions().saveFolder, "/s");
       }},
      {"longer numeric block", "GL4.2=66\r\n" + Block().substr(10) + "9\r\n9\r\nPAT=p\r\n",
       [](const SettingsFileTest&) { EXPECT_EQ(TheOptions().batchPattern, "p"); }},
      {"lone LF and lone CR line ends", "GL4.2=2\n2\r0\rSAVE=/a\nBATCH=/b\r",
       [](const SettingsFileTest&) {
         EXPECT_EQ(TheOptions().startMode, 2);
         EXPECT_EQ(TheOptions().saveFolder, "/a");
         EXPECT_EQ(TheOptions().batchFolder, "/b");
       }},
      {"texts cut to their fields",
       Block() + "PAT=" + std::string(30, 'p') + "\r\nDIR=1,/f/" + std::string(100, 'x') +
           "\r\nSAVE=/" + std::string(5000, 's') + "\r\nDEC=" + std::string(70, 'n') + "\t" +
           std::string(70, 'v') + "\r\n",
       [](const SettingsFileTest& t) {
         // An over-long pattern is shortened from 30 to 19 characters, and record names and values
         // from 70 to 63. Paths are treated differently: a shortened one is dropped.
         EXPECT_EQ(TheOptions().batchPattern, std::string(19, 'p'));
         ASSERT_EQ(t.folders.size(), 1u);
         EXPECT_EQ(t.folders[0]->lastFile, "");   // a cut name would name another file
         EXPECT_EQ(TheOptions().saveFolder, "");  // a cut folder would be another folder
         EXPECT_EQ(GetEncoderSettings(TheOptions(), std::string(63, 'n'))[0], std::string(63, 'v'));
       }},
      {"filters are normalised", Block() + "PFILT=*.jpg; *.png\r\nOPFILTER=.ZIP\r\n",
       [](const SettingsFileTest&) {
         EXPECT_EQ(TheOptions().pictureFilter, ".JPG;.PNG");
         EXPECT_EQ(TheOptions().openDialogFilter, ".zip");
       }},
      {"a line after an over-long one",
       Block() + "SAVE=" + std::string(100 * 1024, 'x') + "\r\nBATCH=/b\r\n",
       [](const SettingsFileTest&) {
         // The line of 100 KB must be skipped up to its end. If its tail were taken for a new
         // line, BATCH would no longer start where the reader looks for it.
         EXPECT_EQ(TheOptions().saveFolder, "");
         EXPECT_EQ(TheOptions().batchFolder, "/b");
       }},
      {"docking layout of two frames",
       // 1100 has two children: 1 (with its own child 2) and 3; then 4 floats on its own.
       Block() + "WIN=1100,2,0,0,9,9,0,0,0,0,256,0#1,1,0,0,0,0,0,0,0,0,0,0#2,0,0,0,0,0,0,0,0,0,"
                 "0,0#3,0,0,0,0,0,0,0,0,0,0,0#4,0,0,0,0,0,0,0,0,0,512,0#\r\n",
       [](const SettingsFileTest&) {
         const auto& layout = TheOptions().dockLayout;
         ASSERT_EQ(layout.size(), 2u);
         // The child counts alone decide where a frame ends. 1100 waits for two children, 1 for
         // one more, and after 1, 2 and 3 nothing is open, so 4 begins the second frame.
         ASSERT_EQ(layout[0].size(), 4u);
         EXPECT_EQ(layout[0][0][kDockPane], 1100);
         EXPECT_EQ(layout[0][0][kDockFlags], kDockFlagShown);
         EXPECT_EQ(layout[0][3][kDockPane], 3);
         ASSERT_EQ(layout[1].size(), 1u);
         EXPECT_EQ(layout[1][0][kDockPane], 4);
         EXPECT_EQ(layout[1][0][kDockFlags], kDockFlagTransparent);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Load resets the state first, so no case sees what an earlier one left.
    EXPECT_TRUE(Load(c.file));
    c.check(*this);
  }
}

TEST_F(SettingsFileTest, NoHistoryWritesNoRecentLines) {
  TheOptions().generalFlags |= kOptNoRecentHistory;
  AddRecent(folders, "/p", "a.jpg", 1);
  AddRecent(archives, "/p/a.zip", "3", 1);
  std::string text = Saved();
  EXPECT_EQ(text.find("DIR="), std::string::npos);
  EXPECT_EQ(text.find("ZIP="), std::string::npos);
  Fresh();
  ASSERT_TRUE(LoadSettingsFrom(dir / "out.ini", folders, archives));
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(archives.empty());
  EXPECT_TRUE(TheOptions().generalFlags & kOptNoRecentHistory);
}

// More entries are added than the file may hold. The first 501 folders and 2001 archives are kept
// in order, so the last folder is /f500, and those after them are left out.
TEST_F(SettingsFileTest, RecentListsAreWrittenUpToTheirLimits) {
  for (int i = 0; i < 600; i++) AddRecent(folders, "/f" + std::to_string(i), "", 1);
  for (int i = 0; i < 2100; i++) AddRecent(archives, "/a" + std::to_string(i), "", 1);
  std::string text = Saved();
  Fresh();
  ASSERT_TRUE(LoadSettingsFrom(dir / "out.ini", folders, archives));
  EXPECT_EQ(folders.size(), 501u);
  EXPECT_EQ(archives.size(), 2001u);
  EXPECT_EQ(folders.back()->path, "/f500");

  // A file with more lines than the program writes is read up to the same limits.
  std::string many = Block();
  // The names all differ, so only the limit and not the duplicate check can bring 700 lines down
  // to 501.
  for (int i = 0; i < 700; i++) many += "DIR=1,/g" + std::to_string(i) + "/\r\n";
  Load(many);
  EXPECT_EQ(folders.size(), 501u);
}

TEST_F(SettingsFileTest, ValuesWithLineEndsAreNotWritten) {
  Options& o = TheOptions();
  // Written as it stands, this value would become two lines, and the second would clear the key of
  // the open command. The check of that key after loading shows that no such line got through.
  o.saveFolder = "/evil\r\nkey30001=0";
  o.batchPattern = "a\nb";
  StoreOperationParameters(TheOptions(), "Resample", {"1\t2", "", "", ""});
  StoreOperationParameters(TheOptions(), "Line\nbreak", {"1", "", "", ""});
  StoreEncoderSettings(TheOptions(), "PNG", {"6", "", ""});
  AddRecent(folders, "/odd\nfolder", "a.jpg", 1);
  // A file name that cannot be written costs only the name: the folder is still saved, as "/good/"
  // with nothing after the slash.
  AddRecent(folders, "/good", "odd\nname.jpg", 1);
  // A comma in the last file would shift the fields when read, making "2,/a.zip" the path. It is
  // written as empty, so the archive itself is kept.
  AddRecent(archives, "/a.zip", "1,2", 0);
  AddRecent(archives, "/b\r.zip", "1", 0);

  std::string text = Saved();
  EXPECT_EQ(text.find("SAVE="), std::string::npos);
  EXPECT_EQ(text.find("PAT="), std::string::npos);
  EXPECT_EQ(text.find("MOD="), std::string::npos);
  EXPECT_NE(text.find("DEC=PNG\t6\t\t\r\n"), std::string::npos);
  EXPECT_NE(text.find("DIR=1,/good/\r\n"), std::string::npos);
  EXPECT_NE(text.find("ZIP=0,,/a.zip\r\n"), std::string::npos);

  Fresh();
  ASSERT_TRUE(LoadSettingsFrom(dir / "out.ini", folders, archives));
  EXPECT_EQ(o.saveFolder, "");
  EXPECT_EQ(o.batchPattern, "pic###");
  EXPECT_EQ(FindCommand(kCmdOpenFile)->key, uint32_t('O'));
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->path, "/good");
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_EQ(archives[0]->path, "/a.zip");
}

// Files that must load without a fault and leave the defaults where their values are bad.
TEST_F(SettingsFileTest, HostileFilesYieldDefaults) {
  // Far longer than a numeric, key or path value needs to be, and made of digits, so that length
  // and overflow are tried rather than junk characters.
  const std::string huge(100 * 1024, '7');
  const std::string hugeJunk(100 * 1024, '=');
  struct Case {
    const char* what;
    std::string file;
    // What loading must answer: false where the header line is not accepted, true once it is,
    // however bad the lines after it are.
    bool loads;
  } cases[] = {
      {"empty file", "", false},
      {"no '=' anywhere", "just\r\nsome\r\nlines\r\n", false},
      {"header of another program", "XX4.2=64\r\n" + Block().substr(10), false},
      {"header count 0", "GL4.2=0\r\n", false},
      {"header count junk", "GL4.2=64x\r\n1\r\n", false},
      {"header count overflows", "GL4.2=99999999999\r\n1\r\n", false},
      {"header is an over-long line", "GL" + hugeJunk + "\r\n", false},
      {"binary junk", std::string("\0\xff\x01=\r\n\0\0", 8), false},
      {"only the header", "GL4.2=64", true},
      {"over-long numeric line", Block({{0, huge}}), true},
      {"over-long key lines",
       Block() + "key30001=2" + huge + "\r\nDIR=" + huge + "\r\nWIN=" + hugeJunk + "\r\n" + huge +
           "\r\n",
       true},
      {"junk and overflowing numbers",
       Block({{0, "2x"},
              {3, "--1"},
              {4, "-"},
              {5, "99999999999"},
              {9, "-99999999999"},
              {60, "7 "},
              {19, "0x10"}}),
       true},
      {"broken docking layouts",
       Block() + "WIN=1,0,0,0,0,0,0,0,0,0,0#\r\n"                            // 11 numbers
                 "WIN=1,0,0,0,0,0,0,0,0,0,0,0,0#\r\n"                        // 13 numbers
                 "WIN=1,-1,0,0,0,0,0,0,0,0,0,0#\r\n"                         // negative child count
                 "WIN=1,1,0,0,0,0,0,0,0,0,0,0#\r\n"                          // a child past the end
                 "WIN=1,2,0,0,0,0,0,0,0,0,0,0#2,0,0,0,0,0,0,0,0,0,0,0#\r\n"  // one child short
                 "WIN=1,0,0,0,0,0,0,0,0,0,0,x#\r\n"                          // junk number
                 "WIN=1,0,0,0,0,0,0,0,0,0,0,99999999999#\r\n"                // overflow
                 "WIN=1,0,0,0,0,0,0,0,0,0,0,0\r\n"                           // no '#'
                 "WIN=1,0,0,0,0,0,0,0,0,0,0,0#junk\r\n"       // text after the last '#'
                 "WIN=1,2147483647,0,0,0,0,0,0,0,0,0,0#\r\n"  // huge child count
                 "WIN=,,,,,,,,,,,#\r\n",
       true},
      {"bad key lines",
       Block() + "key30001=879\r\nkey30001=979\r\nkey30001=a79\r\nkey30001=2256\r\nkey30001=2-1\r\n"
                 "key30001=2+5\r\nkey30001=\r\nkey30001=27x\r\nkey30001=299999999999\r\n"
                 "key=279\r\nkeyabc=279\r\nkey99999999999=279\r\nkey-30001=279\r\nkey12345=279\r\n"
                 "key65536=279\r\n",
       true},
      {"bad recent and record lines",
       Block() + "DIR=/no/comma\r\nDIR=,/comma/first\r\nDIR=1,\r\nZIP=1,/one/comma\r\nZIP=1,2,\r\n"
                 "ZIP=nocomma\r\nMOD=notab\r\nMOD=\tempty name\r\nMOD=allempty\t\t\t\t\r\n"
                 "DEC=x\t\t\t\r\n=v\r\nD=1,/short/key\r\nDI\r\n",
       true},
      {"many records in a docking layout",
       [] {
         std::string win = "WIN=";
         // Each record has 12 numbers and no children, so this is 600 frames in 14,400 characters.
         // The layout is expected to stay empty.
         for (int i = 0; i < 600; i++) win += "1,0,0,0,0,0,0,0,0,0,0,0#";
         return Block() + win + "\r\n";
       }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.file), c.loads);
    EXPECT_EQ(Saved(), DefaultFile());
    // The lists are checked separately because the saved text would not show an entry that the
    // writer leaves out.
    EXPECT_TRUE(folders.empty());
    EXPECT_TRUE(archives.empty());
  }
}

TEST_F(SettingsFileTest, ValuesOutOfRangeAreAbsent) {
  // Pairs of a position in the numeric block and a value it must refuse. Unlike the slide show
  // delay, which is moved to the nearest limit, these leave the default: 65536 at position 22
  // keeps 30008, and is not cut to its low 16 bits, 0.
  const std::pair<int, const char*> cases[] = {
      {60, "0"},      {60, "-5"}, {54, "11"},  {54, "-1"},    {41, "-1"}, {41, "11"},
      {29, "-2"},     {56, "-5"}, {59, "3"},   {59, "-2"},    {16, "0"},  {15, "-120"},
      {15, "100000"}, {19, "0"},  {19, "101"}, {19, "65546"}, {17, "5"},  {17, "0"},
      {20, "1"},      {20, "6"},  {5, "51"},   {5, "0"},      {7, "0"},   {7, "51"},
      {53, "-3"},     {52, "3"},  {0, "3"},    {0, "0"},      {1, "5"},   {58, "5"},
      {22, "65536"},  {24, "-7"}, {21, "-2"},  {42, "3"},     {43, "5"},  {51, "2"},
      {50, "2"},
  };
  for (const auto& [index, value] : cases) {
    SCOPED_TRACE(std::to_string(index) + " = " + value);
    EXPECT_TRUE(Load(Block({{index, value}})));
    EXPECT_EQ(Saved(), DefaultFile());
  }
}

TEST_F(SettingsFileTest, MissingFileLeavesTheDefaults) {
  EXPECT_FALSE(LoadSettingsFrom(dir / "missing.ini", folders, archives));
  // A folder can often be opened for reading, with only the read itself failing, so it is a
  // different path from a missing file.
  EXPECT_FALSE(LoadSettingsFrom(dir.path(), folders, archives));  // a folder
  EXPECT_EQ(Saved(), DefaultFile());
}

TEST_F(SettingsFileTest, SettingsFolderIsUsedByDefault) {
  EXPECT_EQ(SettingsFilePath(), SettingsFolder() + "/glanc.ini");
  TheOptions().zoomDelta = 42;
  ASSERT_TRUE(SaveSettings(folders, archives));
  Fresh();
  ASSERT_TRUE(LoadSettings(folders, archives));
  EXPECT_EQ(TheOptions().zoomDelta, 42);
  // This file is in the settings folder and not in the fixture's temporary one, so the test
  // removes it itself.
  fs::remove(SettingsFilePath());
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFile) {
  const std::string old = "GL4.2=1\r\n2\r\n";
  // A folder in the way of the file: nothing can replace it.
  fs::create_directory(dir / "glanc.ini");
  EXPECT_FALSE(SaveSettingsTo(dir / "glanc.ini", folders, archives));
  EXPECT_TRUE(fs::is_directory(dir / "glanc.ini"));
  // Saving does not create a missing parent folder.
  EXPECT_FALSE(SaveSettingsTo(dir / "missing/glanc.ini", folders, archives));

  // Writing fails half-way (the file size limit stands in for a full disk; it holds for
  // root as well). The old file stays and no temporary file is left.
  std::string target = dir / "full.ini";
  WriteFile(target, old);
  {
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the save can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again. 100 bytes end well inside the settings text.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after limit and handler are restored, since a failing
    // check may write to a log file that the limit would hit too.
    bool saved_ok = SaveSettingsTo(target, folders, archives);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_ok);
  }
  EXPECT_EQ(ReadFile(target), old);

  // A read-only folder; root is not held back by permissions, so this part needs a user.
  std::string locked = dir / "locked";
  fs::create_directory(locked);
  WriteFile(locked + "/glanc.ini", old);
  // Without write permission on the folder, no file can be created in it or renamed over the old
  // one.
  chmod(locked.c_str(), 0555);
  if (geteuid() != 0) {
    EXPECT_FALSE(SaveSettingsTo(locked + "/glanc.ini", folders, archives));
    EXPECT_EQ(ReadFile(locked + "/glanc.ini"), old);
    EXPECT_EQ(FileCount(locked), 1u);
  }
  // Write permission is given back because the entries of the folder could not be deleted without
  // it.
  chmod(locked.c_str(), 0755);
  // Only the old file, the locked folder and the folder in the way are left.
  EXPECT_EQ(FileCount(dir.path()), 3u);
}

// Formatting must refuse a layout whose text would be read as something else or not at all, and
// answers with an empty text.
TEST(SettingsDockLayout, FormatRefusesWhatWouldNotReadBack) {
  using Layout = std::vector<DockFrame>;
  DockRecord leaf{5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  DockRecord parent = leaf;
  parent[kDockChildCount] = 1;
  const std::string leafText = "5,0,1,2,3,4,5,6,7,8,9,10#";
  const std::string parentText = "5,1,1,2,3,4,5,6,7,8,9,10#";
  EXPECT_EQ(FormatDockLayout(Layout{DockFrame{leaf}}), leafText);
  EXPECT_EQ(FormatDockLayout(Layout{}), "");
  EXPECT_EQ(FormatDockLayout(Layout{DockFrame{}}), "");            // an empty frame
  EXPECT_EQ(FormatDockLayout(Layout{DockFrame{parent}}), "");      // its child is missing
  // The first leaf has no children and so completes its tree. Written out, the two records would
  // read back as two frames instead of one.
  EXPECT_EQ(FormatDockLayout(Layout{DockFrame{leaf, leaf}}), "");  // two trees in a frame
  Layout two{DockFrame{parent, leaf}, DockFrame{leaf}};
  // Nothing marks the border between frames in the text; parent, child and the lone leaf simply
  // follow each other.
  EXPECT_EQ(FormatDockLayout(two), parentText + leafText + leafText);
  auto parsed = ParseDockLayout(FormatDockLayout(two));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, two);
  // An empty text is a valid layout without frames, which is a different answer from the missing
  // result of a refused text.
  ASSERT_TRUE(ParseDockLayout(""));
  EXPECT_TRUE(ParseDockLayout("")->empty());
}

}  // namespace
}  // namespace glanc
