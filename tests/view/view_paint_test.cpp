/*
 * Checks the pixels that painting a view puts on the screen, by drawing into a memory framebuffer
 * and comparing with values worked out from the picture itself. Some tests drive a PageRenderer on
 * one page; others go through PaintViewRect or a whole ViewCore attached to a scrolling window.
 * The drawing path depends on the page's state, so zoom and filter are set before the page is laid
 * out, and the first two tests assert PathOf before they compare pixels. Random pictures and crops
 * come from fixed seeds, so a failure repeats.
 */
#include "view/view_paint.h"

#include <gtest/gtest.h>

#include <random>

#include "process/resample_kernels.h"
#include "settings/options.h"
#include "view/view_core.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

using test::Framebuffer;
using test::PutPage;
using test::RandomPicture;

uint32_t Opaque(uint32_t rgb) {
  return 0xFF000000u | rgb;
}

// The picture pixel (x, y from the top) as the screen shows it.
uint32_t ScreenPixel(const Image* image, int32_t x, int32_t y) {
  // Row 0 of an Image is the bottom one, so y is flipped: in a picture 29 high, screen row 0 reads
  // image row 28. The top byte is masked off and set to 0xFF to match the framebuffer's format.
  return Opaque(GetPixel(image, x, image->height - 1 - y) & 0xFFFFFF);
}

class ViewPaint : public ::testing::Test {
 protected:
  // Fresh options for each test keep one test's filter or alignment from reaching the next.
  void SetUp() override { CreateOptions(); }
};

// Every rectangle drawn by the band renderer is the same crop of one full resample, for
// each kernel, reducing and enlarging.
TEST_F(ViewPaint, FilteredBandsEqualTheFullResample) {
  SharedPicture picture = RandomPicture(240, 160, 24, 7);
  std::mt19937 rng(11);
  for (int kernel = 0; kernel < kKernelCount; kernel++) {
    for (int32_t zoom : {37, 250}) {
      SCOPED_TRACE(testing::Message() << KernelAt(kernel).name << " at " << zoom << " %");
      TheOptions().zoomFilter = static_cast<int16_t>(kernel);
      ViewState view;
      view.clientWidth = 1000;
      view.clientHeight = 800;
      view.zoom = zoom;
      // PutPage lays the page out at once, so the kernel and zoom must already be set here.
      PutPage(view, 0, 240, 160, picture);
      const PageSlot& page = view.pages[0];
      ASSERT_EQ(PathOf(page), PagePath::kFiltered);
      Image full;
      InitImage(&full);
      std::string error;
      ASSERT_TRUE(Resample(picture->image.get(), kernel, page.displayWidth, page.displayHeight,
                           &full, &error))
          << error;
      std::vector<ViewRect> parts = {{0, 0, page.displayWidth, page.displayHeight}};
      for (int i = 0; i < 6; i++) {
        int32_t l = int32_t(rng() % page.displayWidth), t = int32_t(rng() % page.displayHeight);
        // The crop is never empty and never leaves the page: with a width of 600 and l = 599, the
        // remainder is taken by 1 and r is 600.
        int32_t r = l + 1 + int32_t(rng() % (page.displayWidth - l));
        int32_t b = t + 1 + int32_t(rng() % (page.displayHeight - t));
        parts.push_back({l, t, r, b});
      }
      // A one-pixel column down the last column, across a band edge.
      parts.push_back({page.displayWidth - 1, 0, page.displayWidth, page.displayHeight});
      PageRenderer renderer;
      for (const ViewRect& part : parts) {
        Framebuffer fb(part.Width(), part.Height());
        renderer.DrawPage(page, part, 0, 0, fb.Sink());
        int bad = 0;
        // Stops after three wrong pixels in a part, so one fault does not flood the log.
        for (int32_t y = 0; y < part.Height() && bad < 3; y++)
          for (int32_t x = 0; x < part.Width() && bad < 3; x++) {
            uint32_t want = ScreenPixel(&full, part.left + x, part.top + y);
            if (fb.At(x, y) != want) {
              bad++;
              ADD_FAILURE() << "pixel " << part.left + x << "," << part.top + y << " of part "
                            << part.left << "," << part.top << "-" << part.right << ","
                            << part.bottom;
            }
          }
      }
      FreeImage(&full);
    }
  }
}

// The direct copy shows each depth's pixels through its colour table; the stretch picks
// the pixel each screen position maps to.
TEST_F(ViewPaint, DirectCopyAndStretchShowThePixels) {
  // The odd width matters below 8 bits: at 1 bit, 37 pixels fill four bytes and five bits of a
  // fifth.
  for (int32_t bpp : {1, 4, 8, 24}) {
    SCOPED_TRACE(testing::Message() << bpp << " bits");
    SharedPicture picture = RandomPicture(37, 29, bpp, uint32_t(bpp));
    ViewState view;
    view.clientWidth = 100;
    view.clientHeight = 100;
    PutPage(view, 0, 37, 29, picture);
    ASSERT_EQ(PathOf(view.pages[0]), PagePath::kDirect);
    PageRenderer renderer;
    Framebuffer fb(37, 29);
    renderer.DrawPage(view.pages[0], {0, 0, 37, 29}, 0, 0, fb.Sink());
    for (int32_t y = 0; y < 29; y++)
      for (int32_t x = 0; x < 37; x++)
        ASSERT_EQ(fb.At(x, y), ScreenPixel(picture->image.get(), x, y)) << x << "," << y;

    view.zoom = 300;
    // Setting zoom does not resize the page; this layout makes it 111 x 87. The tables are dropped
    // afterwards, because a page without them takes the stretch path.
    LayoutPage(view, view.pages[0]);
    view.pages[0].zoomTables.reset();
    ASSERT_EQ(PathOf(view.pages[0]), PagePath::kStretch);
    Framebuffer big(111, 87);
    renderer.DrawPage(view.pages[0], {0, 0, 111, 87}, 0, 0, big.Sink());
    for (int32_t y = 0; y < 87; y++)
      for (int32_t x = 0; x < 111; x++)
        ASSERT_EQ(big.At(x, y), ScreenPixel(picture->image.get(), x / 3, y / 3)) << x << "," << y;
  }
}

TEST_F(ViewPaint, EverythingOutsideThePagesIsBlack) {
  SharedPicture picture = RandomPicture(100, 50, 24, 3);
  ViewState view;
  view.clientWidth = 300;
  view.clientHeight = 200;
  PutPage(view, 0, 100, 50, picture);
  UpdateScrollRanges(view);
  PageRenderer renderer;
  Framebuffer fb(300, 200);
  PaintViewRect(view, renderer, {0, 0, 300, 200}, fb.Sink());
  for (int32_t y = 0; y < 200; y++)
    for (int32_t x = 0; x < 300; x++) {
      // The 100-pixel page is centred in the 300-pixel window, (300 - 100) / 2 = 100, and starts
      // at the top. The framebuffer's initial fill is not black, so a pixel left unpainted fails
      // too.
      bool inside = x >= 100 && x < 200 && y < 50;
      uint32_t want = inside ? ScreenPixel(picture->image.get(), x - 100, y) : 0xFF000000u;
      ASSERT_EQ(fb.At(x, y), want) << x << "," << y;
    }
}

// Scrolling moves the window's pixels and paints only the strip that came into view; the
// result is the same as painting everything at the new position.
TEST_F(ViewPaint, ScrollThenPaintTheStripEqualsAFullRepaint) {
  struct Case {
    const char* name;
    int32_t zoom;
    int kernel;
    bool stretch;
    int32_t alignment;
  } cases[] = {
      {"direct", 100, 0, false, 1},         {"filtered 37 %", 37, 3, false, 0},
      {"filtered 250 %", 250, 5, false, 2}, {"point 250 %", 250, 0, false, 1},
      {"stretch 250 %", 250, 0, true, 1},   {"stretch 37 %", 37, 0, true, 0},
  };
  const int32_t cw = 160, ch = 120;
  SharedPicture picture = RandomPicture(150, 400, 24, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh options, since SetUp runs only once for the whole loop.
    CreateOptions();
    TheOptions().zoomFilter = static_cast<int16_t>(c.kernel);
    TheOptions().alignment = static_cast<int16_t>(c.alignment);
    ViewCore core;
    Framebuffer fb(cw, ch);
    // A window that moves its pixels and has the view paint the uncovered strips.
    struct Window final : ViewWindow {
      ViewCore& core;
      Framebuffer& fb;
      Window(ViewCore& c, Framebuffer& f) : core(c), fb(f) {}
      void Scroll(int32_t dx, int32_t dy) override {
        // The strips are painted inside the call, so the core must already hold its new scroll
        // position. Scrolling down by 37 moves the contents up, so it arrives here as dy = -37.
        for (const ViewRect& strip : fb.Scroll(dx, dy)) core.Paint(strip, fb.Sink());
      }
    } window(core, fb);
    core.SetWindow(&window);
    ViewState& view = core.state();
    view.zoom = c.zoom;
    view.clientWidth = cw;
    view.clientHeight = ch;
    PutPage(view, 0, 150, 400, picture);
    if (c.stretch) view.pages[0].zoomTables.reset();
    core.Attach(cw, ch);
    // Dropped again after Attach, so that the first paint has no tables whatever Attach did to the
    // page.
    if (c.stretch) view.pages[0].zoomTables.reset();
    core.Paint({0, 0, cw, ch}, fb.Sink());
    // Some moves run past the ends: -300 passes the left edge, and 500 passes the bottom at 100 %,
    // where the range is 400 - 120 = 280.
    const std::pair<int32_t, int32_t> moves[] = {{0, 37}, {0, -15}, {23, 0},    {-7, 11}, {0, 64},
                                                 {5, 70}, {0, 500}, {-300, -1}, {31, -29}};
    for (auto [dx, dy] : moves) {
      core.ScrollBy(dx, dy);
      Framebuffer whole(cw, ch);
      core.Paint({0, 0, cw, ch}, whole.Sink());
      // fb is painted whole only once, before the moves, so a wrong pixel left by an earlier
      // scroll can still show up here.
      ASSERT_EQ(fb.pixels(), whole.pixels())
          << "after " << dx << "," << dy << " at " << view.scrollX << "," << view.scrollY;
    }
  }
}

TEST_F(ViewPaint, ThePageWithoutPixelsIsBlack) {
  ViewState view;
  view.clientWidth = 50;
  view.clientHeight = 50;
  // The picture object exists but holds no pixels, so the page's own 20 x 20 area must come out
  // black as well.
  PutPage(view, 0, 20, 20, std::make_shared<LoadedPicture>());
  EXPECT_EQ(PathOf(view.pages[0]), PagePath::kNone);
  PageRenderer renderer;
  Framebuffer fb(50, 50);
  PaintViewRect(view, renderer, {0, 0, 50, 50}, fb.Sink());
  for (uint32_t v : fb.pixels()) ASSERT_EQ(v, 0xFF000000u);
}

TEST_F(ViewPaint, SelectionOutlineInWindowPixels) {
  ViewState view;
  view.mode = kEditMode;
  view.scrollX = 10;
  view.scrollY = 20;
  // The corners are given in reverse order. The outline sorts them to 30,40 - 50,80 and subtracts
  // the scroll position 10,20, giving 20,20 - 40,60.
  view.selection = {50, 80, 30, 40};
  Corners outline;
  ASSERT_TRUE(SelectionOutline(view, &outline));
  EXPECT_EQ(outline, (Corners{20, 20, 40, 60}));
  // A selection without width or height has no outline.
  view.selection = {5, 5, 5, 5};
  EXPECT_FALSE(SelectionOutline(view, &outline));
}

}  // namespace
}  // namespace glanc
