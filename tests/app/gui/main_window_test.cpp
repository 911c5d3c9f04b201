/*
 * Drives a real main window over a frame whose navigator is a fake that only records the paths it
 * is asked to open. The tests cover size and placement, dropped files, paths handed over by
 * another thread, the idle step and closing. Work that depends on timers or the handover server
 * happens only while a test pumps events through ProcessUntil or ProcessFor. The options are
 * reached through TheOptions(), so each test calls CreateOptions in SetUp before it builds a
 * window.
 */
#include "app/gui/main_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/single_instance.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "support/fake_panes.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

// Runs the event loop until done() or a generous guard against a hang passed.
bool ProcessUntil(const std::function<bool()>& done) {
  // The condition is tested before any event is handled, so one that already holds returns at
  // once. After 30 seconds the result is false, and the caller's expectation reports it.
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 30000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// For showing that something does not happen: there is no condition to wait for, so the loop runs
// for the whole time.
void ProcessFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The windows are local to the tests and so are destroyed before the frame and navigator they
// refer to.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    navigator_.open = [this](const std::string& path) { opened_.push_back(path); };
    frame_.navigator = &navigator_;
  }
  MainFrame frame_;
  FakeNavigator navigator_;
  std::vector<std::string> opened_;
};

TEST_F(MainWindowTest, HasTheFramesIdentityAndSizes) {
  MainWindow window(frame_, TheOptions(), nullptr);
  EXPECT_EQ(window.windowTitle(), "Glancerly");
  EXPECT_EQ(window.size(), QSize(800, 600));
  EXPECT_EQ(window.minimumSize(), QSize(500, 150));
  EXPECT_TRUE(window.acceptDrops());
  // Both sides are below the minimum, so 100 by 50 is raised to 500 by 150.
  window.resize(100, 50);
  EXPECT_EQ(window.size(), QSize(500, 150));
}

TEST_F(MainWindowTest, RestoresTheSavedPlacement) {
  // The options hold edges, not sizes: 620 - 20 gives the width 600 and 430 - 30 the height 400.
  Options& o = TheOptions();
  o.windowLeft = 20;
  o.windowTop = 30;
  o.windowRight = 620;
  o.windowBottom = 430;
  MainWindow window(frame_, o, nullptr);
  window.RestorePlacement();
  EXPECT_EQ(window.geometry(), QRect(20, 30, 600, 400));

  // An empty saved rectangle leaves the default size.
  o.windowRight = o.windowLeft;
  MainWindow fresh(frame_, o, nullptr);
  fresh.RestorePlacement();
  EXPECT_EQ(fresh.size(), QSize(800, 600));
}

// Qt routes a drop only to the target of a running drag; the test calls the handler.
struct DropTarget : MainWindow {
  using MainWindow::dragEnterEvent;
  using MainWindow::dropEvent;
  using MainWindow::MainWindow;
};

// The web address comes first but is no local file, so it is passed over. The next one is opened,
// with its blank intact, and the third is ignored.
TEST_F(MainWindowTest, TheFirstDroppedFileIsOpened) {
  DropTarget window(frame_, TheOptions(), nullptr);
  QMimeData mime;
  mime.setUrls({QUrl("https://example.com/remote.png"), QUrl::fromLocalFile("/pics/a b.png"),
                QUrl::fromLocalFile("/pics/second.png")});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // Cleared beforehand so that an accepted event can only come from the handler.
  enter.setAccepted(false);
  window.dragEnterEvent(&enter);
  EXPECT_TRUE(enter.isAccepted());
  window.dropEvent(&drop);
  EXPECT_EQ(opened_, std::vector<std::string>{"/pics/a b.png"});

  QMimeData text;
  text.setText("no files");
  QDropEvent nothing(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  refused.setAccepted(false);
  window.dragEnterEvent(&refused);
  EXPECT_FALSE(refused.isAccepted());
  window.dropEvent(&nothing);
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(MainWindowTest, HandOversAreOpenedAndWaitWhileACommandRuns) {
  test::TempFolder temp("mw");
  InstancePlace place{temp.path(), "test-0"};
  HandoverServer server;
  std::string error;
  // The server has to be running before the window is built on it, and it is declared first so
  // that it outlives the window.
  ASSERT_TRUE(StartHandoverServer(place, server, error)) << error;
  MainWindow window(frame_, TheOptions(), &server);

  // The window answers from its event loop, so the sender runs beside it.
  auto send = [&](std::string message) {
    // -1 means the sender has not finished, 1 that the handover succeeded and 0 that it failed. It
    // is atomic because the sender's thread writes it while this one polls.
    std::atomic<int> result{-1};
    std::thread sender([&] { result = SendHandover(place, message) ? 1 : 0; });
    ProcessUntil([&] { return result.load() != -1; });
    // The thread uses local variables by reference and must end before they go; destroying a
    // thread that was not joined would end the program.
    sender.join();
    return result.load() == 1;
  };

  EXPECT_TRUE(send("/pics/one.png"));
  EXPECT_EQ(opened_, std::vector<std::string>{"/pics/one.png"});

  // Only a raise: nothing opens.
  EXPECT_TRUE(send(""));
  EXPECT_EQ(opened_.size(), 1u);

  // While a command runs the path waits, then opens once the command ended.
  frame_.dispatching = 1;
  // The sender gets its answer although the path is still waiting, so a running command does not
  // hold up the other side.
  EXPECT_TRUE(send("/pics/two.png"));
  ProcessFor(300);
  EXPECT_EQ(opened_.size(), 1u);
  frame_.dispatching = 0;
  // Nothing is sent again: clearing dispatching is enough for the window to open the waiting path
  // from its event loop.
  EXPECT_TRUE(ProcessUntil([&] { return opened_.size() == 2; }));
  EXPECT_EQ(opened_.back(), "/pics/two.png");

  server.Stop();
}

TEST_F(MainWindowTest, TheIdleStepRunsOnlyWhileAnActivityNeedsIt) {
  MainWindow window(frame_, TheOptions(), nullptr);
  int steps = 0;
  FakeView view;
  view.idleStep = [&] { steps++; };
  frame_.panes.view = &view;
  frame_.idleTimer = &window;
  ProcessFor(50);
  EXPECT_EQ(steps, 0);
  SetIdleActivity(frame_, true);
  // Three steps show that the activity keeps the step repeating and does not run it just once.
  EXPECT_TRUE(ProcessUntil([&] { return steps >= 3; }));
  SetIdleActivity(frame_, false);
  // The count is taken after the activity is switched off, and it must not move during the next 50
  // ms.
  int after = steps;
  ProcessFor(50);
  EXPECT_EQ(steps, after);
}

TEST_F(MainWindowTest, ClosingRunsTheShutdownUnlessASlideShowRefuses) {
  // A file left from an earlier run would satisfy the check at the end, so it is removed first.
  std::filesystem::remove(SettingsFilePath());
  MainWindow window(frame_, TheOptions(), nullptr);
  window.show();
  int slideShowStops = 0;
  FakeSlideShow slideShow;
  frame_.panes.slideShow = &slideShow;
  // The change of mode matters: if the frame stayed in slide show mode, the second close would
  // meet the same refusal as the first.
  slideShow.stop = [&] {
    slideShowStops++;
    frame_.viewMode = ViewMode::Picture;  // stopping it restores the mode it left
  };
  frame_.viewMode = ViewMode::SlideShow;
  // The first close only stops the slide show. The window stays visible and no settings are
  // written; the second close then runs the shutdown and saves them.
  EXPECT_FALSE(window.close());
  EXPECT_EQ(slideShowStops, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));

  EXPECT_TRUE(window.close());
  EXPECT_TRUE(frame_.shutdownDone);
  EXPECT_TRUE(std::filesystem::exists(SettingsFilePath()));
  EXPECT_EQ(TheOptions().startMode, 2);
}

}  // namespace
}  // namespace glanc
