// File associations, the shortcut and the uninstall in a private HOME and XDG folders: what
// mimeapps.list holds after each change, what giving back restores, how Exec is quoted and
// read back, and that the uninstall removes exactly what was made.
#include "app/associations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/desktop_associations.h"
#include "app/desktop_entry.h"
#include "app/mime_apps.h"
#include "app/options_pages.h"
#include "app/program.h"
#include "platform/paths.h"
#include "platform/xdg_places.h"
#include "settings/options.h"
#include "support/command_line.h"
#include "support/fake_port.h"
#include "support/private_desktop.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;
using test::PrivateDesktop;
using test::Quote;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

DesktopPlaces Places() {
  auto xdg = FindXdgPlaces(nullptr);
  EXPECT_TRUE(xdg);
  return DesktopPlacesFor(xdg.value_or(XdgPlaces{}), SettingsFolder());
}

// Every file below folder with its content, for before/after listings.
std::map<std::string, std::string> Listing(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    files[e.path().string().substr(folder.size())] = e.is_regular_file() ? Read(e.path()) : "/";
  return files;
}

const char kMimeApps[] =
    "# kept as it is\n"
    "[Added Associations]\n"
    "image/png=gimp.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "image/jpeg=eog.desktop\n"
    "text/plain=gedit.desktop;\n"
    "\n"
    "[Removed Associations]\n"
    "image/gif=old.desktop;\n";

TEST(Associations, OnWritesTheDefaultsOffRestoresThemExactly) {
  PrivateDesktop desktop;
  Write(desktop.mimeapps(), kMimeApps);
  const DesktopPlaces places = Places();
  std::string why;
  ASSERT_TRUE(RegisterDesktopEntry(places, "/usr/bin/glancerly", "glancerly", &why)) << why;
  for (const char* ext : {".jpg", "CBZ"})
    ASSERT_TRUE(SetAssociation(places, ext, true, &why)) << why;
  EXPECT_EQ(Read(desktop.mimeapps()),
            "# kept as it is\n"
            "[Added Associations]\n"
            "image/png=gimp.desktop;\n"
            "\n"
            "[Default Applications]\n"
            "image/jpeg=glancerly.desktop;\n"
            "text/plain=gedit.desktop;\n"
            "application/vnd.comicbook+zip=glancerly.desktop;\n"
            "\n"
            "[Removed Associations]\n"
            "image/gif=old.desktop;\n");
  EXPECT_TRUE(IsAssociated(places, ".jpg"));
  EXPECT_TRUE(IsAssociated(places, ".JPE"));  // one type with .jpg
  EXPECT_TRUE(IsAssociated(places, ".cbz"));
  EXPECT_FALSE(IsAssociated(places, ".png"));
  EXPECT_FALSE(IsAssociated(places, ".gif"));

  // Associating again, and giving back an extension that is not ours, change nothing.
  ASSERT_TRUE(SetAssociation(places, ".jpg", true, &why));
  ASSERT_TRUE(SetAssociation(places, ".png", false, &why));
  for (const char* ext : {".jpg", ".cbz"})
    ASSERT_TRUE(SetAssociation(places, ext, false, &why)) << why;
  EXPECT_EQ(Read(desktop.mimeapps()), kMimeApps);  // the earlier default, not Glancerly
  EXPECT_FALSE(fs::exists(desktop.settings() + "/glanc.owners"));  // nothing left to remember
}

TEST(Associations, APreviousDefaultNamingGlancerlyIsNotRestoredAsSuch) {
  PrivateDesktop desktop;
  Write(desktop.mimeapps(),
        "[Default Applications]\nimage/png=viewer.desktop;glancerly.desktop;\n");
  const DesktopPlaces places = Places();
  std::string why;
  ASSERT_TRUE(SetAssociation(places, ".png", true, &why)) << why;
  ASSERT_TRUE(SetAssociation(places, ".png", false, &why)) << why;
  EXPECT_EQ(Read(desktop.mimeapps()), "[Default Applications]\nimage/png=viewer.desktop;\n");
  // Glancerly first by the user's own hand, nothing remembered: giving back keeps the rest.
  Write(desktop.mimeapps(),
        "[Default Applications]\nimage/png=glancerly.desktop;viewer.desktop;\n");
  ASSERT_TRUE(SetAssociation(places, ".png", false, &why)) << why;
  EXPECT_EQ(Read(desktop.mimeapps()), "[Default Applications]\nimage/png=viewer.desktop;\n");
  // No file at first: on makes it, off takes it away again once it says nothing.
  fs::remove(desktop.mimeapps());
  ASSERT_TRUE(SetAssociation(places, ".tif", true, &why)) << why;
  ASSERT_TRUE(SetAssociation(places, ".gif", true, &why)) << why;
  EXPECT_EQ(
      Read(desktop.mimeapps()),
      "[Default Applications]\nimage/tiff=glancerly.desktop;\nimage/gif=glancerly.desktop;\n");
  ASSERT_TRUE(SetAssociation(places, ".tif", false, &why)) << why;
  EXPECT_EQ(Read(desktop.mimeapps()), "[Default Applications]\nimage/gif=glancerly.desktop;\n");
  ASSERT_TRUE(SetAssociation(places, ".gif", false, &why)) << why;
  EXPECT_FALSE(fs::exists(desktop.mimeapps()));
  // A comment of the user's is something: the file stays.
  Write(desktop.mimeapps(), "# mine\n");
  ASSERT_TRUE(SetAssociation(places, ".tif", true, &why)) << why;
  ASSERT_TRUE(SetAssociation(places, ".tif", false, &why)) << why;
  EXPECT_EQ(Read(desktop.mimeapps()), "# mine\n\n[Default Applications]\n");
}

TEST(Associations, AMalformedListIsLeftUntouched) {
  const char* cases[] = {
      "[Default Applications]\nimage/png glancerly.desktop\n",  // no "="
      "image/png=eog.desktop\n[Default Applications]\n",        // before any group
      "[Default Applications\nimage/png=eog.desktop\n",         // an open header
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    PrivateDesktop desktop;
    Write(desktop.mimeapps(), text);
    std::string why;
    EXPECT_FALSE(SetAssociation(Places(), ".png", true, &why));
    EXPECT_NE(why.find("was left as it is"), std::string::npos) << why;
    EXPECT_EQ(Read(desktop.mimeapps()), text);
  }
  PrivateDesktop desktop;
  std::string why;
  EXPECT_FALSE(SetAssociation(Places(), ".doc", true, &why));
  EXPECT_EQ(why, "Glancerly does not open .doc files");
}

TEST(Associations, XdgMimeFindsTheProgramAsTheDefault) {
  if (!test::HaveTool("xdg-mime")) GTEST_SKIP() << "no xdg-mime (xdg-utils)";
  PrivateDesktop desktop;
  const DesktopPlaces places = Places();
  std::string why;
  ASSERT_TRUE(RegisterDesktopEntry(places, "/usr/bin/glancerly", "glancerly", &why)) << why;
  ASSERT_TRUE(SetAssociation(places, ".jpg", true, &why)) << why;
  // xdg-mime asks the desktop's own tool when it knows the desktop; the generic way reads
  // mimeapps.list as we write it.
  const test::CommandResult r = test::RunCommand(
      "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION xdg-mime query default image/jpeg");
  EXPECT_EQ(r.out, "glancerly.desktop\n");
}

TEST(DesktopEntry, ExecQuotedAndReadBack) {
  struct Case {
    std::string executable;
    std::string exec;  // the value as the file holds it
  };
  const Case cases[] = {
      {"/usr/bin/glancerly", "/usr/bin/glancerly %F"},
      {"/opt/my apps/glancerly", "\"/opt/my apps/glancerly\" %F"},
      {"/opt/100%/glancerly", "env /opt/100%%/glancerly %F"},
      {"/opt/a \"b\"/$x/glancerly", "\"/opt/a \\\\\"b\\\\\"/\\\\$x/glancerly\" %F"},
      {"/opt/back\\slash/it's", "\"/opt/back\\\\\\\\slash/it's\" %F"},
      {"/opt/50% off/`x`", "env \"/opt/50%% off/\\\\`x\\\\`\" %F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    const std::string text = DesktopEntryText(c.executable, "glancerly");
    const auto exec = EntryValue(text, "Exec");
    ASSERT_TRUE(exec);
    EXPECT_EQ(*exec, c.exec);
    const auto command = ParseExec(*exec, {"/pics/a b.png", "/pics/c.jpg"});
    ASSERT_TRUE(command);
    std::vector<std::string> expected = {c.executable, "/pics/a b.png", "/pics/c.jpg"};
    if (c.exec.starts_with("env ")) expected.insert(expected.begin(), "env");
    EXPECT_EQ(*command, expected);
  }
  // What a launcher refuses to read.
  for (const char* bad : {"\"/open quote %F", "/a b\\\\c", "/x\\q", "/a;b %F", "\"a%F\""})
    EXPECT_FALSE(ParseExec(bad, {})) << bad;
  const auto fields = ParseExec("prog %f --x=%u %i %c %k", {"/one", "/two"});
  ASSERT_TRUE(fields);
  EXPECT_EQ(*fields, (std::vector<std::string>{"prog", "/one", "--x=/one"}));
}

// The entry as the desktop's own tools read it: desktop-file-validate accepts it and gio
// launches the program with the file, from folders a shell or the Exec rules would misread.
TEST(DesktopEntry, ValidatesAndLaunchesFromAPathWithSpaceQuotesAndPercent) {
  for (const char* name : {"my \"apps\" $HOME `x`", "100% off"}) {
    SCOPED_TRACE(name);
    PrivateDesktop desktop;
    // A stand-in for the program that writes the arguments it was given.
    const std::string folder = desktop.root.path() + "/" + name;
    fs::create_directories(folder);
    const std::string program = folder + "/glancerly";
    const std::string log = desktop.root.path() + "/args.txt";
    Write(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + Quote(log) + "\n");
    ::chmod(program.c_str(), 0755);
    std::string why;
    ASSERT_TRUE(RegisterDesktopEntry(Places(), program, "glancerly", &why)) << why;
    if (test::HaveTool("desktop-file-validate")) {
      const test::CommandResult r =
          test::RunCommand("desktop-file-validate " + Quote(desktop.entry()) + " 2>&1");
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, "");
    }
    if (!test::HaveTool("gio")) GTEST_SKIP() << "no gio to launch the entry";
    const std::string picture = desktop.root.path() + "/a picture.png";
    Write(picture, "x");
    const test::CommandResult r =
        test::RunCommand("gio launch " + Quote(desktop.entry()) + " " + Quote(picture) + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    // gio starts it and returns; the stand-in writes its line soon after.
    for (int i = 0; i < 500 && Read(log).empty(); i++) ::usleep(10000);
    EXPECT_EQ(Read(log), picture + "\n");
  }
}

TEST(Shortcut, ACopyOfTheEntryOnTheDesktop) {
  PrivateDesktop desktop;
  fs::remove_all(desktop.home() + "/.local");  // a new home: the folders of the entry are made
  const DesktopPlaces places = Places();
  std::string why;
  EXPECT_FALSE(SetShortcut(places, true, &why));  // no entry yet to copy
  ASSERT_TRUE(RegisterDesktopEntry(places, "/usr/bin/glancerly", "glancerly", &why)) << why;
  EXPECT_FALSE(HasShortcut(places));
  ASSERT_TRUE(SetShortcut(places, true, &why)) << why;
  EXPECT_TRUE(HasShortcut(places));
  EXPECT_EQ(Read(desktop.shortcut()), Read(desktop.entry()));
  struct stat st {};
  ASSERT_EQ(::stat(desktop.shortcut().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);  // desktops launch only executable launchers
  ASSERT_TRUE(SetShortcut(places, false, &why));
  EXPECT_FALSE(fs::exists(desktop.shortcut()));
}

TEST(XdgPlaces, EnvironmentValuesAreCheckedBeforeUse) {
  PrivateDesktop desktop;
  struct Case {
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {"relative/data", false},
      {"/tmp/../etc", false},
      {"/a//b", false},
      {"/a/./b", false},
      {"", false},
      {"/srv/data", true},
      {"/srv/data/", true},
      {"/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) desktop.Set(name, c.value);
    auto xdg = FindXdgPlaces(nullptr);
    ASSERT_TRUE(xdg);
    const std::string clean = std::string(c.value).size() > 1 && std::string(c.value).back() == '/'
                                  ? std::string(c.value, std::strlen(c.value) - 1)
                                  : std::string(c.value);
    EXPECT_EQ(xdg->dataHome, c.taken ? clean : desktop.home() + "/.local/share");
    EXPECT_EQ(xdg->cacheHome, c.taken ? clean : desktop.home() + "/.cache");
    EXPECT_EQ(CacheHome(), xdg->cacheHome);  // the thumbnail cache takes the same one
  }

  // The desktop folder of user-dirs.dirs; one that does not exist or does not read as a
  // clean absolute path leaves ~/Desktop, and $HOME itself means there is none.
  fs::create_directories(desktop.root.path() + "/elsewhere");
  struct DesktopCase {
    std::string line;
    std::string desktop;
    bool askTool;  // xdg-user-dir names the same folder (it checks nothing, so only for these)
  };
  const DesktopCase desktops[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"", desktop.home() + "/Desktop", true},
      {"XDG_DESKTOP_DIR=\"" + desktop.root.path() + "/elsewhere\"",
       desktop.root.path() + "/elsewhere", true},
      {"# a comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop/\"", desktop.home() + "/Desktop", true},
      {"XDG_DESKTOP_DIR=\"$HOME/../elsewhere\"", desktop.home() + "/Desktop", false},
      {"XDG_DESKTOP_DIR=\"Desktop\"", desktop.home() + "/Desktop", false},
      {"XDG_DESKTOP_DIR=\"$HOME/missing\"", desktop.home() + "/Desktop", false},
      {"XDG_DESKTOP_DIR=\"$HOME/\"", "", false},
  };
  for (const DesktopCase& c : desktops) {
    SCOPED_TRACE(c.line);
    Write(desktop.home() + "/.config/user-dirs.dirs", c.line + "\n");
    EXPECT_EQ(FindXdgPlaces(nullptr)->desktop, c.desktop);
    if (c.askTool && test::HaveTool("xdg-user-dir")) {
      test::CommandResult r = test::RunCommand("xdg-user-dir DESKTOP");
      while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '/')) r.out.pop_back();
      EXPECT_EQ(r.out, c.desktop);
    }
  }

  for (const char* home : {"home", "/", ""}) {
    desktop.Set("HOME", home);
    std::string why;
    EXPECT_FALSE(FindXdgPlaces(&why)) << home;
    EXPECT_NE(why, "");
  }
}

TEST(Associations, TheListIsTheDefaultFiltersWithATypeEach) {
  const std::vector<std::string> page = AssociationExtensions();
  ASSERT_EQ(page.size(), std::size(kAssociationExtensions));
  for (size_t i = 0; i < page.size(); i++) {
    EXPECT_EQ(page[i], kAssociationExtensions[i].extension);
    EXPECT_EQ(AssociationType(page[i]), std::string(kAssociationExtensions[i].mimeType));
  }
  // The desktop gives a file the type its shared MIME database lists for the name: each
  // extension it knows must be associated through that type, or the default would not apply.
  const std::string globs = Read("/usr/share/mime/globs2");
  for (const AssociationExtension& e : kAssociationExtensions) {
    std::string ext = e.extension;
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> types;
    std::istringstream lines(globs);
    for (std::string line; std::getline(lines, line);) {
      const size_t colon = line.find(':');
      const size_t glob = line.find(":*" + ext);
      if (colon != std::string::npos && glob != std::string::npos &&
          glob + 2 + ext.size() == line.size())
        types.push_back(line.substr(colon + 1, glob - colon - 1));
    }
    if (types.empty()) continue;  // not known there (.pgx)
    EXPECT_NE(std::find(types.begin(), types.end(), e.mimeType), types.end()) << ext;
  }
  EXPECT_EQ(AssociationType("jpg"), std::string("image/jpeg"));
  EXPECT_EQ(AssociationType(".txt"), nullptr);
  EXPECT_EQ(AssociationType(""), nullptr);
}

// The options dialog's "File ext" page on the desktop: rows as mimeapps.list has them, a
// changed row associated on OK, the desktop shortcut box, no "Send To"; a file that does
// not read is told once and left alone.
TEST(DesktopAssociations, TheFileExtPageWorksOnTheUsersFolders) {
  Program program;
  CreateOptions();
  PrivateDesktop desktop;
  Write(desktop.mimeapps(),
        "[Default Applications]\nimage/png=glancerly.desktop;\nimage/gif=gimp.desktop;\n");
  FakePort fake;
  DesktopAssociations associations(fake.port, "/opt/my apps/glancerly");
  Options& options = program.options;
  OptionsPages pages = OpenOptionsPages(options);
  FillFileExtPage(pages, options, &associations);
  std::vector<std::string> shown;
  for (const FileExtRow& row : pages.fileExt.rows)
    if (row.associated) shown.push_back(row.extension);
  EXPECT_EQ(shown, std::vector<std::string>{".PNG"});
  EXPECT_TRUE(pages.fileExt.desktopPlace);
  EXPECT_FALSE(pages.fileExt.sendToPlace);  // no such menu on this desktop
  EXPECT_FALSE(pages.fileExt.desktopLauncher);

  for (int row = 0; row < static_cast<int>(pages.fileExt.rows.size()); row++)
    if (pages.fileExt.rows[static_cast<size_t>(row)].extension == ".GIF" ||
        pages.fileExt.rows[static_cast<size_t>(row)].extension == ".PNG")
      ToggleAssociation(pages.fileExt, row);
  pages.fileExt.desktopLauncher = true;
  ASSERT_TRUE(ApplyOptionsPages(pages, options, &associations).ok);
  EXPECT_TRUE(fake.shown.empty()) << fake.shown[0].text;
  EXPECT_EQ(Read(desktop.mimeapps()), "[Default Applications]\nimage/gif=glancerly.desktop;\n");
  const auto exec = EntryValue(Read(desktop.entry()), "Exec");
  ASSERT_TRUE(exec);
  EXPECT_EQ(*exec, "\"/opt/my apps/glancerly\" %F");
  EXPECT_EQ(Read(desktop.shortcut()), Read(desktop.entry()));

  // Off again: the earlier default comes back, the shortcut goes.
  pages = OpenOptionsPages(options);
  FillFileExtPage(pages, options, &associations);
  EXPECT_TRUE(pages.fileExt.desktopLauncher);
  for (int row = 0; row < static_cast<int>(pages.fileExt.rows.size()); row++)
    if (pages.fileExt.rows[static_cast<size_t>(row)].associated)
      ToggleAssociation(pages.fileExt, row);
  pages.fileExt.desktopLauncher = false;
  ASSERT_TRUE(ApplyOptionsPages(pages, options, &associations).ok);
  EXPECT_EQ(Read(desktop.mimeapps()), "[Default Applications]\nimage/gif=gimp.desktop;\n");
  EXPECT_FALSE(fs::exists(desktop.shortcut()));

  const std::string broken = "[Default Applications]\nimage/gif gimp.desktop\n";
  Write(desktop.mimeapps(), broken);
  pages = OpenOptionsPages(options);
  FillFileExtPage(pages, options, &associations);
  for (int row = 0; row < 3; row++) ToggleAssociation(pages.fileExt, row);
  ASSERT_TRUE(ApplyOptionsPages(pages, options, &associations).ok);
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_NE(fake.shown[0].text.find("was left as it is: line 2 is not an entry"), std::string::npos)
      << fake.shown[0].text;
  EXPECT_EQ(Read(desktop.mimeapps()), broken);
}

TEST(Uninstall, RemovesExactlyWhatWasMadeAndReportsTheRest) {
  // With the user's own mimeapps.list, and with none (the one made goes again).
  for (const char* mimeapps : {kMimeApps, static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(mimeapps ? "a list" : "no list");
    PrivateDesktop desktop;
    if (mimeapps) Write(desktop.mimeapps(), mimeapps);
    Write(desktop.settings() + "/notes.txt", "mine");
    fs::create_directories(desktop.settings() + "/keep");
    // A portable folder's own files, beside its settings: they stay, and are not the user's.
    Write(desktop.settings() + "/glancerly", "program");
    fs::create_directories(desktop.settings() + "/plugins");
    Write(desktop.settings() + "/plugins/glanc_effects.so", "plug-in");
    fs::create_directories(desktop.home() + "/.local/share/applications");
    Write(desktop.home() + "/.local/share/applications/other.desktop", "[Desktop Entry]\n");
    const auto before = Listing(desktop.root.path());

    const DesktopPlaces places = Places();
    std::string why;
    ASSERT_TRUE(RegisterDesktopEntry(places, "/usr/bin/glancerly", "glancerly", &why)) << why;
    for (const char* ext : {".jpg", ".png", ".zip"})
      ASSERT_TRUE(SetAssociation(places, ext, true, &why));
    ASSERT_TRUE(SetShortcut(places, true, &why)) << why;
    for (const char* name : {"glanc.ini", "glanc.fav", "glanc.tip"})
      Write(desktop.settings() + "/" + name, "x");
    fs::create_directories(desktop.home() + "/.cache/glancerly/thumbnails");
    Write(desktop.home() + "/.cache/glancerly/thumbnails/1.png", "x");

    EXPECT_EQ(ProgramFileNames(places.settings), std::vector<std::string>{});  // not beside us
    const std::string report = Uninstall(places, {"glancerly", "glanc", "plugins", "share"});
    EXPECT_EQ(report, "User file found:\n/keep\nnotes.txt\n");
    auto after = Listing(desktop.root.path());
    // update-desktop-database may leave its cache beside the entries; it is the desktop's.
    after.erase("/home/.local/share/applications/mimeinfo.cache");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace glanc
