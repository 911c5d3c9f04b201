// A main window with its shell on the offscreen platform, over the process-wide state put
// back to its start before and after each test; messages go to a fake that records them and
// everything posted runs in Qt's event loop as in the program.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "settings/command_owners.h"
#include "app/folder_loader.h"
#include "app/gui/gui_port.h"
#include "app/gui/main_window.h"
#include "app/gui/shell.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "app/program.h"
#include "app/shortcut_map.h"
#include "app/startup.h"
#include "app/view_mode.h"
#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "settings/command_table.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "ui/toolbar.h"

namespace glanc {

inline bool ProcessUntil(const std::function<bool()>& done, int limitMs = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

inline void ProcessFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A folder of small pictures written by Qt, removed with the fixture.
class PictureFolder {
 public:
  const std::string& root() const { return folder_.path(); }
  std::string Path(const std::string& name) const { return folder_ / name; }
  // A picture of one colour; format by the name's extension.
  std::string Picture(const std::string& name, int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    std::string path = Path(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
    return path;
  }

 private:
  test::TempFolder folder_{"shell"};
};

// A fresh program, as a start of the viewer makes one, with the command table and the
// navigation's own state back at their start.
inline void FreshProgram(std::optional<Program>& program) {
  ResetNavigation();  // joins the loader before the old program goes
  program.reset();
  program.emplace();
  ResetCommandTable();
  RebuildShortcutMap();
  SetFolderScan(nullptr);
}

class ShellFixture : public testing::Test {
 protected:
  void SetUp() override {
    FreshProgram(program);
    EnsureCodecTables();
    UsePort(&port);
    std::filesystem::remove(std::filesystem::path(SettingsFolder()) / "glanc.ini");
    // Thumbnails go to a cache of the test's own, never the user's.
    setenv("XDG_CACHE_HOME", cacheHome.path().c_str(), 1);
  }
  void TearDown() override {
    window.reset();
    ResetNavigation();
    program.reset();
    UsePort(nullptr);
  }

  static std::string SettingsFolder() {
    const char* dir = std::getenv("GLANCERLY_CONFIG_DIR");
    return dir ? dir : "";
  }

  // A window placed at 20, 30 with 700 x 500, its shell built, started in mode with target.
  Shell& Build(ViewMode mode = ViewMode::Picture, const std::string& target = "") {
    TheOptions().windowLeft = 20;
    TheOptions().windowTop = 30;
    TheOptions().windowRight = 720;
    TheOptions().windowBottom = 530;
    window = std::make_unique<MainWindow>(TheMainFrame(), TheOptions(), nullptr);
    Shell& shell = window->BuildShell();
    StartPlan plan;
    plan.viewMode = mode;
    plan.target = target;
    TheMainFrame().viewMode = mode;
    shell.Start(plan);
    return shell;
  }

  // Waits until the folder was read and the view shows the picture named name.
  bool WaitForPicture(const std::string& name) {
    return ProcessUntil([&] {
      return !FolderLoaderRunning() && TheNavigationModels().windowTitle == name &&
             CurrentFacts().validPicture;
    });
  }

  std::string StatusText() {
    const MenuItem* item = window->shell()->statusBar()->FindItem(CommandNumber(kCmdStatusText));
    return item ? item->text : "<none>";
  }

  std::optional<Program> program;
  FakePort fake;
  // The window's port, with the messages going to the fake.
  struct RecordingPort final : GuiPort {
    FakePort& fake;
    explicit RecordingPort(FakePort& f) : fake(f) {}
    MessageAnswer Message(std::string_view text, std::string_view caption, MessageButtons buttons,
                          MessageIcon icon) override {
      return fake.Message(text, caption, buttons, icon);
    }
  } port{fake};
  std::unique_ptr<MainWindow> window;
  PictureFolder pictures;
  test::TempFolder cacheHome{"cache"};
};

}  // namespace glanc
