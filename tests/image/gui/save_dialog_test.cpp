/*
 * Runs the real save dialog from start to end and checks the files, settings and messages it
 * leaves behind. The dialog is modal and blocks its caller, so each test first queues a step on a
 * timer; the step then works the dialog from inside its own event loop and accepts or rejects it.
 * The fixture supplies a small picture, a temporary folder and a fake port that answers message
 * boxes and records them. Settings live in the global options, where the tests put values
 * beforehand and look for results afterwards.
 */
#include "image/gui/save_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/plugin_start.h"
#include "base/port.h"
#include "image/codec_table.h"
#include "image/gui/option_pages.h"
#include "image/image.h"
#include "image/picture_loader.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// What a person does in the dialog, once it is open: the dialog and its page area are handed
// over, and the step accepts or rejects it.
using DialogStep = std::function<void(QFileDialog& dialog)>;

// Must be called before the dialog is opened, since opening it blocks. The timer polls every 10 ms
// until a QFileDialog is the active modal widget, then runs the step once. The step is captured by
// value because it runs after this function has returned.
void WhenDialogOpens(DialogStep step) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before the step runs, so an event loop started inside the step cannot trigger it a
    // second time.
    poll->stop();
    // The timer is still delivering its own signal here, so it may only be deleted later, from the
    // event loop.
    poll->deleteLater();
    step(*dialog);
  });
  poll->start();
}

// Names a file and a type, as typing and choosing from the list do, and confirms.
DialogStep Choose(const std::string& path, const QString& typePrefix,
                  std::function<void(QFileDialog&)> before = nullptr) {
  // Everything is copied into the step, as the arguments are gone when it runs. The type is chosen
  // first so that its page is showing when `before` looks for controls; the name is set last, just
  // ahead of the confirmation.
  return [=](QFileDialog& dialog) {
    for (const QString& filter : dialog.nameFilters())
      if (filter.startsWith(typePrefix)) {
        dialog.selectNameFilter(filter);
        // Qt sends filterSelected for a choice made by the user, not for selectNameFilter, so it
        // is emitted by hand for code that listens to it.
        emit dialog.filterSelected(filter);
      }
    if (before) before(dialog);
    dialog.selectFile(QString::fromStdString(path));
    // QFileDialog makes accept protected while QDialog has it public; the call is virtual, so it
    // still reaches the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();  // as the Save button does
  };
}

// Pages of other types may exist but be hidden, so only a control that shows in the dialog counts.
// The result is null when there is none, which a test can use to prove that a page is hidden.
template <class W>
W* Control(QFileDialog& dialog, const char* number) {
  for (W* w : dialog.findChildren<W*>(number))
    if (w->isVisibleTo(&dialog)) return w;
  return nullptr;
}

// What ImageMagick says a file is: "PNG 7 5" (format, width, height); "" without it.
std::string Identify(const std::string& path, const char* format = "%m %w %h") {
  QString tool = QStandardPaths::findExecutable("magick");
  QStringList args = {"identify", "-format", format, QString::fromStdString(path)};
  // Without the single `magick` program, the separate `identify` program is tried; it is itself
  // the command, so the first argument is dropped.
  if (tool.isEmpty()) {
    tool = QStandardPaths::findExecutable("identify");
    args.removeFirst();
  }
  if (tool.isEmpty()) return {};
  QProcess p;
  p.start(tool, args);
  // A failed or slow run gives "error" and not "", so callers that skip on an empty result still
  // notice a file ImageMagick cannot read.
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return "error";
  return p.readAllStandardOutput().trimmed().toStdString();
}

// Gives each test fresh options, a 7 x 5 picture and an empty folder. The source only points at
// the picture, so the picture is freed in TearDown, after the dialog is done with it.
class SaveDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    EnsureCodecTables();
    InstallOptionPages();
    UsePort(&fake);
    folder = temp.path();
    InitImage(&image);
    ASSERT_TRUE(CreateImage(&image, 7, 5, 24));
    // Red grows with x up to 180 and green with y up to 200, so no value overflows its byte and no
    // two pixels are alike. Pixel (3, 2) is 90, 100, 90.
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 7; x++) SetPixelRgb(&image, x, y, (x * 30) << 16 | (y * 50) << 8 | 90);
    source.image = &image;
    source.name = "holiday.photo.bmp";
  }
  void TearDown() override {
    FreeImage(&image);
    // Takes the fake out of use before it is destroyed with the fixture.
    UsePort(nullptr);
  }

  // Queues the step, then blocks in the dialog until the step has closed it. The result is false
  // after a cancel or a failed save.
  bool Save(DialogStep step, bool remember = false) {
    WhenDialogOpens(std::move(step));
    return RunSaveDialog(nullptr, source, folder, remember);
  }

  FakePort fake;
  test::TempFolder temp{"save"};
  std::string folder;
  Image image;
  SaveSource source;
};

TEST_F(SaveDialogTest, OneTypePerEncoderInTableOrder) {
  QStringList filters = SaveDialogFilters();
  // One filter for each encoder in the same order is what lets a filter's position serve as an
  // encoder index.
  ASSERT_EQ(filters.size(), EncoderCount());
  EXPECT_EQ(filters[0], "BMP - Windows Bitmap (*.bmp)");
  // Both JPEG extensions are listed, so the dialog shows *.jpe files too.
  EXPECT_TRUE(filters.contains("JPG - JPEG (*.jpg *.jpe)"));
  EXPECT_TRUE(filters.contains("PNG - Portable Network Graphics (*.png)"));
}

TEST_F(SaveDialogTest, TheOfferedNameIsThePicturesWithoutItsExtension) {
  std::string offered;
  Save([&](QFileDialog& dialog) {
    offered = dialog.selectedFiles().value(0).toStdString();
    EXPECT_EQ(dialog.windowTitle(), "Save file as");
    dialog.reject();
  });
  // Only the last extension goes: "holiday.photo.bmp" is offered as "holiday.photo".
  EXPECT_EQ(offered, folder + "/holiday.photo");
}

TEST_F(SaveDialogTest, TheChosenTypeWinsAndAMissingExtensionIsAdded) {
  ASSERT_TRUE(Save(Choose(folder + "/plain", "PNG")));
  ASSERT_TRUE(fs::exists(folder + "/plain.png"));
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(folder + "/plain.png"));
  EXPECT_EQ(loader.info.frames[0].width, 7);
  // The top byte can carry alpha, so the mask leaves only the colours to compare.
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 3, 2) & 0xFFFFFF, GetPixel(&image, 3, 2) & 0xFFFFFF);
  std::string peer = Identify(folder + "/plain.png");
  if (!peer.empty()) {
    EXPECT_EQ(peer, "PNG 7 5");
  }

  // A name ending in .png with the JPEG type gets JPEG data under that name.
  ASSERT_TRUE(Save(Choose(folder + "/typed.png", "JPG")));
  EXPECT_FALSE(fs::exists(folder + "/typed.png.jpg"));
  std::string format = Identify(folder + "/typed.png", "%m");
  if (!format.empty()) {
    EXPECT_EQ(format, "JPEG");
  }
  std::ifstream in(folder + "/typed.png", std::ios::binary);
  // FF D8 is the start marker of JPEG data, which proves the format even where ImageMagick is not
  // installed.
  EXPECT_EQ(in.get(), 0xFF);
  EXPECT_EQ(in.get(), 0xD8);
  // The last type chosen is kept, 1-based, for the next dialog.
  EXPECT_EQ(EncoderAt(TheOptions().saveTypeIndex - 1)->short_name, std::string("JPG"));
}

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyAfterAskingFirst) {
  std::string path = folder + "/old.bmp";
  std::ofstream(path) << "old contents";
  // The answer has to be queued beforehand, because the question is asked while Save is still
  // running.
  fake.answers.push_back(MessageAnswer::Cancel);
  EXPECT_FALSE(Save(Choose(path, "BMP")));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Overwrite old.bmp ?");
  EXPECT_EQ(fake.shown[0].caption, "File already exists");
  EXPECT_EQ(fake.shown[0].buttons, MessageButtons::OkCancel);
  std::ifstream kept(path);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "old contents");

  fake.answers.push_back(MessageAnswer::Ok);
  EXPECT_TRUE(Save(Choose(path, "BMP")));
  std::string peer = Identify(path);
  if (!peer.empty()) {
    // ImageMagick may add a version to the format name. Taking three letters and the text from the
    // first space on turns "BMP3 7 5" into "BMP 7 5".
    EXPECT_EQ(peer.substr(0, 3) + peer.substr(peer.find(' ')), "BMP 7 5");
  }
}

TEST_F(SaveDialogTest, TheJpegPageIsReadFromAndKeptInTheSettings) {
  // Quality 40 and gray off are stored before the dialog opens, so finding 40 on the slider shows
  // that the page was filled from the settings.
  StoreEncoderSettings(TheOptions(), "JPG", {"40", "0", ""});
  int shownQuality = -1;
  ASSERT_TRUE(Save(Choose(folder + "/gray", "JPG", [&](QFileDialog& dialog) {
    QSlider* quality = Control<QSlider>(dialog, "1011");
    QCheckBox* gray = Control<QCheckBox>(dialog, "1094");
    ASSERT_NE(quality, nullptr);
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(quality->value(), 40);
    EXPECT_EQ(quality->minimum(), 1);
    EXPECT_EQ(quality->maximum(), 100);
    quality->setValue(30);
    // Read straight after the slider moves, so the label must follow it at once and not wait for
    // the commit.
    shownQuality = Control<QLabel>(dialog, "1012")->text().toInt();
    gray->setChecked(true);
  })));
  EXPECT_EQ(shownQuality, 30);
  EncoderStrings kept = GetEncoderSettings(TheOptions(), "JPG");
  EXPECT_EQ(kept[0], "30");
  EXPECT_EQ(kept[1], "1");
  std::string colours = Identify(folder + "/gray.jpg", "%[channels]");
  if (!colours.empty()) {
    // Only the first four letters count, since some ImageMagick versions print more after the
    // colour space.
    EXPECT_EQ(colours.substr(0, 4), "gray");
  }
  // The pages went with the dialog.
  for (int i = 0; i < EncoderCount(); i++) EXPECT_EQ(EncoderAt(i)->page, nullptr);
}

// With the shipped plug-ins loaded first, as the viewer starts.
class SaveDialogWithPlugins : public SaveDialogTest {
 protected:
  void SetUp() override {
    StartCodecsAndPlugins(true, {std::string(GLANC_BINARY_DIR) + "/plugins"});
    SaveDialogTest::SetUp();
  }
};

// A plug-in's page: hidden under another type, shown for its own, its values stored when the
// dialog is confirmed and used by the writer; the page goes with the dialog.
TEST_F(SaveDialogWithPlugins, APluginsPageShowsForItsTypeAndKeepsItsValues) {
  ASSERT_GE(FindEncoder("JP2"), 0);
  ASSERT_TRUE(Save(Choose(folder + "/plain", "BMP", [](QFileDialog& dialog) {
    // The control is looked up among those showing under BMP, so null here means the JP2 page is
    // not on view.
    EXPECT_EQ(Control<QSpinBox>(dialog, "jp2-ratio"), nullptr);
  })));
  ASSERT_TRUE(Save(Choose(folder + "/small", "JP2", [](QFileDialog& dialog) {
    QSpinBox* ratio = Control<QSpinBox>(dialog, "jp2-ratio");
    ASSERT_NE(ratio, nullptr);
    ratio->setValue(12);
  })));
  const EncoderStrings kept = GetEncoderSettings(TheOptions(), "JP2");
  EXPECT_EQ(kept[0], "12");
  // The step changed only the ratio, yet the second string is filled in too: confirming stores the
  // page's strings together.
  EXPECT_EQ(kept[1], "0");
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(folder + "/small.jp2")) << loader.info.message;
  EXPECT_EQ(loader.info.width, 7);
  for (int i = 0; i < EncoderCount(); i++) EXPECT_EQ(EncoderAt(i)->page, nullptr);
}

TEST_F(SaveDialogTest, ACancelledDialogKeepsTheTypeButNotThePageValues) {
  StoreEncoderSettings(TheOptions(), "GIF", {"1", "", ""});
  // Written out instead of using Choose, which ends by accepting the dialog.
  WhenDialogOpens([](QFileDialog& dialog) {
    for (const QString& filter : dialog.nameFilters())
      if (filter.startsWith("GIF")) {
        dialog.selectNameFilter(filter);
        emit dialog.filterSelected(filter);
      }
    QCheckBox* compress = Control<QCheckBox>(dialog, "1128");
    ASSERT_NE(compress, nullptr);
    EXPECT_TRUE(compress->isChecked());
    // Unticked just before the rejection, so the stored "1" checked below shows that the change
    // was dropped.
    compress->setChecked(false);
    dialog.reject();
  });
  EXPECT_FALSE(RunSaveDialog(nullptr, source, folder, false));
  EXPECT_EQ(GetEncoderSettings(TheOptions(), "GIF")[0], "1");
  EXPECT_EQ(EncoderAt(TheOptions().saveTypeIndex - 1)->short_name, std::string("GIF"));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SaveDialogTest, APictureThatCannotBeWrittenSaysWhy) {
  std::string locked = folder + "/locked";
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  // Root may write whatever the mode bits say, so the real access is tested and the case skipped
  // when no failure can be provoked.
  if (::access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "the folder stays writable (root)";
  EXPECT_FALSE(Save(Choose(locked + "/x.bmp", "BMP")));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Cannot write to file!");
  EXPECT_EQ(fake.shown[0].caption, "Error saving");
  ::chmod(locked.c_str(), 0700);
}

TEST_F(SaveDialogTest, NothingShownNothingAsked) {
  SaveSource empty;
  // No step is queued, so a dialog opened by mistake would block the test here; the call has to
  // return false by itself.
  EXPECT_FALSE(RunSaveDialog(nullptr, empty, folder, false));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SaveDialogTest, RememberingTheFolder) {
  TheOptions().saveFolder = "/somewhere/else";
  std::string sub = folder + "/sub";
  fs::create_directory(sub);
  // Without the remember flag the stored folder stays as it was, even though the file goes
  // elsewhere.
  ASSERT_TRUE(Save(Choose(sub + "/a", "BMP")));
  EXPECT_EQ(TheOptions().saveFolder, "/somewhere/else");
  ASSERT_TRUE(Save(Choose(sub + "/b", "BMP"), true));
  // What is remembered is the folder of the saved file, not the one the dialog started in.
  EXPECT_EQ(TheOptions().saveFolder, sub);
}

}  // namespace
}  // namespace glanc
