/*
 * Drives a picture view widget through loading, scrolling, zooming, editing and its error page,
 * and judges the outcome by the core's state and by pixels grabbed from the canvas. Each test gets
 * a temporary folder with two bitmaps, scanned into the shared picture list and sorted so that
 * a.bmp is entry 0 and b.bmp entry 1. A test that loads a picture must run the event loop until
 * the first page slot reports it ready before it grabs or scrolls.
 */
#include "view/gui/picture_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include "app/main_frame.h"
#include "browse/picture_list.h"
#include "process/edit_commands.h"
#include "settings/command_owners.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "view/gui/error_page.h"
#include "view/gui/picture_edit_surface.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

// Tests the condition before it processes events, so one that already holds returns true at once.
// Gives up with false after 20 seconds, so a picture that never loads fails the test instead of
// hanging it.
bool ProcessUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Gives pixels values that depend on their position, so a wrong scroll offset shows up. Each
// channel wraps at 256: (10, 290) gives red 30 and green 580 - 512 = 68, that is 0x1E4440.
uint32_t Colour(int32_t x, int32_t y) {
  return uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 2 & 0xFF) << 8 | 0x40;
}

class PictureViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    TheOptions().alignment = 0;
    test::WriteBmp(folder_ / "a.bmp", 300, 500, Colour);
    // Smaller than the 200 x 150 view, so part of the canvas stays uncovered beside it.
    test::WriteBmp(folder_ / "b.bmp", 40, 30, [](int32_t, int32_t) { return 0xFF0000u; });
    PictureList& list = ThePictureList();
    Create(list);
    list.folderPath = folder_.path();
    ASSERT_TRUE(ScanFolder(list, folder_.path(), false));
    Sort(list, kSortByName, true);
    list.generation++;
    view_ = std::make_unique<PictureView>();
    view_->resize(200, 150);
    view_->show();
    view_->SetHost(&host_);
    // Connected as the shell connects it: the keys and the idle step, its commands and edit
    // mode's.
    surface_ = std::make_unique<PictureEditSurface>(*view_);
    edit_ = std::make_unique<EditCommands>(*surface_);
    Components parts;
    parts.panes.view = view_.get();
    parts.owners[CommandOwner::kView] = view_.get();
    for (CommandOwner owner : {CommandOwner::kOperations, CommandOwner::kTransforms,
                               CommandOwner::kUndo, CommandOwner::kClipboard})
      parts.owners[owner] = edit_.get();
    connection_ = std::make_unique<FrameConnection>(TheMainFrame(), parts);
  }
  // Takes things down in the reverse order of their creation, since the connection refers to the
  // view and the edit commands, and those work through the surface on the view. The view must also
  // go here: host_ is declared after view_, so member destruction alone would end the host first.
  void TearDown() override {
    connection_.reset();
    edit_.reset();
    surface_.reset();
    view_.reset();
    Create(ThePictureList());
  }
  bool Shown(int32_t index) {
    return ProcessUntil([&] {
      // Ready alone is not enough, as the slot may still hold the picture shown before; the list
      // index must match too.
      const PageSlot& p = view_->core().state().pages[0];
      return p.ready && p.listIndex == index;
    });
  }
  QImage Grab() {
    QCoreApplication::processEvents();
    return view_->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  test::TempFolder folder_{"view"};
  std::unique_ptr<PictureView> view_;
  std::unique_ptr<PictureEditSurface> surface_;
  std::unique_ptr<EditCommands> edit_;
  std::unique_ptr<FrameConnection> connection_;
  // The main window as the view reports to it: the last status texts.
  struct Host final : PictureViewHost {
    StatusTexts& status;
    explicit Host(StatusTexts& s) : status(s) {}
    void ViewStatus(const StatusTexts& texts) override { status = texts; }
    void ViewEditMode(bool) override {}
    bool MenuBarShown() const override { return true; }
  };
  // Declared before host_, which keeps a reference to it.
  StatusTexts status_;
  Host host_{status_};
};

TEST_F(PictureViewTest, ShowsThePictureAndScrollsWithTheKeys) {
  view_->GoTo(0, 0);
  ASSERT_TRUE(Shown(0));
  EXPECT_EQ(status_.counter, "File 1 of 2");
  EXPECT_EQ(status_.info, "300 x 500 x 24  100%");
  QImage shot = Grab();
  ASSERT_EQ(shot.size(), QSize(200, 150));
  for (QPoint p : {QPoint(0, 0), QPoint(199, 149), QPoint(57, 93)})
    EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, Colour(p.x(), p.y())) << p.x() << "," << p.y();

  // Page Down reaches the view through the key path and the wiring.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(view_->canvas(), &down);
  EXPECT_EQ(view_->core().state().scrollY, 150);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view_->canvas(), &wheel);
  // One wheel notch adds 120 to the 150 of Page Down, within the limit of 500 - 150 = 350.
  EXPECT_EQ(view_->core().state().scrollY, 270);
  shot = Grab();
  // Canvas row 20 at scroll 270 shows picture row 290.
  EXPECT_EQ(shot.pixel(10, 20) & 0xFFFFFF, Colour(10, 290));

  // Zoom commands come through the view's command owner.
  CallOwner(CommandOwner::kView, kCmdZoomOut);
  EXPECT_EQ(view_->core().state().zoom, 90);
  view_->GoTo(1, 0);
  ASSERT_TRUE(Shown(1));
  shot = Grab();
  EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(150, 100) & 0xFFFFFF, 0u) << "black beside the picture";
}

TEST_F(PictureViewTest, ScrollBarsFollowTheOption) {
  TheOptions().generalFlags |= kOptScrollBars;
  view_->GoTo(0, 0);
  ASSERT_TRUE(Shown(0));
  ProcessUntil([] { return true; });
  auto bars = view_->findChildren<QScrollBar*>();
  ASSERT_EQ(bars.size(), 2);
  for (QScrollBar* bar : bars) {
    EXPECT_TRUE(bar->isVisible());
    const ScrollBarState s = view_->core().ScrollBar(bar->orientation() == Qt::Vertical);
    EXPECT_EQ(bar->maximum(), s.maximum);
  }
  // Picks the bar by orientation, so the order of the children found does not matter.
  QScrollBar* vertical = bars[0]->orientation() == Qt::Vertical ? bars[0] : bars[1];
  vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view_->core().state().scrollY, 15);
  vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view_->core().state().scrollY, 115);
}

// An edit command through the dispatcher changes the view's picture, not the file's.
TEST_F(PictureViewTest, EditCommandsWorkOnTheShownPicture) {
  view_->GoTo(0, 1);
  ASSERT_TRUE(Shown(1));
  view_->Command(kCmdEditImage);
  ASSERT_EQ(view_->core().state().mode, kEditMode);
  ASSERT_TRUE(CallOwner(CommandOwner::kTransforms, kCmdNegative));
  QImage shot = Grab();
  EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0x00FFFFu) << "red became cyan";
  EXPECT_TRUE(view_->core().state().pictureChanged);
  // Stop edit asks first; No throws the change away and the file's picture comes back.
  FakePort port;
  // Declared after port, so it is destroyed while port still exists.
  PortInUse portInUse(&port);
  // Queued before the command, because the question is asked and answered inside the call.
  port.answers.push_back(MessageAnswer::No);
  view_->Command(kCmdStopEdit);
  ASSERT_EQ(port.shown.size(), 1u);
  EXPECT_EQ(port.shown[0].text, "Save changes to b.bmp?");
  ASSERT_TRUE(ProcessUntil([&] { return view_->core().state().pages[0].ready != 0; }));
  shot = Grab();
  EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PictureViewTest, ErrorPageHasFrameTitleAndMessage) {
  Image page;
  InitImage(&page);
  ASSERT_TRUE(PaintErrorPage(&page, "Error", "nothing-here.bmp", ErrorIcon::kError));
  ASSERT_EQ(page.width, kErrorPageWidth);
  ASSERT_EQ(page.height, kErrorPageHeight);
  // Takes y from the top, while GetPixel takes rows from the bottom: on a page 150 high, y 24
  // reads row 125.
  auto at = [&](int32_t x, int32_t y) {
    return GetPixel(&page, x, page.height - 1 - y) & 0xFFFFFF;
  };
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(299, 149), 0u);
  EXPECT_EQ(at(150, 2), 0xFFFFFFu);
  EXPECT_EQ(at(12, 24), 0xCC0000u) << "the red sign at the top left";
  // Counts pixels whose low byte is under 128, with bottom excluded. The sign's red 0xCC0000 has a
  // low byte of 0 and would count as dark, so the columns start at 60, to the right of it.
  auto darkIn = [&](int32_t top, int32_t bottom) {
    int dark = 0;
    for (int32_t y = top; y < bottom; y++)
      for (int32_t x = 60; x < 240; x++) dark += (at(x, y) & 0xFF) < 128;
    return dark;
  };
  EXPECT_GT(darkIn(30, 58), 10) << "the title";
  EXPECT_GT(darkIn(60, 100), 10) << "the message";
  FreeImage(&page);

  view_->ShowPanel("Not a supported file type!", "/some/where/file.xyz");
  // Read without running the event loop, so the panel must be in the slot when ShowPanel returns.
  const PageSlot& shown = view_->core().state().pages[0];
  EXPECT_TRUE(shown.ready && shown.placeholder);
  EXPECT_EQ(shown.displayWidth, kErrorPageWidth);
}

}  // namespace
}  // namespace glanc
