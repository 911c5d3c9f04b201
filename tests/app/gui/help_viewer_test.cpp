// The help shown from a dialog: a stub xdg-open first on PATH records what it was asked to
// open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/help.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "tools/gui/duplicate_search_dialog.h"
#include "ui/help_viewer.h"
#include "view/gui/slide_show_dialog.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "data/help");
    fs::create_directories(dir_ / "bin");
    for (const char* page : {kHelpOptions, kHelpDuplicates, kHelpSlideShow, kHelpIndex})
      std::ofstream(dir_ / (std::string("data/help/") + page)) << "<p>page</p>";
    std::string stub = dir_ / "bin/xdg-open";
    std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir_ / "opened.tmp")
                        << "\" && mv \"" << (dir_ / "opened.tmp") << "\" \"" << (dir_ / "opened")
                        << "\"\n";
    ::chmod(stub.c_str(), 0755);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    data_ = std::getenv("GLANCERLY_DATA_DIR") ? std::getenv("GLANCERLY_DATA_DIR") : "";
    setenv("PATH", (dir_ / "bin" + ":" + path_).c_str(), 1);
    setenv("GLANCERLY_DATA_DIR", (dir_ / "data").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    if (data_.empty())
      unsetenv("GLANCERLY_DATA_DIR");
    else
      setenv("GLANCERLY_DATA_DIR", data_.c_str(), 1);
  }

  // What the stub was given: its argument count, then each argument; "" while it has not run.
  std::string Opened() {
    for (int i = 0; i < 1000 && !fs::exists(dir_ / "opened"); i++) QThread::msleep(10);
    std::ifstream in(dir_ / "opened");
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(dir_ / "opened");
    return ss.str();
  }

  test::TempFolder dir_{"help"};
  std::string path_, data_;
};

TEST_F(HelpViewerTest, ThePageReachesXdgOpenAsOneArgument) {
  FakePort port;
  ASSERT_TRUE(ShowHelp(port, kHelpOptions));
  EXPECT_EQ(Opened(), "1\n" + (dir_ / "data/help/Option.htm") + "\n");
  ASSERT_TRUE(ShowHelp(port, ""));
  EXPECT_EQ(Opened(), "1\n" + (dir_ / "data/help/index.htm") + "\n");
  EXPECT_TRUE(port.shown.empty());

  EXPECT_FALSE(ShowHelp(port, kHelpBatch));  // not in this help folder
  ASSERT_EQ(port.shown.size(), 1u);
  EXPECT_EQ(port.shown[0].text, kHelpFileMissing);
  EXPECT_EQ(port.shown[0].caption, "Error");

  setenv("PATH", (dir_ / "nowhere").c_str(), 1);
  EXPECT_FALSE(ShowHelp(port, kHelpOptions));
  ASSERT_EQ(port.shown.size(), 2u);
  EXPECT_EQ(port.shown[1].text, kHelpViewerMissing);
}

TEST_F(HelpViewerTest, AHelpButtonShowsItsTopic) {
  FakePort port;
  PortInUse use(&port);
  QDialog dialog;
  auto* button = new QPushButton("Help", &dialog);
  button->setEnabled(false);
  ConnectHelp(&dialog, button, kHelpDuplicates);
  EXPECT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(Opened(), "1\n" + (dir_ / "data/help/Dup.htm") + "\n");
}

// The dialogs that have a page of their own: their Help button and F1 both show it.
TEST_F(HelpViewerTest, ADialogsHelpButtonAndF1ShowItsPage) {
  struct Row {
    const char* name;
    std::function<void()> run;  // opens the dialog; it is closed from inside
    const char* objectName;
    const char* page;
  };
  SlideShowDialogValues values;
  Options options;
  const Row rows[] = {
      {"slide show options", [&] { RunSlideShowDialog(nullptr, &values, true); }, "189",
       kHelpSlideShow},
      {"duplicate search",
       [&] {
         DuplicateSearchDialog d(nullptr, dir_.path(), options);
         d.exec();
       },
       "211", kHelpDuplicates},
  };
  FakePort port;
  PortInUse use(&port);
  for (const Row& row : rows) {
    std::string byButton, byKey;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d || d->objectName() != row.objectName || !d->isVisible()) continue;
        QPushButton* help = nullptr;
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (b->text().remove('&') == "Help") help = b;
        if (help && help->isVisible() && help->isEnabled()) {
          help->click();
          byButton = Opened();
        }
        for (QShortcut* s : d->findChildren<QShortcut*>())
          if (s->key() == QKeySequence(Qt::Key_F1)) emit s->activated();
        byKey = Opened();
        d->reject();
      }
    });
    row.run();
    const std::string expected = "1\n" + (dir_ / (std::string("data/help/") + row.page)) + "\n";
    EXPECT_EQ(byButton, expected) << row.name;
    EXPECT_EQ(byKey, expected) << row.name;
  }
  EXPECT_TRUE(port.shown.empty());
}

}  // namespace
}  // namespace glanc
