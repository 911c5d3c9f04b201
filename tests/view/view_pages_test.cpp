// Continuous pages: the strip's geometry for pages of mixed sizes in both layouts and every
// alignment, the page window and its shifts, continuous navigation, "Go to current" and
// the toggles, on a folder of real files through the page loader.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "app/main_frame.h"
#include "app/navigation_models.h"
#include "app/view_links.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "image/picture_info.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "view/view_core.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

using namespace std::chrono_literals;
using test::PutPage;

void SetAlignment(int32_t a) {
  TheOptions().alignment = static_cast<int16_t>(a);
}

// Three pages of different sizes, laid out in each layout and alignment: where each page
// lies, the ranges, and which page is under the top (left) edge.
TEST(StripGeometry, MixedSizesInBothLayoutsAndEveryAlignment) {
  struct Case {
    bool horizontal;
    int32_t alignment;
    ViewRect rects[3];  // content pixels
    int32_t rangeX, rangeY;
  };
  // Pages 300 x 200, 500 x 100, 200 x 400 with a gap of 4 in a 400 x 300 window.
  const Case cases[] = {
      // Down the window: 712 high, 500 wide; the last page can reach the top (712 - 404).
      {false, 0, {{0, 0, 300, 200}, {0, 204, 500, 304}, {0, 308, 200, 708}}, 100, 412},
      {false, 1, {{100, 0, 400, 200}, {0, 204, 500, 304}, {150, 308, 350, 708}}, 100, 412},
      {false, 2, {{200, 0, 500, 200}, {0, 204, 500, 304}, {300, 308, 500, 708}}, 100, 412},
      // Across: 1012 wide, 400 high; every page starts at the top.
      {true, 0, {{0, 0, 300, 200}, {304, 0, 804, 100}, {808, 0, 1008, 400}}, 808, 100},
      {true, 1, {{0, 0, 300, 200}, {304, 0, 804, 100}, {808, 0, 1008, 400}}, 808, 100},
      // Right to left: the first page at the right end; the last (leftmost) page is the
      // one that can reach the left edge.
      {true, 2, {{708, 0, 1008, 200}, {204, 0, 704, 100}, {0, 0, 200, 400}}, 708, 100},
  };
  CreateOptions();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "horizontal " << c.horizontal << " alignment " << c.alignment);
    SetAlignment(c.alignment);
    ViewState view;
    view.clientWidth = 400;
    view.clientHeight = 300;
    view.viewModeWord |= kViewContinuous | (c.horizontal ? kViewHorizontal : 0);
    view.pageGap = kPageGap;
    PutPage(view, 0, 300, 200);
    PutPage(view, 1, 500, 100);
    PutPage(view, 2, 200, 400);
    UpdateScrollRanges(view);
    for (int slot = 0; slot < 3; slot++)
      EXPECT_EQ(PageContentRect(view, slot), c.rects[slot]) << "slot " << slot;
    EXPECT_EQ(view.rangeX, c.rangeX);
    EXPECT_EQ(view.rangeY, c.rangeY);
    // What is in view: every page start (one pixel in) makes that page the top page.
    for (int slot = 0; slot < 3; slot++) {
      const int64_t at = PageStart(view, slot) + 1;
      if (c.horizontal)
        view.scrollX = int32_t(std::min<int64_t>(at, view.rangeX));
      else
        view.scrollY = int32_t(std::min<int64_t>(at, view.rangeY));
      const int64_t expectedInto = (c.horizontal ? view.scrollX : view.scrollY) - (at - 1);
      int32_t into = 0;
      EXPECT_EQ(TopPage(view, &into), slot);
      EXPECT_EQ(into, expectedInto);
      // The part of the page that shows starts at the window's edge.
      const ViewRect client = PageClientRect(view, slot);
      EXPECT_EQ(c.horizontal ? client.left : client.top, -expectedInto);
    }
  }
}

// The pictures of a folder, with sizes of their own, viewed through a real page loader.
class StripView : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    UsePort(&port_);
    core_ = std::make_unique<ViewCore>();
    core_->SetWindow(&window_);
    core_->SetProgram(&program_);
    core_->Attach(400, 300);
  }
  void TearDown() override {
    core_.reset();
    Create(ThePictureList());
    UsePort(nullptr);
  }

  // count pictures p00.bmp.. of the sizes below; the pictures in bad are not pictures.
  void MakeFolder(int count, std::set<int> bad = {}) {
    for (const auto& old : std::filesystem::directory_iterator(folder_.path()))
      std::filesystem::remove(old.path());
    for (int i = 0; i < count; i++) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.bmp", i);
      if (bad.count(i)) {
        FILE* f = std::fopen((folder_ / name).c_str(), "wb");
        std::fputs("BM not a bitmap", f);
        std::fclose(f);
        continue;
      }
      test::WriteBmp(folder_ / name, Width(i), Height(i),
                     [i](int32_t, int32_t) { return uint32_t(i * 20) << 16; });
    }
    PictureList& list = ThePictureList();
    Create(list);
    list.folderPath = folder_.path();
    ASSERT_TRUE(ScanFolder(list, folder_.path(), false));
    Sort(list, kSortByName, true);
    list.generation++;
  }
  // The first picture is the widest, wider than the window.
  static int32_t Width(int i) { return i == 0 ? 600 : 200 + 50 * (i % 3); }
  static int32_t Height(int i) { return 400 + 10 * i; }

  void Continuous(bool horizontal = false) {
    core_->state().viewModeWord |= kViewContinuous;
    if (horizontal) core_->state().viewModeWord |= kViewHorizontal;
  }

  bool PumpUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      if (posted_.exchange(false))
        core_->PageReady();
      else
        std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  bool WindowReady() {
    return PumpUntil([&] {
      const ViewState& v = core_->state();
      for (int s = 0; s < v.pageCount; s++)
        if (!v.Page(s).ready) return false;
      return v.pageCount > 0;
    });
  }
  // The window's pages ready and the read-ahead picture in the spare slot.
  bool SpareReady() {
    return WindowReady() && PumpUntil([&] {
             const ViewState& v = core_->state();
             return v.pageCount < kMaxPages || v.Page(v.pageCount).ready;
           });
  }
  std::vector<int32_t> WindowIndices() const {
    std::vector<int32_t> out;
    const ViewState& v = core_->state();
    for (int s = 0; s < v.pageCount; s++) out.push_back(v.Page(s).listIndex);
    return out;
  }
  // Scrolls down (across) a line at a time until picture index is the current one.
  void ScrollUntilCurrent(int32_t index, int32_t step = 15) {
    auto until = std::chrono::steady_clock::now() + 20s;
    while (core_->state().currentIndex != index && std::chrono::steady_clock::now() < until) {
      const bool horizontal = core_->state().Horizontal();
      // At the end of the pages there (a shift waits for its page) the scroll stops.
      if (!core_->ScrollBy(horizontal ? step : 0, horizontal ? 0 : step))
        std::this_thread::sleep_for(1ms);
      if (posted_.exchange(false)) core_->PageReady();
    }
    ASSERT_EQ(core_->state().currentIndex, index);
  }

  // The loader's page-ready posts, taken by the test's own loop.
  struct Window final : ViewWindow {
    std::atomic<bool>& posted;
    explicit Window(std::atomic<bool>& p) : posted(p) {}
    void PostPageReady() override { posted = true; }
  };

  test::TempFolder folder_{"strip"};
  FakePort port_;
  std::atomic<bool> posted_{false};
  Window window_{posted_};
  ViewLinks program_{TheMainFrame()};  // connected as the main frame connects the view
  std::unique_ptr<ViewCore> core_;
};

// The page window: where it starts for the current picture, and short lists.
TEST_F(StripView, TheWindowAroundTheCurrentPicture) {
  struct Case {
    int count, current;
    std::vector<int32_t> window;
  } cases[] = {
      {10, 0, {0, 1, 2, 3}}, {10, 5, {4, 5, 6, 7}},
      {10, 9, {6, 7, 8, 9}},  // the last picture is the window's last page
      {3, 1, {0, 1, 2}},      // three pictures: three pages
      {1, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " pictures, current " << c.current);
    MakeFolder(c.count);
    Continuous();
    core_->GoTo(0, c.current);
    ASSERT_TRUE(WindowReady());
    EXPECT_EQ(WindowIndices(), c.window);
    EXPECT_EQ(core_->state().pageGap, c.count > 1 ? kPageGap : 0);
    // The view starts at the current picture's page.
    const int slot = c.current - core_->state().firstIndex;
    EXPECT_EQ(core_->state().scrollY,
              std::min<int64_t>(PageStart(core_->state(), slot), core_->state().rangeY));
  }
}

// Opening picture 0 of ten shows pages 0 to 3; scrolling down until page 2 reaches the top
// shifts to pages 1 to 4, and on to the end; the page in view never moves on the screen
// when the window shifts, although the widest page leaves.
TEST_F(StripView, ScrollingShiftsTheWindowAndKeepsThePageInView) {
  MakeFolder(10);
  Continuous();
  SetAlignment(1);
  core_->GoTo(0, 0);
  ASSERT_TRUE(SpareReady());
  EXPECT_EQ(core_->state().firstIndex, 0);
  for (int32_t index = 1; index < 10; index++) {
    ScrollUntilCurrent(index);
    const ViewState& v = core_->state();
    EXPECT_EQ(TheNavigationModels().pictureTitle,
              ThePictureList().root.pictures[size_t(index)]->name);
    // The page in view keeps one page before it, until the window reaches the end.
    const int32_t expectedFirst = std::clamp(index - 1, 0, 10 - kMaxPages);
    ASSERT_TRUE(SpareReady());
    EXPECT_EQ(v.firstIndex, expectedFirst) << "at " << index;
    EXPECT_EQ(v.pageCount, kMaxPages);
  }
  // The status line follows the page in view, also one that came in by a shift.
  EXPECT_EQ(core_->status().counter, "File 10 of 10");
  EXPECT_EQ(core_->status().info, "200 x 490 x 24  100%");
  // A step past the last picture beeps and changes nothing.
  EXPECT_FALSE(core_->GoTo(1, 0));
}

TEST_F(StripView, AShiftWaitsUntilThePageItBringsIsThere) {
  MakeFolder(10);
  std::atomic<bool> release{false};
  std::atomic<bool> waiting{false};
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    if (r.index == 4) {
      waiting = true;
      while (!release && !AbortRequested(&loader.info)) std::this_thread::sleep_for(1ms);
      if (!release) return false;
    }
    return loader.LoadFile(r.path) != 0;
  });
  Continuous();
  SetAlignment(1);
  core_->GoTo(0, 0);
  ASSERT_TRUE(WindowReady());
  ASSERT_TRUE(PumpUntil([&] { return waiting.load(); }));
  // Page 2 at the top: the window would shift, but picture 4 is still being decoded.
  ViewState& v = core_->state();
  core_->ScrollBy(0, int32_t(PageStart(v, 2) + 5 - v.scrollY));
  EXPECT_EQ(v.currentIndex, 2);
  EXPECT_EQ(v.firstIndex, 0);
  EXPECT_EQ(WindowIndices(), (std::vector<int32_t>{0, 1, 2, 3}));
  for (int s = 0; s < kMaxPages; s++) EXPECT_TRUE(v.Page(s).ready) << s;
  const ViewRect before = PageClientRect(v, 2);
  // The decode ends: the shift comes, and page 2 stays where it was on the screen.
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return v.firstIndex == 1; }));
  EXPECT_EQ(WindowIndices(), (std::vector<int32_t>{1, 2, 3, 4}));
  for (int s = 0; s < kMaxPages; s++) EXPECT_TRUE(v.Page(s).ready) << s;
  EXPECT_EQ(PageClientRect(v, 1), before);
  EXPECT_EQ(v.currentIndex, 2);
}

TEST_F(StripView, ScrollingBackShiftsBack) {
  MakeFolder(10);
  Continuous();
  SetAlignment(2);
  core_->GoTo(0, 6);
  ASSERT_TRUE(SpareReady());
  EXPECT_EQ(WindowIndices(), (std::vector<int32_t>{5, 6, 7, 8}));
  ScrollUntilCurrent(5, -15);
  ASSERT_TRUE(PumpUntil([&] { return core_->state().firstIndex == 4; }));
  ScrollUntilCurrent(2, -15);
  ASSERT_TRUE(PumpUntil([&] { return core_->state().firstIndex == 1; }));
  ScrollUntilCurrent(0, -15);
  ASSERT_TRUE(PumpUntil([&] { return core_->state().firstIndex == 0; }));
  EXPECT_EQ(WindowIndices(), (std::vector<int32_t>{0, 1, 2, 3}));
  core_->ScrollBy(0, -100000);
  EXPECT_EQ(core_->state().scrollY, 0);
}

// Right to left across the window (with right alignment, or as the reading direction kept
// in the settings): the first picture at the right end, moving left reads on.
TEST_F(StripView, RightToLeftStripAdvancesLeftwards) {
  for (bool byAlignment : {true, false}) {
    SCOPED_TRACE(byAlignment ? "right alignment" : "reading direction");
    MakeFolder(8);
    core_->DropPictures();
    SetAlignment(byAlignment ? 2 : 1);
    TheOptions().displayFlags &= ~kDisplayRightToLeft;
    Continuous(true);
    if (!byAlignment) core_->TogglePages(kCmdRightToLeft);
    EXPECT_EQ((TheOptions().displayFlags & kDisplayRightToLeft) != 0, !byAlignment);
    core_->GoTo(0, 0);
    ASSERT_TRUE(SpareReady());
    const ViewState& v = core_->state();
    CommandFacts facts;
    core_->FillFacts(facts);
    EXPECT_TRUE(facts.rightToLeft);
    EXPECT_GT(PageContentRect(v, 0).left, PageContentRect(v, 1).left);
    EXPECT_EQ(v.scrollX, PageStart(v, 0)) << "the view starts at the first page, on the right";
    ScrollUntilCurrent(5, -20);
    ASSERT_TRUE(SpareReady());
    EXPECT_GT(v.firstIndex, 0);
    EXPECT_EQ(v.currentIndex, 5);
  }
  // The toggle goes back.
  core_->TogglePages(kCmdRightToLeft);
  EXPECT_EQ(TheOptions().displayFlags & kDisplayRightToLeft, 0u);
}

// Next and previous only scroll while the window is ready; "Go to current" brings the
// current page's start to the top edge.
TEST_F(StripView, NavigationScrollsAndGoToCurrentSettles) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "across" : "down");
    MakeFolder(10);
    core_->DropPictures();
    core_->state().viewModeWord &= ~(kViewContinuous | kViewHorizontal);
    Continuous(horizontal);
    SetAlignment(0);
    core_->GoTo(0, 0);
    ASSERT_TRUE(SpareReady());
    const ViewState& v = core_->state();
    auto along = [&] { return horizontal ? v.scrollX : v.scrollY; };
    const uint32_t generation = core_->loader().Generation();
    EXPECT_TRUE(core_->GoTo(1, 0));
    EXPECT_EQ(v.currentIndex, 1);
    EXPECT_EQ(along(), PageStart(v, 1));
    EXPECT_EQ(core_->loader().Generation(), generation) << "no new load, only a scroll";
    EXPECT_TRUE(core_->GoTo(-1, 0));
    EXPECT_EQ(v.currentIndex, 0);
    EXPECT_EQ(along(), 0);
    EXPECT_FALSE(core_->GoTo(-1, 0)) << "before the first picture";
    // Half into page 1: "Go to current" puts its start one pixel above the edge.
    core_->ScrollBy(horizontal ? int32_t(PageStart(v, 1) + 40) : 0,
                    horizontal ? 0 : int32_t(PageStart(v, 1) + 40));
    EXPECT_EQ(v.currentIndex, 1);
    core_->GoToCurrent();
    EXPECT_EQ(along(), PageStart(v, 1) + 1);
    const int32_t settled = along();
    core_->GoToCurrent();
    EXPECT_EQ(along(), settled);
  }
}

// A picture that cannot be decoded takes the error page's size in the strip, and the strip
// scrolls past it.
TEST_F(StripView, AFailedPageTakesTheErrorPageSize) {
  MakeFolder(10, {2, 4});
  Continuous();
  core_->GoTo(0, 0);
  ASSERT_TRUE(SpareReady());
  const ViewState& v = core_->state();
  EXPECT_EQ(v.Page(2).placeholder, 1);
  EXPECT_EQ(v.Page(2).displayWidth, kErrorPageWidth);
  EXPECT_EQ(v.Page(2).displayHeight, kErrorPageHeight);
  EXPECT_EQ(PageStart(v, 3), Height(0) + Height(1) + kErrorPageHeight + 3 * kPageGap);
  // Zoom leaves the error page alone.
  core_->Command(kCmdZoomOut);
  EXPECT_EQ(v.Page(2).displayHeight, kErrorPageHeight);
  core_->Command(kCmdNormalSize);
  ScrollUntilCurrent(6);
  EXPECT_TRUE(PumpUntil([&] { return v.firstIndex == 5; }));
}

// Zoom and fit act on every page of the strip, and the page in view stays in view.
TEST_F(StripView, ZoomAndFitApplyToTheWholeStrip) {
  MakeFolder(10);
  Continuous();
  core_->GoTo(0, 3);
  ASSERT_TRUE(WindowReady());
  ViewState& v = core_->state();
  core_->ScrollBy(0, 50);
  const int top = TopPage(v);
  EXPECT_EQ(v.firstIndex + top, 3);
  core_->Command(kCmdZoomIn);
  for (int s = 0; s < v.pageCount; s++) {
    EXPECT_EQ(v.Page(s).displayWidth, Width(v.firstIndex + s) * 110 / 100) << s;
    EXPECT_EQ(v.Page(s).displayHeight, Height(v.firstIndex + s) * 110 / 100) << s;
  }
  EXPECT_EQ(TopPage(v), top);
  TheOptions().generalFlags |= kOptZoomToFitSmaller;
  core_->Command(kCmdFitWidth);
  for (int s = 0; s < v.pageCount; s++) EXPECT_EQ(v.Page(s).displayWidth, 400) << s;
  EXPECT_EQ(TopPage(v), top);
  EXPECT_EQ(v.currentIndex, 3);
}

TEST_F(StripView, TogglesSwitchLayoutsAndCollapseToTheCurrentPage) {
  MakeFolder(10);
  core_->GoTo(0, 3);
  ASSERT_TRUE(WindowReady());
  ViewState& v = core_->state();
  EXPECT_EQ(v.pageCount, 1);
  struct Step {
    CommandId command;
    bool continuous, horizontal;
    int32_t pages;
  } steps[] = {
      {kCmdContinuousPages, true, false, 4},     // on, down
      {kCmdContinuousPagesHorz, true, true, 4},  // over to across
      {kCmdContinuousPages, true, false, 4},     // back down
      {kCmdContinuousPages, false, false, 1},    // off
      {kCmdContinuousPagesHorz, true, true, 4},  // on, across
      {kCmdContinuousPagesHorz, false, false, 1},
  };
  for (const Step& s : steps) {
    core_->TogglePages(s.command);
    ASSERT_TRUE(WindowReady());
    EXPECT_EQ(v.Continuous(), s.continuous);
    EXPECT_EQ(v.Horizontal(), s.horizontal);
    EXPECT_EQ(v.pageCount, s.pages);
    EXPECT_EQ(v.currentIndex, 3);
    CommandFacts facts;
    core_->FillFacts(facts);
    EXPECT_EQ(facts.continuous, s.continuous);
    EXPECT_EQ(facts.continuousHorizontal, s.horizontal);
  }
  // Collapsing keeps the part of the current page in view.
  core_->TogglePages(kCmdContinuousPages);
  ASSERT_TRUE(WindowReady());
  core_->ScrollBy(0, 30);
  const int32_t into = v.scrollY - int32_t(PageStart(v, v.currentIndex - v.firstIndex));
  const int32_t current = v.currentIndex;
  core_->TogglePages(kCmdContinuousPages);
  EXPECT_EQ(v.pageCount, 1);
  EXPECT_EQ(v.currentIndex, current);
  EXPECT_EQ(v.Page(0).listIndex, current);
  EXPECT_EQ(v.scrollY, std::min(into, v.rangeY));
  // Edit mode ignores the toggles.
  core_->EnterEditMode();
  core_->TogglePages(kCmdContinuousPages);
  EXPECT_FALSE(v.Continuous());
  core_->LeaveEditMode();
}

}  // namespace
}  // namespace glanc
