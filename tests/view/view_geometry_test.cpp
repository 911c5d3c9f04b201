/*
 * Checks the arithmetic that turns zoom, fit bits, alignment and window size into display sizes,
 * scroll ranges and page rectangles. The tests put pages into a plain ViewState with PutPage, let
 * UpdateScrollRanges derive the content size and ranges, and then read positions from them.
 * Alignment and the enlarge setting live in the global options and not in the view, so the fixture
 * creates the options afresh for each test. Several tests change one view step by step, so their
 * later numbers depend on the steps before.
 */
#include "view/view_geometry.h"

#include <gtest/gtest.h>

#include "settings/options.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

using test::PutPage;

class ViewGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    view.clientWidth = 800;
    view.clientHeight = 600;
  }
  void SetAlignment(int32_t a) { TheOptions().alignment = static_cast<int16_t>(a); }
  void SetEnlarge(bool on) {
    uint32_t& f = TheOptions().generalFlags;
    f = on ? (f | kOptZoomToFitSmaller) : (f & ~kOptZoomToFitSmaller);
  }
  ViewState view;
};

TEST_F(ViewGeometry, ZoomStepsStayInsideTheLimits) {
  struct Case {
    int32_t from, delta, expected;
  } cases[] = {
      {10, -10, 3},   {9995, 10, 10000}, {3, -10, 3},
      {100, 10, 110}, {100, -10, 90},    {10000, 10, 10000},
  };
  for (const Case& c : cases) {
    view.zoom = c.from;
    PutPage(view, 0, 400, 300);
    ZoomBy(view, c.delta);
    EXPECT_EQ(view.zoom, c.expected) << c.from << " + " << c.delta;
    // The product is formed in 64 bits and the division cuts the fraction off: 3 % of 400 x 300 is
    // 12 x 9.
    DisplaySize expected{int32_t(int64_t(400) * c.expected / 100),
                         int32_t(int64_t(300) * c.expected / 100)};
    EXPECT_EQ((DisplaySize{view.pages[0].displayWidth, view.pages[0].displayHeight}), expected);
  }
  // 3 % of a one-pixel picture is still one pixel.
  view.zoom = 3;
  // 1 * 3 / 100 is 0 in whole numbers, so the size has to be raised to 1; display sizes serve as
  // divisors, as in AnchorOf.
  EXPECT_EQ(ComputeDisplaySize(view, 1, 1), (DisplaySize{1, 1}));
}

TEST_F(ViewGeometry, TheSamePercentageAgainChangesNothingUnlessForced) {
  PutPage(view, 0, 400, 300);
  // The result tells whether anything was laid out again. The view is already at 100 %, so it is
  // false.
  EXPECT_FALSE(SetZoom(view, 100));
  EXPECT_TRUE(SetZoom(view, 100, nullptr, true));
  view.viewModeWord |= kViewFitWidth;
  EXPECT_TRUE(SetZoom(view, 100));  // a fit bit always lays out again
}

TEST_F(ViewGeometry, DisplaySizeWithFitAndEnlarge) {
  // With both bits the width is fitted first: 500 x 2000 enlarges to 800 x 3200, and the height
  // then cuts it to 150 x 600. The 400 x 100 picture becomes 800 x 200 and stays there, because
  // filling the height would push it past the width. With the height bit alone it grows to 2400 x
  // 600, wider than the window.
  struct Case {
    const char* name;
    uint32_t fit;
    bool enlarge;
    int32_t w, h, zoom;
    DisplaySize expected;
  } cases[] = {
      // Fit only shrinks: a small picture keeps its zoom...
      {"small, fit width", kViewFitWidth, false, 400, 300, 100, {400, 300}},
      {"small, fit width, 150 %", kViewFitWidth, false, 400, 300, 150, {600, 450}},
      // ...unless "Zoom to fit smaller image" enlarges it to the window.
      {"small, fit width, enlarge", kViewFitWidth, true, 400, 300, 100, {800, 600}},
      {"small, fit height, enlarge", kViewFitHeight, true, 400, 100, 100, {2400, 600}},
      {"wide, fit width", kViewFitWidth, false, 1600, 1200, 100, {800, 600}},
      {"wide, fit width, enlarge", kViewFitWidth, true, 1600, 400, 100, {800, 200}},
      {"tall, fit height", kViewFitHeight, false, 500, 2000, 100, {150, 600}},
      // Both bits on a tall picture: the width fits, then the height wins.
      {"tall, both", kViewFitWidth | kViewFitHeight, false, 500, 2000, 100, {150, 600}},
      {"tall, both, enlarge", kViewFitWidth | kViewFitHeight, true, 500, 2000, 100, {150, 600}},
      {"wide, both, enlarge", kViewFitWidth | kViewFitHeight, true, 400, 100, 100, {800, 200}},
      {"small, both, enlarge", kViewFitWidth | kViewFitHeight, true, 40, 30, 100, {800, 600}},
      {"no fit", 0, true, 400, 300, 50, {200, 150}},
  };
  for (const Case& c : cases) {
    SetEnlarge(c.enlarge);
    // Built from the default word each time, so no fit bit of the case before stays set.
    view.viewModeWord = kViewDefaultWord | c.fit;
    view.zoom = c.zoom;
    EXPECT_EQ(ComputeDisplaySize(view, c.w, c.h), c.expected) << c.name;
    // A zoom to a selection treats both fit bits as off.
    EXPECT_EQ(ComputeDisplaySize(view, c.w, c.h, true),
              (DisplaySize{std::max(1, c.w * c.zoom / 100), std::max(1, c.h * c.zoom / 100)}))
        << c.name;
  }
}

TEST_F(ViewGeometry, FitOffRestoresTheEarlierZoom) {
  PutPage(view, 0, 400, 300);
  SetZoom(view, 150);
  SetEnlarge(true);
  ToggleFit(view, kViewFitWidth);
  EXPECT_EQ(view.pages[0].displayWidth, 800);
  // The fit changes the display size but leaves the zoom at 150, which is what makes the return to
  // 600 x 450 below possible.
  EXPECT_EQ(view.zoom, 150);
  ToggleFit(view, kViewFitWidth);
  EXPECT_FALSE(view.FitWidth());
  EXPECT_EQ(view.zoom, 150);
  EXPECT_EQ(view.pages[0].displayWidth, 600);
  EXPECT_EQ(view.pages[0].displayHeight, 450);
  // Fit to height on a tall picture and off again, without enlarging.
  SetEnlarge(false);
  PutPage(view, 0, 300, 1200);
  ToggleFit(view, kViewFitHeight);
  EXPECT_EQ(view.pages[0].displayHeight, 600);
  ToggleFit(view, kViewFitHeight);
  // The zoom is still 150, and 1200 * 150 / 100 is 1800.
  EXPECT_EQ(view.pages[0].displayHeight, 1800);
}

// The picture point at the window's corner (the top-right one with right alignment).
struct Anchor {
  double column, row;
};
// Turns a scroll position back into image pixels, so that positions at different zooms can be
// compared. With right alignment the column is counted from the right end, as that is the edge the
// zoom holds still; the row counts from the top in both cases.
Anchor AnchorOf(const ViewState& v, bool right) {
  const PageSlot& p = v.pages[0];
  double x = right ? v.rangeX - v.scrollX : v.scrollX;
  return {x * p.imageWidth / p.displayWidth, double(v.scrollY) * p.imageHeight / p.displayHeight};
}

TEST_F(ViewGeometry, ZoomKeepsTheCornerPointForEveryAlignment) {
  for (int32_t alignment : {0, 1, 2}) {
    // The start, a middle point, a point just short of both ends and an uneven one. At 100 % the
    // ranges are 3001 - 800 = 2201 and 2001 - 600 = 1401.
    for (auto [sx, sy] :
         {std::pair{0, 0}, std::pair{1234, 777}, std::pair{2199, 1399}, std::pair{501, 3}}) {
      SetAlignment(alignment);
      view = ViewState{};
      view.clientWidth = 800;
      view.clientHeight = 600;
      PutPage(view, 0, 3001, 2001);
      UpdateScrollRanges(view);
      view.scrollX = std::min(sx, view.rangeX);
      view.scrollY = std::min(sy, view.rangeY);
      const int32_t x0 = view.scrollX, y0 = view.scrollY;
      const Anchor before = AnchorOf(view, alignment == 2);
      ASSERT_TRUE(SetZoom(view, 200));
      const Anchor zoomed = AnchorOf(view, alignment == 2);
      // Scroll positions are whole display pixels, so the point can shift a little in rounding;
      // one image pixel is allowed.
      EXPECT_NEAR(zoomed.column, before.column, 1.0) << alignment << " " << sx;
      EXPECT_NEAR(zoomed.row, before.row, 1.0) << alignment << " " << sy;
      ASSERT_TRUE(SetZoom(view, 100));
      EXPECT_NEAR(view.scrollX, x0, 1) << "alignment " << alignment;
      EXPECT_NEAR(view.scrollY, y0, 1) << "alignment " << alignment;
    }
  }
}

TEST_F(ViewGeometry, ZoomToATargetFitsItAndScrollsToIt) {
  PutPage(view, 0, 2000, 1500);
  UpdateScrollRanges(view);
  Corners target{400, 300, 600, 400};  // 200 x 100 image pixels
  ASSERT_TRUE(SetZoom(view, 100, &target));
  EXPECT_EQ(view.zoom, 400);  // min(600 / 100, 800 / 200) = 4
  // The target's corner comes to the window's corner: 400 * 4 = 1600 across and 300 * 4 = 1200
  // down.
  EXPECT_EQ(view.scrollX, 1600);
  EXPECT_EQ(view.scrollY, 1200);
  // A one-pixel target zooms as far as allowed.
  Corners dot{10, 10, 10, 10};
  SetZoom(view, 100, &dot);
  EXPECT_EQ(view.zoom, kMaxZoom);
}

TEST_F(ViewGeometry, ZeroClientSizeDividesNothing) {
  SetEnlarge(true);
  view.viewModeWord |= kViewFitWidth | kViewFitHeight;
  PutPage(view, 0, 640, 480, test::RandomPicture(640, 480, 24, 1));
  ResizeClient(view, 0, 0);
  EXPECT_GE(view.pages[0].displayWidth, 1);
  EXPECT_GE(view.pages[0].displayHeight, 1);
  EXPECT_EQ(view.pages[0].zoomTables, nullptr);  // built with the next real size
  Corners target{0, 0, 10, 10};
  SetZoom(view, 100, &target);
  // A window of size 0 would give a zoom of 0 for any target, so the lower limit applies.
  EXPECT_EQ(view.zoom, kMinZoom);
  ResizeClient(view, 320, 240);
  EXPECT_EQ(view.pages[0].displayWidth, 320);
  EXPECT_NE(view.pages[0].zoomTables, nullptr);
}

TEST_F(ViewGeometry, HugeZoomOfAHugePictureStaysInRange) {
  view.zoom = kMaxZoom;
  // 2^28 at 10000 % is 26,843,545,600, too large for 32 bits, so the width is held at
  // kMaxDisplaySize. The one-pixel height becomes 100.
  EXPECT_EQ(ComputeDisplaySize(view, 1 << 28, 1), (DisplaySize{kMaxDisplaySize, 100}));
  PutPage(view, 0, 1 << 28, 1);
  UpdateScrollRanges(view);
  EXPECT_EQ(view.rangeX, kMaxDisplaySize - 800);
  // Starts from the far end of the range, so the scroll position is large as well when the zoom
  // converts it.
  view.scrollX = view.rangeX;
  SetZoom(view, kMinZoom);
  // 3 % of 2^28 is 8,053,063 after the fraction is cut off.
  EXPECT_EQ(view.pages[0].displayWidth, int32_t((int64_t(1) << 28) * 3 / 100));
}

TEST_F(ViewGeometry, NarrowPagesAlignAndStartAtTheTop) {
  // The page leaves 800 - 400 = 400 columns free: alignment 0 puts them all on the right, 1 halves
  // them and 2 puts them all on the left.
  struct Case {
    int32_t alignment, left;
  } cases[] = {{0, 0}, {1, 200}, {2, 400}};
  for (const Case& c : cases) {
    SetAlignment(c.alignment);
    PutPage(view, 0, 400, 300);
    UpdateScrollRanges(view);
    EXPECT_EQ(view.rangeX, 0);
    EXPECT_EQ(view.rangeY, 0);
    EXPECT_EQ(PageClientRect(view, 0), (ViewRect{c.left, 0, c.left + 400, 300}));
    // Corners name the last pixel inside, 399 and 299, while the right and bottom of a ViewRect
    // lie one past it.
    EXPECT_EQ(view.imageRect, (Corners{c.left, 0, c.left + 399, 299}));
  }
}

TEST_F(ViewGeometry, WidePicturesStartByAlignment) {
  PutPage(view, 0, 2000, 400);
  UpdateScrollRanges(view);
  ASSERT_EQ(view.rangeX, 1200);
  // The start position is nothing, half or all of the range 2000 - 800 = 1200.
  const int32_t expected[] = {0, 600, 1200};
  for (int32_t a : {0, 1, 2}) {
    SetAlignment(a);
    EXPECT_EQ(StartScrollX(view), expected[a]);
    view.scrollX = StartScrollX(view);
    EXPECT_EQ(PageClientRect(view, 0).left, -expected[a]);
    // imageRect stays at the window's edge even when the page itself begins to the left of it.
    EXPECT_EQ(view.imageRect.x1, 0);
  }
}

TEST_F(ViewGeometry, ContinuousRangesLetTheLastPageReachTheTop) {
  view.viewModeWord |= kViewContinuous;
  view.pageGap = kPageGap;
  PutPage(view, 0, 500, 1000);
  PutPage(view, 1, 700, 300);
  PutPage(view, 2, 600, 200);
  UpdateScrollRanges(view);
  EXPECT_EQ(view.contentHeight, 1000 + 300 + 200 + 3 * kPageGap);
  // The last page is lower than the window, so only its height and gap are taken off. At the end
  // of the range its top, 1300 + 2 * kPageGap, is at the window's top.
  EXPECT_EQ(view.rangeY, view.contentHeight - (200 + kPageGap));
  EXPECT_EQ(PageContentRect(view, 1).top, 1000 + kPageGap);
  int32_t into = 0;
  view.scrollY = 1000 + kPageGap + 10;
  EXPECT_EQ(TopPage(view, &into), 1);
  EXPECT_EQ(into, 10);
  // Horizontal layout, right-aligned: the first page is at the right end.
  view.viewModeWord |= kViewHorizontal;
  SetAlignment(2);
  UpdateScrollRanges(view);
  EXPECT_EQ(view.contentWidth, 500 + 700 + 600 + 3 * kPageGap);
  EXPECT_GT(PageContentRect(view, 0).left, PageContentRect(view, 1).left);
  EXPECT_EQ(PageContentRect(view, 2).left, 0);
}

TEST_F(ViewGeometry, ContinuousContentNeverGetsNarrowerThanWhatIsSeen) {
  view.viewModeWord |= kViewContinuous;
  view.pageGap = kPageGap;
  for (int32_t alignment : {0, 1, 2}) {
    SetAlignment(alignment);
    PutPage(view, 0, 2000, 500);
    PutPage(view, 1, 900, 500);
    UpdateScrollRanges(view);
    // If the content shrank to the 900 of the narrow page, the range would be only 100, and both
    // positions would be cut back and move the page on the screen.
    view.scrollX = alignment == 1 ? 900 : 300;
    const int32_t narrowLeft = PageClientRect(view, 1).left;
    // The wide page leaves the window: the narrow one stays where it was on the screen.
    view.pages[0].ready = 0;
    UpdateScrollRanges(view);
    EXPECT_EQ(PageClientRect(view, 1).left, narrowLeft) << "alignment " << alignment;
  }
}

TEST_F(ViewGeometry, SelectionInImagePixels) {
  view.mode = kEditMode;
  // With left alignment the page starts at the window's corner, so window and page coordinates
  // agree and 200 % simply halves them.
  SetAlignment(0);
  PutPage(view, 0, 400, 300);
  SetZoom(view, 200);
  view.selection = {100, 50, 300, 250};
  Corners image;
  ASSERT_TRUE(SelectionInImage(view, &image));
  EXPECT_EQ(image, (Corners{50, 25, 150, 125}));
  // Started beside the picture, it stays inside it.
  view.selection = {-4, 10, 900, 700};
  ASSERT_TRUE(SelectionInImage(view, &image));
  EXPECT_EQ(image, (Corners{0, 5, 399, 299}));
  // Corners that meet in image pixels are no selection.
  view.selection = {100, 100, 101, 101};
  EXPECT_FALSE(SelectionInImage(view, &image));
  // The last argument is a margin in window pixels: 5 to the left still counts as near, 6 does
  // not.
  EXPECT_TRUE(NearImage(view, -5, 10, 5));
  EXPECT_FALSE(NearImage(view, -6, 10, 5));
  EXPECT_FALSE(NearImage(view, 10, 600, 5));
}

}  // namespace
}  // namespace glanc
