/*
 * Checks opening folders, files and archives and moving between their pictures, by sending
 * commands at real files in a temporary tree. Open and Run start the work through OpenPath or
 * RunCommand, then Settle waits for the folder loader thread and runs the callbacks it posted.
 * Results are read back from shared state: ThePictureList, TheMainFrame and TheNavigationModels.
 * An assertion made before Settle may therefore still see the previous folder. Archives are
 * in-memory levels built by the fixture, and message boxes are recorded in fake.shown and answered
 * from fake.answers. The plain TEST cases check helper functions without the fixture.
 */
#include "app/navigation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_fixture.h"
#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/key_handler.h"
#include "app/key_names.h"
#include "app/navigation_models.h"
#include "app/view_mode.h"
#include "browse/filter.h"
#include "browse/picture_list.h"
#include "browse/recent_lists.h"
#include "browse/series.h"
#include "image/codec_table.h"
#include "platform/folder_watch.h"
#include "process/undo_history.h"
#include "support/fake_archive_levels.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// A folder tree made by the test and removed after it.
class Folders {
 public:
  const std::string& root() const { return folder_.path(); }
  std::string Path(const std::string& relative) const { return folder_ / relative; }
  // Makes an empty file, with its parent folders, and returns its full path. O_TRUNC empties a
  // file that is already there. A failed open is not reported here, so it shows up later as a
  // failed expectation.
  std::string File(const std::string& relative) {
    std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    return path;
  }
  // Calling this again for a folder that exists is harmless, since create_directories leaves it as
  // it is; one test below does so in a loop.
  std::string Folder(const std::string& relative) {
    fs::create_directories(Path(relative));
    return Path(relative);
  }

 private:
  test::TempFolder folder_{"nav"};
};

// Wires navigation to fakes that record what reaches the user. The view is not connected here: a
// test that expects panel texts must set panes.view itself.
class NavigationTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    ConnectNavigation();
    // The facts are built anew at each call, so a test can change validPicture halfway and the
    // next command sees the new value.
    window.facts = [this] {
      CommandFacts f;
      f.validPicture = validPicture;
      return f;
    };
    TheMainFrame().panes.window = &window;
    window.beep = [this] { beeps++; };
    // The tests that look at panels put the view in.
    view.panel = [this](std::string_view title, std::string_view text) {
      panels.push_back(std::string(title) + ": " + std::string(text));
    };
    // The list calls these two hooks to enter and leave an archive, so the .zip files on disk can
    // stay empty and are not parsed.
    ThePictureList().archives = &archives;
    archives.open = [this](PictureList&, ListLevel& level, ContainerEntry& row) {
      return OpenFakeArchive(level, row);
    };
    // Releases the level through the row that owns it, the same row whose child OpenFakeArchive
    // set. The archive pointer must not be used after FreeChildLevel. False means that there was
    // no archive level to close.
    archives.close = [](PictureList& l) {
      ListLevel* archive = l.archiveLevel;
      if (!archive || !archive->isArchive || !archive->ownerEntry) return false;
      FreeChildLevel(*archive->ownerEntry);
      return true;
    };
  }

  // An archive of three members numbered 10, 11, 12; one named "bad.zip" does not open.
  bool OpenFakeArchive(ListLevel& level, ContainerEntry& row) {
    // Failure leaves row.child untouched and passes the reason through errorText, which the tests
    // expect to see in a panel or message box.
    if (row.name == "bad.zip") {
      ThePictureList().errorText = "Cannot open bad.zip";
      return false;
    }
    // Only successful opens are recorded, in order, so a reopened archive appears twice and
    // bad.zip does not appear.
    opened.push_back(std::string(row.name));
    auto* child = new ListLevel();
    child->isArchive = 1;
    // Both links back are needed: the close hook and Browsed find the archive's row through
    // ownerEntry, and parent leads to the level that holds that row.
    child->parent = &level;
    child->ownerEntry = &row;
    // The ids start at 10 so that they cannot be mistaken for list indexes: m1.jpg is index 0 but
    // id 10, and m2.jpg is index 1 but id 11.
    int id = 10;
    for (const char* member : {"m1.jpg", "m2.jpg", "m3.jpg"}) {
      auto entry = MakePictureEntry(member, member);
      entry->memberId = id++;
      child->pictures.push_back(std::move(entry));
    }
    // From here the row holds the level, which was allocated with new and is later released by
    // FreeChildLevel.
    row.child = child;
    return true;
  }

  // Lets the folder loader finish and runs what it posted, as the main loop would.
  void Settle() {
    // Ends at once when no loader runs, otherwise when the loader reports kFinished. A scan that
    // is being held back must be released or stopped first, or this loops forever.
    while (FolderLoaderRunning() && FolderLoaderState() != WorkerState::kFinished)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The posted callbacks run here, on the test's own thread, so what they changed can be checked
    // as soon as Settle returns.
    fake.RunPosted();
  }

  // Opens a path and waits for its list. Tests that need the moment between the two call OpenPath
  // directly.
  void Open(const std::string& path) {
    OpenPath(path, false);
    Settle();
  }

  // notify carries what a control reports along with its command, such as kComboSelEndOk; 0 stands
  // for a plain command. Settling afterwards also covers commands that start a scan, such as going
  // up a folder.
  void Run(CommandId command, uint32_t notify = 0) {
    RunCommand(MakeCommandParam(command, notify));
    Settle();
  }

  // Gives the name of the current picture in the level being shown, which may be an archive's. An
  // empty string means that no entry matches currentIndex, for example when it is -1.
  std::string Current() {
    const PictureList& list = ThePictureList();
    const PictureEntry* entry = ItemAt(list.currentLevel->pictures, list.currentIndex);
    return entry ? std::string(entry->name) : "";
  }

  // Collects the message texts in the order shown, so one comparison checks their number, order
  // and wording.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& shown : fake.shown) texts.push_back(shown.text);
    return texts;
  }

  // GoogleTest builds a new fixture object for each test, so each test starts with its own empty
  // tree and fresh counters.
  Folders folders;
  FakeArchiveLevels archives;
  // What window.facts reports as validPicture; the delete test clears it to see the command
  // refused.
  bool validPicture = true;
  int beeps = 0;
  // Panel texts as "title: text", in the order shown.
  std::vector<std::string> panels;
  // Names of the archives that OpenFakeArchive opened, oldest first.
  std::vector<std::string> opened;
};

// Runs of digits match whatever their value or length, so a1 and a12 belong together, while the
// other characters must agree apart from case. The extension's text is not compared: A1.JPG and
// a2.png match. The test is not symmetric: a candidate without an extension is refused, but a
// current name without one is accepted.
TEST(Series, NamesThatDifferOnlyInDigits) {
  struct Case {
    const char* current;
    const char* candidate;
    bool same;
  };
  const Case cases[] = {
      {"chap01_p003.jpg", "chap01_p004.jpg", true},
      {"chap01_p003.jpg", "chap02_p001.jpg", true},
      {"chap02_p001.jpg", "cover.jpg", false},
      {"a1.jpg", "a12.jpg", true},
      {"a12.jpg", "a1.jpg", true},
      {"a1.jpg", "a1b.jpg", false},
      {"A1.JPG", "a2.png", true},
      {"page1.jpg", "page1", false},  // no extension
      {"page1", "page2.jpg", true},
      {".1.jpg", ".2.jpg", true},
      {"x.jpg", "y.jpg", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameSeries(c.current, c.candidate), c.same) << c.current << " " << c.candidate;
}

// Indexes 0 to 2 are one series and 3 is another. Going forward from 0 skips to 3, the first name
// that differs. Going back from 3 gives 2, the nearest picture of the earlier series and not its
// first one. From 1 the walk back reaches the start without finding another series and gives -1.
TEST(Series, StepsOverARun) {
  ListLevel level;
  for (const char* name : {"chap01_p003.jpg", "chap01_p004.jpg", "chap02_p001.jpg", "cover.jpg"})
    level.pictures.push_back(MakePictureEntry(name, name));
  EXPECT_EQ(NextSeriesIndex(level, 0), 3);
  EXPECT_EQ(NextSeriesIndex(level, 3), -1);
  EXPECT_EQ(PreviousSeriesIndex(level, 1), -1);  // the series starts the list
  EXPECT_EQ(PreviousSeriesIndex(level, 3), 2);
  // Indexes outside the list, here -1 and 4 with four pictures, also give -1.
  EXPECT_EQ(NextSeriesIndex(level, -1), -1);
  EXPECT_EQ(PreviousSeriesIndex(level, 4), -1);
}

// The parent of a top-level folder is "/" and not an empty string. The root itself and a name
// without a slash have no parent, which is told by nullopt.
TEST(Paths, ParentFolders) {
  EXPECT_EQ(ParentFolder("/x"), "/");
  EXPECT_EQ(ParentFolder("/a/b"), "/a");
  EXPECT_EQ(ParentFolder("/"), std::nullopt);
  EXPECT_EQ(ParentFolder("name"), std::nullopt);
}

TEST(RecentLists, RecordingFindingAndLimits) {
  RecentList list;
  RecentRecord first = RecordRecent(list, "/a");
  EXPECT_FALSE(first.found);
  EXPECT_EQ(first.entry->alignment, -1);
  RecordRecent(list, "/b");
  // The newest entry is at the front, so after /a and /b the entry at 1 is /a. Its file name is
  // set so that the checks below can tell a moved entry from a newly made one.
  SetLastFile(list[1].get(), "pic.jpg");
  RecentRecord again = RecordRecent(list, "/a");
  EXPECT_TRUE(again.found);
  EXPECT_EQ(list.front()->path, "/a");
  EXPECT_EQ(list.front()->lastFile, "pic.jpg");
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(FindRecent(list, "/A"), nullptr);  // two spellings, two folders
  // A name of 100 characters is refused and the old one stays; 99 is the longest that is stored.
  SetLastFile(list.front().get(), std::string(100, 'x'));
  EXPECT_EQ(list.front()->lastFile, "pic.jpg");
  SetLastFile(list.front().get(), std::string(99, 'x'));
  EXPECT_EQ(list.front()->lastFile.size(), 99u);

  RecentList limited;
  // 405 paths are recorded, numbered 0 to 404. The limit drops the four oldest, /z0 to /z3, which
  // leaves /z4 to /z404: 401 entries.
  for (int i = 0; i < 405; i++) RecordRecent(limited, "/z" + std::to_string(i), kMaxRecentArchives);
  EXPECT_EQ(limited.size(), 401u);
  EXPECT_EQ(limited.front()->path, "/z404");
  EXPECT_EQ(limited.back()->path, "/z4");
}

TEST(OpenDialogFilter, PatternsPairsAndCase) {
  // Each extension gets a star in front, and a missing final semicolon is added. An empty filter
  // stays empty and does not turn into a lone star.
  EXPECT_EQ(FilterPatterns(".BMP;.JPG;"), "*.BMP;*.JPG;");
  EXPECT_EQ(FilterPatterns(".png"), "*.png;");
  EXPECT_EQ(FilterPatterns(""), "");
  std::string longFilter;
  // Each piece such as ".AB7;" grows to six characters with its star, so 300 of them need 1800,
  // well over the limit of 1022. The cut has to leave a semicolon at the end, so that the last
  // pattern is not broken off.
  for (int i = 0; i < 300; i++) longFilter += ".AB" + std::to_string(i % 10) + ";";
  std::string cut = FilterPatterns(longFilter);
  EXPECT_LE(cut.size(), 1022u);
  EXPECT_EQ(cut.back(), ';');

  // The arguments are the picture, archive and custom filters, each giving one pair, followed by
  // "All files". The custom pair has no fixed name and shows its own extensions as its
  // description.
  std::vector<DialogFilter> pairs = OpenDialogFilters(".JPG;.PNG", ".ZIP", ".zip;.png");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].description, "Picture files");
  EXPECT_EQ(pairs[0].patterns, "*.JPG;*.PNG;");
  EXPECT_EQ(pairs[1].description, "Archive files");
  EXPECT_EQ(pairs[2].description, ".zip;.png;");
  EXPECT_EQ(pairs[2].patterns, "*.zip;*.png;");
  EXPECT_EQ(pairs[3].description, "All files");
  // Empty filters give no pair, so only the archive pair and "All files" remain.
  EXPECT_EQ(OpenDialogFilters("", ".ZIP", "").size(), 2u);

  // Letters become two-case classes, while the digit in P2 stays as it is. The semicolons between
  // patterns become spaces.
  EXPECT_EQ(CaseInsensitivePatterns("*.jpg;*.P2;"), "*.[jJ][pP][gG] *.[pP]2");
  EXPECT_TRUE(MatchesDialogPatterns("*.JPG;*.PNG;", "holiday.jpg"));
  EXPECT_TRUE(MatchesDialogPatterns("*.JPG;*.PNG;", "HOLIDAY.Png"));
  // A pattern must match the whole name, so *.JPG does not accept .jpeg.
  EXPECT_FALSE(MatchesDialogPatterns("*.JPG;*.PNG;", "holiday.jpeg"));
  EXPECT_TRUE(MatchesDialogPatterns("*", "README"));
}

TEST_F(NavigationTest, OpeningAFolderSelectsItsFirstPicture) {
  // The files are made out of order to show the sorting, and notes.txt is there to be left out of
  // the count.
  for (const char* name : {"b.jpg", "a.jpg", "c.png", "notes.txt"}) folders.File(name);
  folders.Folder("sub");
  Open(folders.root() + "/");  // one trailing separator goes
  PictureList& list = ThePictureList();
  EXPECT_EQ(list.folderPath, folders.root());
  EXPECT_EQ(list.root.PictureCount(), 3);
  EXPECT_EQ(Current(), "a.jpg");  // sorted by name
  NavigationModels& models = TheNavigationModels();
  EXPECT_EQ(models.windowTitle, "a.jpg");
  // One row for the folder sub and one for each of the three pictures.
  EXPECT_EQ(models.folderCombo.rows, 4);
  EXPECT_EQ(models.folderCombo.selected, 1);  // after the folder row
  EXPECT_EQ(models.folderCombo.text, "");
  EXPECT_EQ(models.archiveCombo.text, "Not browsing archive");
  EXPECT_EQ(models.address.text, folders.root());
  EXPECT_EQ(models.address.items, std::vector<std::string>{folders.root()});
  EXPECT_FALSE(models.buttons.first);
  EXPECT_TRUE(models.buttons.next);
  EXPECT_TRUE(models.buttons.goUp);
  // Showing a picture also stores its name in the folder's recent entry, which a later open of the
  // folder relies on.
  EXPECT_EQ(TheMainFrame().recentFolders.front()->lastFile, "a.jpg");
  EXPECT_TRUE(fake.shown.empty());
}

TEST_F(NavigationTest, PictureCommandsMoveAndStopAtTheEnds) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folders.File(name);
  Open(folders.root());
  Run(kCmdNextFile);
  EXPECT_EQ(Current(), "b.jpg");
  // kCmdNextFile2 takes the same step as kCmdNextFile.
  Run(kCmdNextFile2);
  EXPECT_EQ(Current(), "c.jpg");
  Run(kCmdNextFile);  // past the end: a beep and nothing else
  EXPECT_EQ(Current(), "c.jpg");
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(TheNavigationModels().buttons.last);
  Run(kCmdFirstFile);
  EXPECT_EQ(Current(), "a.jpg");
  Run(kCmdPreviousFile);
  EXPECT_EQ(beeps, 2);
  Run(kCmdLastFile);
  EXPECT_EQ(Current(), "c.jpg");
  EXPECT_EQ(TheMainFrame().lastCommand, 0);

  // In the explorer the picture commands do nothing.
  TheMainFrame().viewMode = ViewMode::Explorer;
  Run(kCmdFirstFile);
  EXPECT_EQ(Current(), "c.jpg");
}

TEST_F(NavigationTest, NextSeriesSkipsTheRunOnARealFolder) {
  for (const char* name : {"chap01_p003.jpg", "chap01_p004.jpg", "chap02_p001.jpg", "cover.jpg"})
    folders.File(name);
  Open(folders.root());
  EXPECT_EQ(Current(), "chap01_p003.jpg");
  Run(kCmdNextSeries);
  EXPECT_EQ(Current(), "cover.jpg");
  Run(kCmdPreviousSeries);
  EXPECT_EQ(Current(), "chap02_p001.jpg");
  // From index 2, two steps back and one forward end at index 1, the second picture of the first
  // series. No other series comes before it, so the next command must leave the picture where it
  // is.
  Run(kCmdPreviousFile);
  Run(kCmdPreviousFile);
  Run(kCmdNextFile);
  Run(kCmdPreviousSeries);  // the series reaches back to the first picture
  EXPECT_EQ(Current(), "chap01_p004.jpg");
}

TEST_F(NavigationTest, RandomJumpNeverStaysOnTheCurrentPicture) {
  folders.File("one.jpg");
  folders.File("two.jpg");
  Open(folders.root());
  int r = 0;
  // A counter replaces chance to make the test repeatable. Its first value, 0, taken modulo the
  // two pictures would name the current one, so a jump without special care would stay in place.
  ThePictureList().random = [&r] { return r++; };
  for (int i = 0; i < 8; i++) {
    std::string before = Current();
    Run(kCmdRandomPage);
    EXPECT_NE(Current(), before) << i;
  }
  TheMainFrame().viewMode = ViewMode::Explorer;
  std::string before = Current();
  Run(kCmdRandomPage);
  EXPECT_EQ(Current(), before);
}

TEST_F(NavigationTest, AReopenedFolderSelectsItsLastViewedFile) {
  std::string first = folders.Folder("first");
  std::string second = folders.Folder("second");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folders.File("first/" + std::string(name));
  folders.File("second/x.jpg");
  Open(first);
  // Viewing c.jpg stores it as the last file of first. That entry survives opening second and
  // decides the selection when first is opened again.
  Run(kCmdLastFile);
  Open(second);
  EXPECT_EQ(Current(), "x.jpg");
  Open(first);
  EXPECT_EQ(Current(), "c.jpg");
  // The reopened folder moves to the front of the list and is not entered a second time.
  std::vector<std::string> items = {first, second};
  EXPECT_EQ(TheNavigationModels().address.items, items);
}

TEST_F(NavigationTest, AFileOfTheShownFolderIsSelectedWithoutARescan) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folders.File(name);
  int scans = 0;
  // Wraps the real ScanFolder with a counter, so the list is filled as usual while the number of
  // scans can be checked.
  SetFolderScan([&scans](PictureList& list, std::string_view folder, bool r) {
    scans++;
    return ScanFolder(list, folder, r);
  });
  Open(folders.root());
  // The file's folder is already shown, so the existing list is used and the count stays at 1.
  Open(folders.Path("b.jpg"));
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(Current(), "b.jpg");
  Open(folders.Path("c.jpg"));
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(Current(), "c.jpg");
}

TEST_F(NavigationTest, OpeningAFileOfAnotherFolderSelectsIt) {
  folders.File("pics/a.jpg");
  folders.File("pics/b.jpg");
  // The file's parent becomes the shown folder, and the file is selected where a plain open of the
  // folder would pick a.jpg.
  Open(folders.Path("pics/b.jpg"));
  EXPECT_EQ(ThePictureList().folderPath, folders.Path("pics"));
  EXPECT_EQ(Current(), "b.jpg");
}

TEST_F(NavigationTest, MessagesOfPathsThatCannotBeOpened) {
  MainFrame& frame = TheMainFrame();
  // The two paths differ in their parent: that of gone.jpg exists, that of nowhere/gone.jpg does
  // not. Only the first message can therefore add a "Found:" line.
  std::string missing = folders.Path("gone.jpg");
  std::string deep = folders.Path("nowhere/gone.jpg");
  RecordRecent(frame.recentFolders, missing);

  // These calls need no Settle, because a path that cannot be opened starts no loader, as the last
  // check confirms.
  OpenPath("", false);
  // A path that is too long gets the same message as an empty one.
  OpenPath(std::string(5000, 'a'), false);
  OpenPath(missing, false);
  OpenPath(deep, false);
  std::vector<std::string> expected = {
      "Invalid file name length!",
      "Invalid file name length!",
      "File/folder " + missing + " not found\nFound: " + folders.root(),
      "File/folder " + deep + " not found",
  };
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(fake.shown[2].caption, "Error");
  EXPECT_EQ(fake.shown[2].icon, MessageIcon::Error);
  EXPECT_TRUE(frame.recentFolders.empty());  // the missing path left the list
  EXPECT_EQ(TheNavigationModels().address.text, deep);
  // Each of the four failures asks for the focus, so that the user can correct the path in the
  // address bar.
  EXPECT_EQ(TheNavigationModels().address.focusRequests, 4);
  EXPECT_FALSE(FolderLoaderRunning());
}

TEST_F(NavigationTest, AnUnlistedFileIsIdentifiedByContent) {
  // Files are recognized by content through the codec tables, so these must be complete before the
  // open.
  CreateCodecTables(true);
  FinishCodecTables();
  // A valid small PPM: 2 by 2 pixels with three one-byte samples each need the 12 bytes after the
  // header.
  std::ofstream(folders.File("scan.dat"), std::ios::binary) << "P6 2 2 255\n"
                                                            << std::string(12, 'x');
  folders.File("notes.txt");
  // The message about an unsupported file goes to a panel, which is recorded only with a view
  // connected.
  TheMainFrame().panes.view = &view;
  fake.answers.push_back(MessageAnswer::Ok);
  Open(folders.Path("scan.dat"));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "This file is recognized as PPM.\nAdd it to the filter list?");
  EXPECT_EQ(fake.shown[0].caption, "New file type");
  // Agreeing to the question added the extension itself, without regard to case, and not just this
  // one file.
  EXPECT_TRUE(IsPicture("other.DAT"));
  EXPECT_EQ(TheMainFrame().lastOpenSupported, 1);
  EXPECT_EQ(Current(), "scan.dat");

  Open(folders.Path("notes.txt"));
  EXPECT_EQ(fake.shown.size(), 1u);  // nothing reads it: no question
  EXPECT_EQ(TheMainFrame().lastOpenSupported, 0);
  ASSERT_FALSE(panels.empty());
  EXPECT_EQ(panels.back(), "Not a supported file type!: " + folders.Path("notes.txt"));
}

TEST_F(NavigationTest, AFolderWithoutPicturesLeavesTheRecentList) {
  std::string empty = folders.Folder("empty");
  folders.Folder("empty/sub");
  // The folder opens and stays in the address bar, but with neither pictures nor archives it is
  // not kept among the recent folders.
  Open(empty);
  EXPECT_EQ(TheNavigationModels().folderCombo.text, "No supported file found");
  EXPECT_TRUE(TheMainFrame().recentFolders.empty());
  EXPECT_EQ(TheNavigationModels().address.text, empty);
}

TEST_F(NavigationTest, TheRootOpensAndHasNoParent) {
  // What the machine's root folder holds is unknown to the test, so only the path and the way up
  // are checked.
  Open("/");
  EXPECT_EQ(ThePictureList().folderPath, "/");
  EXPECT_EQ(ThePictureList().hasParent, 0);
  EXPECT_FALSE(TheNavigationModels().buttons.goUp);
  std::string before = ThePictureList().folderPath;
  Run(kCmdGoUp);
  EXPECT_EQ(ThePictureList().folderPath, before);
}

TEST_F(NavigationTest, GoUpOpensTheParentFolder) {
  folders.File("top.jpg");
  folders.File("inner/x.jpg");
  Open(folders.Path("inner"));
  Run(kCmdGoUp);
  EXPECT_EQ(ThePictureList().folderPath, folders.root());
  EXPECT_EQ(Current(), "top.jpg");
}

TEST_F(NavigationTest, HoldingCtrlListsThePicturesOfSubfolders) {
  folders.File("a.jpg");
  folders.File("deeper/b.jpg");
  // The key is read through this hook when the folder is opened and makes the scan include
  // subfolders. A picture found there is named by its path below the opened folder, as
  // deeper/b.jpg shows.
  window.ctrlHeld = [] { return true; };
  Open(folders.root());
  EXPECT_EQ(ThePictureList().root.PictureCount(), 2);
  Run(kCmdLastFile);
  EXPECT_EQ(Current(), "deeper/b.jpg");
}

class ArchiveNavigationTest : public NavigationTest {
 protected:
  // The root gets two folders and three archives but no picture of its own, so opening it goes on
  // into the first archive.
  void SetUp() override {
    NavigationTest::SetUp();
    folders.Folder("A");
    folders.Folder("B");
    folders.File("B/inside.jpg");
    for (const char* name : {"x.zip", "y.zip", "z.zip"}) folders.File(name);
  }
  // Gives the name of the archive being browsed, taken from the row that owns its level, or an
  // empty string outside archives. The flag and both pointers are tested because they are separate
  // pieces of state.
  std::string Browsed() {
    const PictureList& list = ThePictureList();
    if (!list.browsingArchive || !list.archiveLevel || !list.archiveLevel->ownerEntry) return "";
    return std::string(list.archiveLevel->ownerEntry->name);
  }
};

TEST_F(ArchiveNavigationTest, NextAndPreviousArchiveOverFoldersAndArchives) {
  Open(folders.root());
  EXPECT_EQ(Browsed(), "x.zip");  // the first archive is entered
  EXPECT_EQ(Current(), "m1.jpg");
  EXPECT_EQ(TheMainFrame().recentArchives.front()->path, folders.Path("x.zip"));
  // The archive combo lists the three members made by OpenFakeArchive.
  EXPECT_EQ(TheNavigationModels().archiveCombo.rows, 3);
  Run(kCmdNextArchive);
  EXPECT_EQ(Browsed(), "y.zip");
  Run(kCmdNextArchive);
  EXPECT_EQ(Browsed(), "z.zip");
  Run(kCmdNextArchive);  // the last one: nothing
  EXPECT_EQ(Browsed(), "z.zip");
  Run(kCmdPrevArchive);
  Run(kCmdPrevArchive);
  EXPECT_EQ(Browsed(), "x.zip");
  // Moving back opens y.zip and x.zip a second time. The step past the last archive adds nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{"x.zip", "y.zip", "z.zip", "y.zip", "x.zip"}));
  // Before the first archive comes the last folder, which is opened.
  Run(kCmdPrevArchive);
  EXPECT_EQ(ThePictureList().folderPath, folders.Path("B"));
  EXPECT_EQ(Current(), "inside.jpg");
  EXPECT_EQ(TheMainFrame().lastCommand, 0);
}

TEST_F(ArchiveNavigationTest, AnArchiveRemembersItsMemberAndGoUpLeavesIt) {
  Open(folders.root());
  Run(kCmdNextFile);
  EXPECT_EQ(Current(), "m2.jpg");
  // An archive's entry stores the member's id and not its name: ids start at 10, so m2.jpg is 11.
  EXPECT_EQ(TheMainFrame().recentArchives.front()->lastFile, "11");
  Run(kCmdNextArchive);
  EXPECT_EQ(Current(), "m1.jpg");
  Run(kCmdPrevArchive);
  EXPECT_EQ(Browsed(), "x.zip");
  EXPECT_EQ(Current(), "m2.jpg");  // back at the member viewed last
  ASSERT_EQ(TheMainFrame().recentArchives.size(), 2u);

  // Going up from an archive leads to the folder that contains it, not to that folder's parent.
  Run(kCmdGoUp);
  EXPECT_EQ(Browsed(), "");
  EXPECT_EQ(ThePictureList().folderPath, folders.root());
  EXPECT_TRUE(ThePictureList().root.pictures.empty());
  EXPECT_EQ(TheNavigationModels().archiveCombo.text, "Not browsing archive");
}

TEST_F(ArchiveNavigationTest, AnArchiveThatDoesNotOpenShowsItsError) {
  // This name sorts before x.zip, so it becomes the first archive and is the one entered on
  // opening.
  folders.File("bad.zip");
  TheMainFrame().panes.view = &view;
  Open(folders.root());  // the first archive is entered, and fails
  int bad = FindInFolderLevel(ThePictureList(), "bad.zip").row;
  // Folders come before archives: A and B take rows 0 and 1, so the first archive is at row 2,
  // equal to the folder count.
  EXPECT_EQ(ThePictureList().root.folderCount, bad);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels.back(), "Error: Cannot open bad.zip");
  // No picture is current: the next step starts at the folder's first picture.
  EXPECT_EQ(ThePictureList().currentIndex, -1);

  // Tried once: the row keeps the empty level, which shows no rows.
  EnterRow(kFolderComboLevel, bad, false);
  EXPECT_EQ(panels.size(), 1u);
  // After the failure the other archives were not tried in its place.
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(TheNavigationModels().archiveCombo.text, "No supported file");
  EXPECT_TRUE(fake.shown.empty());

  // In the explorer the error comes in a message box.
  TheMainFrame().viewMode = ViewMode::Explorer;
  // A new scan makes new rows, so the earlier attempt no longer counts and bad.zip is tried again.
  Open(folders.root());
  EnterRow(0, bad, false);
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Cannot open bad.zip");
  EXPECT_EQ(fake.shown[0].caption, "Error");
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
}

TEST_F(NavigationTest, RecentArchivesStopGrowingAt401) {
  for (int i = 0; i < 405; i++) {
    char name[16];
    // Three digits make the order by name equal to the order by number, so row 0 is a000.zip and
    // the last row is a404.zip.
    snprintf(name, sizeof name, "a%03d.zip", i);
    folders.File(name);
  }
  Open(folders.root());
  const PictureList& list = ThePictureList();
  for (int row = 0; row < list.root.ContainerCount(); row++)
    EnterRow(kFolderComboLevel, row, false);
  const RecentList& recent = TheMainFrame().recentArchives;
  EXPECT_EQ(recent.size(), kMaxRecentArchives);
  EXPECT_EQ(recent.front()->path, folders.Path("a404.zip"));
  // Of the 405 archives entered, the four oldest, a000 to a003, fell off the end.
  EXPECT_EQ(recent.back()->path, folders.Path("a004.zip"));
}

TEST_F(NavigationTest, DeletingKeepsTheIndexOrMovesBackAtTheEnd) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folders.File(name);
  Open(folders.root());
  Run(kCmdNextFile);
  // Answers are used in turn; once this Cancel is taken, the later deletes get the fake's own OK.
  fake.answers.push_back(MessageAnswer::Cancel);
  Run(kCmdDeleteFile);
  EXPECT_TRUE(fs::exists(folders.Path("b.jpg")));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Delete " + folders.Path("b.jpg") + "?");
  EXPECT_EQ(fake.shown[0].caption, "Confirm Delete");
  EXPECT_EQ(fake.shown[0].buttons, MessageButtons::OkCancel);

  // b.jpg was at index 1 of three, so c.jpg moves into index 1 and becomes current. Deleting that
  // one leaves a single row, index 1 is past the end, and the selection falls back to 0.
  Run(kCmdDeleteFile);  // the fake answers OK
  EXPECT_FALSE(fs::exists(folders.Path("b.jpg")));
  EXPECT_EQ(Current(), "c.jpg");  // the same index
  EXPECT_EQ(TheNavigationModels().folderCombo.rows, 2);
  EXPECT_EQ(TheNavigationModels().folderCombo.selected, 1);
  EXPECT_EQ(TheNavigationModels().windowTitle, "c.jpg");

  Run(kCmdDeleteFile);  // the last picture: one back
  EXPECT_EQ(Current(), "a.jpg");
  // With the only picture gone nothing is current, so the status is cleared and the list is empty.
  Run(kCmdDeleteFile);
  EXPECT_EQ(Current(), "");
  EXPECT_TRUE(ThePictureList().root.pictures.empty());
  EXPECT_TRUE(TheNavigationModels().statusCleared);
  EXPECT_TRUE(fs::is_empty(folders.root()));
}

TEST_F(NavigationTest, ADeleteThatFailsSaysSo) {
  folders.File("keep.jpg");
  Open(folders.root());
  // The name now stands for a folder with something in it, which unlink cannot remove.
  fs::remove(folders.Path("keep.jpg"));
  folders.File("keep.jpg/inner");
  Run(kCmdDeleteFile);
  std::vector<std::string> expected = {"Delete " + folders.Path("keep.jpg") + "?",
                                       "Unable to delete " + folders.Path("keep.jpg") + "!"};
  EXPECT_EQ(Texts(), expected);
  // The picture stays in the list and stays current, because its file was not removed.
  EXPECT_EQ(Current(), "keep.jpg");
}

TEST_F(NavigationTest, DeleteNeedsAPictureAndNoArchive) {
  folders.File("a.jpg");
  folders.File("x.zip");
  Open(folders.root());
  validPicture = false;
  // Without a valid picture the command ends before it asks anything.
  Run(kCmdDeleteFile);
  EXPECT_TRUE(fake.shown.empty());
  validPicture = true;
  // Archives come before pictures in the rows, so x.zip is row 0 and a.jpg follows it.
  EnterRow(kFolderComboLevel, 0, false);  // into x.zip
  ASSERT_EQ(ThePictureList().browsingArchive, 1);
  Run(kCmdDeleteFile);
  EXPECT_TRUE(fake.shown.empty());
  int explorerDeletes = 0;
  TheMainFrame().panes.explorer = &explorer;
  explorer.deleteSelection = [&explorerDeletes] { explorerDeletes++; };
  TheMainFrame().viewMode = ViewMode::Explorer;
  // In the explorer the command goes to the pane's deleteSelection, even though the archive is
  // still being browsed.
  Run(kCmdDeleteFile);
  EXPECT_EQ(explorerDeletes, 1);
}

// A scan that takes its time: it waits, item by item, until released or stopped.
struct SlowScan {
  // Atomic because the test's thread sets it while the loader's thread polls it.
  std::atomic<bool> release{false};
  std::atomic<int> started{0};
  bool operator()(PictureList& list, std::string_view folder, bool recursive) {
    started++;
    while (!release && !list.stopFlag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The stop flag is looked at again after the wait, so a scan that is both released and stopped
    // still gives up and leaves the list unfilled.
    if (list.stopFlag) return false;
    return ScanFolder(list, folder, recursive);
  }
};

TEST_F(NavigationTest, QuickOpensWithASlowLoaderShowOnlyTheLast) {
  std::vector<std::string> paths;
  for (int i = 0; i < 5; i++) {
    std::string folder = folders.Folder("f" + std::to_string(i));
    folders.File("f" + std::to_string(i) + "/pic" + std::to_string(i) + ".jpg");
    paths.push_back(folder);
  }
  // SlowScan holds atomics and so cannot be copied. The shared pointer lets copies of the lambda
  // use the same flags and keeps them alive as long as one copy exists.
  auto slow = std::make_shared<SlowScan>();
  SetFolderScan([slow](PictureList& l, std::string_view f, bool r) { return (*slow)(l, f, r); });
  int ready = 0;
  FakeNavigator counting;
  // Counts the results that arrive and passes each on to ListReady, so the folder is still shown
  // as usual.
  counting.listReady = [&ready](uint32_t generation) {
    ready++;
    ListReady(generation);
  };
  TheMainFrame().navigator = &counting;
  for (const std::string& path : paths) OpenPath(path, false);  // each stops the one before
  slow->release = true;
  Settle();
  // The scan function was entered for each open; the first four calls left it through the stop
  // flag.
  EXPECT_EQ(slow->started, 5);
  EXPECT_EQ(ThePictureList().folderPath, paths.back());
  EXPECT_EQ(Current(), "pic4.jpg");
  EXPECT_EQ(TheNavigationModels().windowTitle, "pic4.jpg");
  // The four stopped scans were of older generations: none of them got to post.
  EXPECT_EQ(ready, 1);
}

TEST_F(NavigationTest, AStaleResultIsDropped) {
  std::string first = folders.Folder("first");
  std::string second = folders.Folder("second");
  folders.File("first/one.jpg");
  folders.File("second/two.jpg");
  OpenPath(first, false);
  // Waits for the scan but does not run what it posted, so the first result is still queued when
  // the second open starts. Calling Settle here would handle it too early.
  while (FolderLoaderState() != WorkerState::kFinished)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The first scan posted its list; before it is handled, a second open begins.
  OpenPath(second, false);
  Settle();
  EXPECT_EQ(ThePictureList().folderPath, second);
  EXPECT_EQ(Current(), "two.jpg");
  EXPECT_EQ(TheMainFrame().recentFolders.front()->lastFile, "two.jpg");
  // The entry of first has no last file, which shows that its late list never got to select a
  // picture.
  EXPECT_EQ(TheMainFrame().recentFolders.back()->lastFile, "");
}

TEST_F(NavigationTest, EnterWhileLoadingStopsTheScan) {
  folders.File("a.jpg");
  auto slow = std::make_shared<SlowScan>();
  SetFolderScan([slow](PictureList& l, std::string_view f, bool r) { return (*slow)(l, f, r); });
  OpenPath(folders.root(), false);
  // Enter must find the scan under way. The scan is never released, so stopping it is the only way
  // it can end.
  while (FolderLoaderState() != WorkerState::kRunning)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(TheNavigationModels().folderCombo.text, "Loading...");
  Run(kCmdFolderComboEnter);
  EXPECT_FALSE(FolderLoaderRunning());
  EXPECT_EQ(Current(), "");  // the list-ready step stopped after the controls
  // No watch is set on a folder whose load was given up.
  EXPECT_EQ(TheMainFrame().folderWatch, -1);
}

TEST_F(NavigationTest, CommandsThatReadTheListWaitForTheLoader) {
  folders.File("a.jpg");
  folders.File("b.jpg");
  auto slow = std::make_shared<SlowScan>();
  SetFolderScan([slow](PictureList& l, std::string_view f, bool r) { return (*slow)(l, f, r); });
  OpenPath(folders.root(), false);
  // RunCommand is called directly because Run would settle, and that would wait forever for a scan
  // not yet released.
  RunCommand(MakeCommandParam(kCmdNextFile));
  RunCommand(MakeCommandParam(kCmdRandomPage));
  RunCommand(MakeCommandParam(kCmdNextArchive));
  slow->release = true;
  Settle();
  // The commands were dropped and not kept for later; a delayed kCmdNextFile would have ended on
  // b.jpg.
  EXPECT_EQ(Current(), "a.jpg");
}

TEST_F(NavigationTest, TheFolderWatchSeesChangesAfterAScan) {
  folders.File("a.jpg");
  Open(folders.root());
  ASSERT_GE(TheMainFrame().folderWatch, 0);
  // a.jpg was made before the watch was set, so it does not count as a change.
  EXPECT_EQ(PollNavigationWatch(), 0);
  folders.File("new.jpg");
  EXPECT_GT(PollNavigationWatch(), 0);
  EXPECT_EQ(PollNavigationWatch(), 0);  // still armed, nothing new
  fs::rename(folders.Path("new.jpg"), folders.Path("renamed.jpg"));
  ASSERT_EQ(TheMainFrame().navigator, &navigation);
  EXPECT_GT(PollNavigationWatch(), 0);
}

TEST(FolderWatch, OneFolderNotItsSubfolders) {
  Folders folders;
  std::string sub = folders.Folder("sub");
  FolderWatch watch;
  // A folder that does not exist gives false and leaves the descriptor at -1.
  EXPECT_FALSE(ArmFolderWatch(watch, folders.Path("missing")));
  EXPECT_EQ(watch.fd, -1);
  ASSERT_TRUE(ArmFolderWatch(watch, folders.root()));
  // A file made inside sub must not be reported by the watch on its parent; the file made directly
  // in the root below is.
  folders.File("sub/deep.jpg");
  EXPECT_EQ(PollFolderWatch(watch), 0);
  folders.File("top.jpg");
  EXPECT_GT(PollFolderWatch(watch), 0);
  CloseFolderWatch(watch);
  // Polling a closed watch is allowed and reports no changes.
  EXPECT_EQ(PollFolderWatch(watch), 0);
}

TEST_F(NavigationTest, AddressBarCombosAndRecentFolders) {
  std::string first = folders.Folder("first");
  std::string second = folders.Folder("second");
  folders.File("first/a.jpg");
  folders.File("first/b.jpg");
  folders.File("second/c.jpg");
  Open(first);
  SetAddressText(first);
  Run(kCmdAddressBar, kComboSelEndOk);  // the same folder: nothing
  EXPECT_EQ(fake.posted.size(), 0u);
  SetAddressText(second);
  // The address combo opens its text only with kComboSelEndOk. kCmdOpenLocation, used further
  // down, needs no such notification.
  Run(kCmdAddressBar);  // no list selection: nothing
  EXPECT_EQ(ThePictureList().folderPath, first);
  Run(kCmdAddressBar, kComboSelEndOk);
  EXPECT_EQ(ThePictureList().folderPath, second);
  SetAddressText(first);
  Run(kCmdOpenLocation);
  EXPECT_EQ(ThePictureList().folderPath, first);

  // first has no subfolders or archives, so the combo's rows match the picture indexes and row 1
  // is b.jpg.
  SetComboSelection(kFolderComboLevel, 1);
  Run(kCmdFolderCombo, kComboSelEndOk);
  EXPECT_EQ(Current(), "b.jpg");
  SetComboSelection(kFolderComboLevel, 0);
  // Enter acts on the selected row without a notification.
  Run(kCmdFolderComboEnter);
  EXPECT_EQ(Current(), "a.jpg");

  Run(kCmdClearRecent);
  EXPECT_TRUE(TheMainFrame().recentFolders.empty());
  EXPECT_TRUE(TheNavigationModels().address.items.empty());
  EXPECT_EQ(TheNavigationModels().address.text, "");
}

TEST_F(NavigationTest, TheOpenDialogAndFavourites) {
  folders.File("a.jpg");
  std::string fav = folders.Folder("fav");
  folders.File("fav/f.jpg");
  Open(folders.root());
  std::vector<OpenDialogRequest> requests;
  // Stands in for the dialog: it keeps a copy of the request, chooses filter 3 through the pointer
  // and returns a file of another folder.
  window.openDialog = [&](const OpenDialogRequest& request, int32_t* filter) {
    requests.push_back(request);
    *filter = 3;
    return std::optional<std::string>(fav + "/f.jpg");
  };
  Run(kCmdOpenFile);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Select a file to open");
  EXPECT_EQ(requests[0].folder, folders.root());
  EXPECT_EQ(requests[0].initialFile, folders.Path("a.jpg"));
  EXPECT_EQ(requests[0].filterIndex, 1);
  EXPECT_EQ(requests[0].filters.size(), 4u);
  EXPECT_EQ(ThePictureList().folderPath, fav);
  Run(kCmdOpenFile);
  EXPECT_EQ(requests[1].filterIndex, 3);  // the last chosen

  TheOptions().favorites.push_back(std::make_unique<Favorite>(Favorite{folders.root(), "top"}));
  Run(FavoriteCommand(0));
  EXPECT_EQ(ThePictureList().folderPath, folders.root());
}

TEST_F(NavigationTest, ThePictureListPane) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folders.File(name);
  Open(folders.root());
  // A reference to the shared model, so changes made by later commands are seen through it.
  PictureListPaneModel& pane = TheNavigationModels().pane;
  EXPECT_FALSE(pane.visible);
  Run(kCmdPictureList);
  EXPECT_TRUE(pane.visible);
  EXPECT_EQ(pane.rows, 3);
  EXPECT_EQ(pane.selected, 0);
  EXPECT_TRUE(pane.scrollToSelected);
  PaneActivate(2);
  EXPECT_EQ(Current(), "c.jpg");
  EXPECT_EQ(pane.selected, 2);
  EXPECT_EQ(pane.current, 2);
  // Moves only the highlight; c.jpg stays current until Enter shows the highlighted row.
  pane.selected = 1;
  EXPECT_EQ(HandleKey(KeySource::kPictureListPane, {KeyMessage::kKeyDown, kVkEnter, 0}),
            KeyResult::kToList);
  EXPECT_EQ(Current(), "b.jpg");

  EXPECT_STREQ(PaneOrientationItem(), "Vertical scroll");
  PaneToggleOrientation();
  EXPECT_STREQ(PaneOrientationItem(), "Horizontal scroll");
  EXPECT_NE(TheOptions().displayFlags & kDisplaySingleColumnList, 0u);

  // From the explorer, a row of the pane shows the picture view.
  TheMainFrame().viewMode = ViewMode::Explorer;
  PaneActivate(0);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);
  EXPECT_EQ(Current(), "a.jpg");
}

TEST_F(NavigationTest, ExplorerModeSelectsTheRowInsteadOfShowingIt) {
  for (const char* name : {"a.jpg", "b.jpg"}) folders.File(name);
  std::vector<int32_t> selected;
  TheMainFrame().panes.explorer = &explorer;
  explorer.select = [&selected](int32_t row) { selected.push_back(row); };
  TheMainFrame().viewMode = ViewMode::Explorer;
  RecordRecent(TheMainFrame().recentFolders, folders.root());
  // Set by hand so that the open has a remembered file to select without a picture being viewed
  // first.
  TheMainFrame().recentFolders.front()->lastFile = "b.jpg";
  Open(folders.root());
  // b.jpg is row 1, and the pane is told to select just once.
  EXPECT_EQ(selected, std::vector<int32_t>{1});
  EXPECT_EQ(TheNavigationModels().windowTitle, "Glancerly");
}

TEST_F(NavigationTest, AFileOpenedInExplorerModeBecomesTheCurrentPicture) {
  // In other, the archive comic.cbz takes row 0 and the pictures follow by name, so winter.ppm is
  // the second picture but row 2.
  for (const char* name :
       {"first/a.jpg", "other/comic.cbz", "other/autumn.pcx", "other/winter.ppm"})
    folders.File(name);
  TheMainFrame().panes.explorer = &explorer;
  std::vector<int32_t> selected;
  explorer.select = [&selected](int32_t row) { selected.push_back(row); };
  Open(folders.Path("first"));
  TheMainFrame().viewMode = ViewMode::Explorer;

  // Typed in the address bar: the explorer stays and selects the file, which is current.
  SetAddressText(folders.Path("other/winter.ppm"));
  Run(kCmdOpenLocation);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  EXPECT_EQ(Current(), "winter.ppm");
  EXPECT_EQ(TheNavigationModels().folderCombo.selected, 2);  // after the archive's row
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), 2);
  SwitchViewMode();  // T shows it
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);
  EXPECT_EQ(Current(), "winter.ppm");
  EXPECT_EQ(TheNavigationModels().windowTitle, "winter.ppm");

  // Handed over from outside, of another folder or of the one shown: the picture view shows it.
  for (const char* shown : {"other", "first"}) {
    Open(folders.Path(shown));
    SetViewMode(ViewMode::Explorer);
    // This form of OpenPath, which takes the frame, is for paths from outside. Unlike the address
    // bar it leaves the explorer when the path is a file.
    OpenPath(TheMainFrame(), folders.Path("first/a.jpg"));
    Settle();
    EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture) << shown;
    EXPECT_EQ(Current(), "a.jpg");
  }
  // A folder handed over leaves the explorer shown.
  SetViewMode(ViewMode::Explorer);
  OpenPath(TheMainFrame(), folders.Path("other"));
  Settle();
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
}

// Leaving a picture whose edits were not saved asks first; Cancel, or a save that wrote
// nothing, keeps it, and so does a refused close of the window.
TEST_F(NavigationTest, UnsavedEditsAreNotLeftWithoutAsking) {
  struct Case {
    const char* name;
    bool editMode;
    // Any value but 0 counts as unsaved: the row with -1 expects the question too.
    int32_t changes;
    bool promptOff;
    std::optional<MessageAnswer> answer;  // none: no question expected
    // Whether the fake save marks the history as saved; if not, it acts like a save dialog that
    // was cancelled.
    bool saveWrites;
    bool leaves;
  };
  const Case cases[] = {
      {"not editing", false, 2, false, {}, false, true},
      {"no changes", true, 0, false, {}, false, true},
      {"changes undone after a save", true, -1, false, MessageAnswer::Cancel, false, false},
      {"prompt turned off", true, 2, true, {}, false, true},
      {"cancel", true, 2, false, MessageAnswer::Cancel, false, false},
      {"discard", true, 2, false, MessageAnswer::No, false, true},
      {"save", true, 2, false, MessageAnswer::Yes, true, true},
      {"save dialog cancelled", true, 2, false, MessageAnswer::Yes, false, false},
  };
  for (const char* name : {"a.jpg", "b.jpg"}) folders.File(name);
  Open(folders.root());
  MainFrame& frame = TheMainFrame();
  frame.panes.view = &view;
  int saves = 0;
  bool saveWrites = false;
  FakeOwner save;
  // Returns true whether or not anything was written, so navigation must judge by the undo history
  // if the save succeeded.
  save.handle = [&](CommandOwner owner, CommandId command) {
    EXPECT_EQ(owner, CommandOwner::kSave);
    EXPECT_EQ(command, kCmdSaveAs);
    saves++;
    if (saveWrites) MarkHistorySaved(TheUndoHistory());
    return true;
  };
  frame.owners[CommandOwner::kSave] = &save;
  std::vector<int32_t> moves;
  // The fake view only records the step and the list does not move, so a.jpg stays current and
  // each case starts from the same picture.
  view.goTo = [&](int32_t step, int32_t) { moves.push_back(step); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool editing = c.editMode;
    view.editMode = [&] { return editing; };
    TheUndoHistory().changes = c.changes;
    // Sets or clears the one option bit and leaves the other general flags alone.
    TheOptions().generalFlags = c.promptOff ? TheOptions().generalFlags | kOptNoSavePrompt
                                            : TheOptions().generalFlags & ~kOptNoSavePrompt;
    saveWrites = c.saveWrites;
    saves = 0;
    moves.clear();
    fake.shown.clear();
    fake.answers.clear();
    // Queued only where a question is expected; a question that appears in another case is caught
    // by the count of shown messages.
    if (c.answer) fake.answers.push_back(*c.answer);

    Run(kCmdNextFile);
    EXPECT_EQ(moves.size(), c.leaves ? 1u : 0u);
    ASSERT_EQ(fake.shown.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(fake.shown[0].text, "Save changes to a.jpg?");
      EXPECT_EQ(fake.shown[0].buttons, MessageButtons::YesNoCancel);
    }
    EXPECT_EQ(saves, c.answer == MessageAnswer::Yes ? 1 : 0);
    // After a discard or a save the same move asks nothing more; kept edits stay unsaved.
    if (c.editMode && c.answer) {
      // Discarding clears the unsaved state just as saving does, otherwise the next move would ask
      // again.
      EXPECT_EQ(HasUnsavedChanges(TheUndoHistory()), !c.leaves);
    }

    // The other ways out ask the same question: an open, and closing the window.
    if (c.answer == MessageAnswer::Cancel) {
      // One Cancel for the open and one for the shutdown; with the question already asked by the
      // move that makes three messages.
      fake.answers = {MessageAnswer::Cancel, MessageAnswer::Cancel};
      const std::string before = ThePictureList().folderPath;
      OpenPath(folders.Folder("other"), false);
      Settle();
      EXPECT_EQ(ThePictureList().folderPath, before);
      EXPECT_FALSE(RunShutdown(frame, {}));
      EXPECT_EQ(fake.shown.size(), 3u);
    }
  }
  // The frame outlives this test, while save and the locals its handler refers to do not, so the
  // pointers are taken out again.
  frame.owners[CommandOwner::kSave] = nullptr;
  frame.panes.view = nullptr;
}

}  // namespace
}  // namespace glanc
