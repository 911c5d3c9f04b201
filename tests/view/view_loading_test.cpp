#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "app/view_links.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "image/pass_preview.h"
#include "image/picture_info.h"
#include "settings/command_owners.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "view/view_core.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

using namespace std::chrono_literals;

// The colour of pixel (x, y) of fixture picture i.
uint32_t FixtureColour(int i, int32_t x, int32_t y) {
  return uint32_t(i * 20) << 16 | uint32_t(x * 7 & 0xFF) << 8 | uint32_t(y * 5 & 0xFF);
}

class ViewLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    UsePort(&port_);
    core_ = std::make_unique<ViewCore>();
    core_->SetWindow(&window_);
    core_->SetProgram(&program_);
    core_->Attach(800, 600);
  }
  void TearDown() override {
    core_.reset();
    Create(ThePictureList());
    UsePort(nullptr);
  }

  // count pictures p00.bmp.. of (20 + i) x (10 + i) in a fresh folder, listed by name.
  void MakeFolder(int count) {
    for (int i = 0; i < count; i++) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.bmp", i);
      test::WriteBmp(folder_ / name, 20 + i, 10 + i,
                     [i](int32_t x, int32_t y) { return FixtureColour(i, x, y); });
    }
    ListFolder();
  }
  void ListFolder() {
    PictureList& list = ThePictureList();
    Create(list);
    list.folderPath = folder_.path();
    ASSERT_TRUE(ScanFolder(list, folder_.path(), false));
    Sort(list, kSortByName, true);
    list.generation++;
  }

  // Runs the page-ready steps the loader asks for until done() or a guard passed.
  bool PumpUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      if (posted_.exchange(false)) {
        core_->PageReady();
        const PageSlot& p = core_->state().pages[0];
        if (p.ready && (shown_.empty() || shown_.back() != p.listIndex))
          shown_.push_back(p.listIndex);
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
    return true;
  }
  bool PageShown(int32_t index) {
    return PumpUntil([&] {
      const PageSlot& p = core_->state().pages[0];
      return p.ready && p.listIndex == index;
    });
  }
  void WaitIdle() {
    PumpUntil([&] { return core_->loader().State() == LoaderState::kIdle; });
  }

  // The window as the view uses it: the loader's posts, every status, the tips (when set).
  struct Window final : ViewWindow {
    ViewLoading& test;
    std::function<void(const TipPlace& place, const std::string& text)> tip;
    explicit Window(ViewLoading& t) : test(t) {}
    void PostPageReady() override { test.posted_ = true; }
    void Status(const StatusTexts& t) override {
      std::lock_guard<std::mutex> hold(test.mutex_);
      test.statuses_.push_back(t);
    }
    void ShowTip(const TipPlace& place, const std::string& text) override {
      if (tip) tip(place, text);
    }
  };

  test::TempFolder folder_{"view"};
  FakePort port_;
  std::atomic<bool> posted_{false};
  std::vector<int32_t> shown_;
  std::mutex mutex_;
  std::vector<StatusTexts> statuses_;
  Window window_{*this};
  ViewLinks program_{TheMainFrame()};  // connected as the main frame connects the view
  std::unique_ptr<ViewCore> core_;
};

TEST_F(ViewLoading, ShowsThePictureWithItsStatus) {
  MakeFolder(10);
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  const ViewState& view = core_->state();
  const Image* image = view.pages[0].image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 20);
  EXPECT_EQ(image->height, 10);
  EXPECT_EQ(GetPixel(image, 3, image->height - 1 - 2) & 0xFFFFFF, FixtureColour(0, 3, 2));
  EXPECT_EQ(core_->status().counter, "File 1 of 10");
  EXPECT_EQ(core_->status().info, "20 x 10 x 24  100%");
  EXPECT_EQ(TheNavigationModels().pictureTitle, "p00.bmp");
  // While it loaded, the information field said so.
  EXPECT_EQ(statuses_.front().info, "Loading");
  // A step past the first picture is refused (the window beeps) and changes nothing.
  EXPECT_FALSE(core_->GoTo(-1, 0));
  EXPECT_EQ(view.currentIndex, 0);
  EXPECT_TRUE(core_->GoTo(0, 99));  // an index is clamped
  ASSERT_TRUE(PageShown(9));
  EXPECT_EQ(core_->status().counter, "File 10 of 10");
  EXPECT_EQ(core_->status().info, "29 x 19 x 24  100%");
  // Zoom in (one step of the default 10 %) shows in the information field.
  EXPECT_TRUE(core_->Command(kCmdZoomIn));
  EXPECT_EQ(core_->status().info, "29 x 19 x 24  110%");
}

// Five quick steps while a slow decoder works: each load is aborted by the next request,
// and only the last picture is ever shown.
TEST_F(ViewLoading, QuickStepsShowOnlyTheLast) {
  MakeFolder(10);
  std::mutex m;
  std::set<int32_t> finished;
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    for (int k = 0; k < 40; k++) {
      if (AbortRequested(&loader.info)) return false;
      std::this_thread::sleep_for(5ms);
    }
    std::lock_guard<std::mutex> hold(m);
    finished.insert(r.index);
    return loader.LoadFile(r.path) != 0;
  });
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  for (int k = 0; k < 5; k++) core_->GoTo(1, 0);
  EXPECT_EQ(core_->state().currentIndex, 5);
  ASSERT_TRUE(PageShown(5));
  WaitIdle();
  EXPECT_EQ(shown_, (std::vector<int32_t>{0, 5}));
  // 2 and 3 were stopped as soon as the next step came (4 is decoded afterwards, as the
  // picture behind the current one).
  std::lock_guard<std::mutex> hold(m);
  for (int32_t skipped : {2, 3}) EXPECT_EQ(finished.count(skipped), 0u) << skipped;
}

TEST_F(ViewLoading, UndecodableFilesShowTheErrorPage) {
  MakeFolder(2);
  const std::string bad = folder_ / "q_bad.bmp";
  {
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("BM this is no bitmap at all, only words.", f);
    std::fclose(f);
  }
  test::WriteBmp(folder_ / "q_gone.bmp", 4, 4, [](int32_t, int32_t) { return 0u; });
  ListFolder();
  std::remove((folder_ / "q_gone.bmp").c_str());  // listed, then gone: no message
  PictureLoader reference;
  reference.LoadFile(bad);
  const std::string expectedMessage = reference.info.message;

  struct Case {
    int32_t index;
    std::string message;
  } cases[] = {{2, expectedMessage.empty() ? "q_bad.bmp" : expectedMessage}, {3, "q_gone.bmp"}};
  for (const Case& c : cases) {
    core_->GoTo(0, c.index);
    ASSERT_TRUE(PageShown(c.index));
    const PageSlot& page = core_->state().pages[0];
    EXPECT_EQ(page.placeholder, 1);
    ASSERT_NE(page.image(), nullptr);
    EXPECT_EQ(page.image()->width, kErrorPageWidth);
    EXPECT_EQ(page.image()->height, kErrorPageHeight);
    EXPECT_EQ(page.displayWidth, kErrorPageWidth);  // never zoomed
    EXPECT_EQ(page.picture->title, "Error");
    EXPECT_EQ(page.picture->message, c.message);
    CommandFacts facts;
    core_->FillFacts(facts);
    EXPECT_FALSE(facts.validPicture);
  }
  // The error page ignores the zoom.
  core_->Command(kCmdZoomIn);
  EXPECT_EQ(core_->state().pages[0].displayWidth, kErrorPageWidth);
}

// A file cut short shows what it holds, not an error page; the status line says what is
// missing beside the size.
TEST_F(ViewLoading, ACutShortFileShowsItsRowsAndSaysWhy) {
  MakeFolder(1);
  const std::string cut = folder_ / "q_cut.ppm";
  {
    FILE* f = std::fopen(cut.c_str(), "wb");
    std::fputs("P6 4 3 255\n", f);
    for (int i = 0; i < 4 * 3; i++) std::fputc(200, f);  // the top row; the rest is missing
    std::fclose(f);
  }
  ListFolder();
  core_->GoTo(0, 1);
  ASSERT_TRUE(PageShown(1));
  const PageSlot& page = core_->state().pages[0];
  EXPECT_EQ(page.placeholder, 0);
  ASSERT_NE(page.image(), nullptr);
  EXPECT_EQ(GetPixel(page.image(), 0, 2) & 0xFFFFFF, 0xC8C8C8u);  // the row that arrived
  EXPECT_EQ(GetPixel(page.image(), 0, 0) & 0xFFFFFF, 0x808080u);  // gray where rows were lost
  EXPECT_EQ(core_->status().info, "4 x 3 x 24  The file ends before the picture does  100%");
  // A whole file after it says nothing more.
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  EXPECT_EQ(core_->status().info, "20 x 10 x 24  100%");
}

TEST_F(ViewLoading, CounterCountsThePagesStillLoading) {
  MakeFolder(10);
  std::atomic<bool> release{false};
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    if (r.index == 2 || r.index == 3)
      while (!release && !AbortRequested(&loader.info)) std::this_thread::sleep_for(1ms);
    return loader.LoadFile(r.path) != 0;
  });
  core_->state().viewModeWord |= kViewContinuous;
  core_->GoTo(0, 0);
  ASSERT_TRUE(PumpUntil([&] { return core_->state().pages[1].ready != 0; }));
  EXPECT_EQ(core_->state().pageCount, 4);
  EXPECT_EQ(core_->state().pageGap, kPageGap);
  EXPECT_EQ(core_->status().counter, "(+2) File 1 of 10");
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return core_->state().pages[3].ready != 0; }));
  EXPECT_EQ(core_->status().counter, "File 1 of 10");
  // The pages lie one under the other with the gap between them.
  EXPECT_EQ(PageContentRect(core_->state(), 1).top, 10 + kPageGap);
  EXPECT_EQ(PageContentRect(core_->state(), 3).top, 10 + 11 + 12 + 3 * kPageGap);
}

// Frame 0 of loader as a w x h picture of one colour, from a file that states its size.
bool OneColourFrame(PictureLoader& loader, int32_t w, int32_t h, int32_t statedWidth,
                    int32_t statedHeight, uint32_t rgb) {
  loader.info.width = statedWidth;
  loader.info.height = statedHeight;
  loader.info.file_bpp = 24;
  Image* im = GetFrame(&loader.info, 0);
  if (!im || !CreateImage(im, w, h, 24)) return false;
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) SetPixelRgb(im, x, y, rgb);
  return true;
}

// The colour painted at the window's pixel (x, y), without the alpha byte.
uint32_t PaintedAt(ViewCore& core, int32_t x, int32_t y) {
  test::Framebuffer screen(800, 600);
  core.Paint({0, 0, 800, 600}, screen.Sink());
  return screen.At(x, y) & 0xFFFFFF;
}

// A decoder that can reduce (as JPEG does) shows a reduced picture, decoded beside the whole
// one, first, laid out as the whole one; the whole one takes its place without moving
// anything. Until then the preview
// is not the picture: nothing edits, copies or prints it, and the status says it loads.
TEST_F(ViewLoading, AReducedPictureShowsFirstAndTheWholeOneReplacesIt) {
  MakeFolder(3);
  std::atomic<bool> release{false};
  std::atomic<int32_t> wantedWidth{0}, wantedHeight{0};
  // As JPEG decodes: the whole decode reports its progress once the header is read, and
  // runs on until released; a reduced decode beside it is quick.
  static const CodecEntry kReducing = {
      .Load = [](CodecIo*, PictureInfo*, int, int, int, int) { return 0; }, .reduces = 1};
  core_->loader().SetLoad([&](const PageRequest&, PictureLoader& loader) {
    if (loader.reduced) {
      wantedWidth = loader.wanted_width;
      wantedHeight = loader.wanted_height;
      return OneColourFrame(loader, 500, 400, 2000, 1600, 0x2040C0);
    }
    loader.current = &kReducing;
    loader.info.width = 2000;
    loader.info.height = 1600;
    loader.io.Progress(&loader.io, 1);
    while (!release) {
      if (AbortRequested(&loader.info)) return false;
      std::this_thread::sleep_for(1ms);
    }
    return OneColourFrame(loader, 2000, 1600, 2000, 1600, 0xC04020);
  });
  core_->state().viewModeWord |= kViewFitWidth | kViewFitHeight;
  core_->GoTo(0, 1);
  ASSERT_TRUE(PageShown(1));
  const PageSlot& page = core_->state().pages[0];
  EXPECT_TRUE(page.preview());
  EXPECT_EQ(wantedWidth.load(), core_->state().clientWidth);  // the window
  EXPECT_EQ(wantedHeight.load(), core_->state().clientHeight);
  EXPECT_EQ(page.imageWidth, 2000);  // as the whole picture, fitted into the window
  EXPECT_EQ(page.displayWidth, 750);
  EXPECT_EQ(page.displayHeight, 600);
  EXPECT_EQ(PaintedAt(*core_, 400, 300), 0x2040C0u);
  EXPECT_EQ(core_->ShownPicture(), nullptr);
  CommandFacts facts;
  core_->FillFacts(facts);
  EXPECT_FALSE(facts.validPicture);
  EXPECT_EQ(core_->status().info, "Loading (1%)");  // the whole decode's progress
  EXPECT_EQ(core_->status().counter, "(+1) File 2 of 3");
  EXPECT_EQ(TheNavigationModels().pictureTitle, "p01.bmp");
  const int32_t scrollX = core_->state().scrollX, scrollY = core_->state().scrollY;

  release = true;
  ASSERT_TRUE(PumpUntil([&] { return !page.preview(); }));
  EXPECT_EQ(page.displayWidth, 750);
  EXPECT_EQ(page.displayHeight, 600);
  EXPECT_EQ(core_->state().scrollX, scrollX);
  EXPECT_EQ(core_->state().scrollY, scrollY);
  EXPECT_EQ(PaintedAt(*core_, 400, 300), 0xC04020u);
  ASSERT_NE(core_->ShownPicture(), nullptr);
  EXPECT_EQ(core_->ShownPicture()->width, 2000);
  EXPECT_EQ(core_->status().info, "2000 x 1600 x 24  38%");
  EXPECT_EQ(core_->status().counter, "File 2 of 3");
}

// A decoder that cannot reduce decodes each picture once. A large interlaced picture shows
// the grids of its passes as they come, each replacing the one before.
TEST_F(ViewLoading, InterlacedPassesShowAsTheyComeAndPlainFilesDecodeOnce) {
  MakeFolder(3);
  std::atomic<int> calls{0};
  std::atomic<bool> release{false};
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    calls++;
    if (r.index != 2) return loader.LoadFile(r.path) != 0;
    // 1024 x 1024: large enough to be worth previews.
    if (!OneColourFrame(loader, 1024, 1024, 1024, 1024, 0x108010)) return false;
    ReportGrid(&loader.info.frames[0], 8, 8);
    while (!release) {
      if (AbortRequested(&loader.info)) return false;
      std::this_thread::sleep_for(1ms);
    }
    ReportGrid(&loader.info.frames[0], 2, 2);
    return true;
  });
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  EXPECT_FALSE(core_->state().pages[0].preview());
  WaitIdle();
  EXPECT_EQ(calls.load(), 2) << "picture 0 once, its neighbour read ahead once";

  calls = 0;
  core_->GoTo(0, 2);
  ASSERT_TRUE(PageShown(2));
  const PageSlot& page = core_->state().pages[0];
  ASSERT_TRUE(page.preview());
  EXPECT_EQ(page.image()->width, 128);
  EXPECT_EQ(page.imageWidth, 1024);
  EXPECT_EQ(page.displayWidth, 1024);
  EXPECT_EQ(PaintedAt(*core_, 10, 10), 0x108010u);
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return !page.preview(); }));
  EXPECT_EQ(page.image()->width, 1024);
  WaitIdle();
  EXPECT_EQ(calls.load(), 1) << "its neighbour was kept";
}

// While the next picture loads, the window keeps showing the one before it (a held key
// never shows an empty view); the new picture takes over as soon as it arrives.
TEST_F(ViewLoading, ThePictureBeforeStaysOnScreenUntilTheNextArrives) {
  MakeFolder(4);
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  WaitIdle();
  const ViewRect at = PageClientRect(core_->state(), 0);
  const uint32_t first = PaintedAt(*core_, at.left + 5, at.top + 5);
  EXPECT_EQ(first, FixtureColour(0, 5, 5));
  std::atomic<bool> release{false};
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    while (!release) {
      if (AbortRequested(&loader.info)) return false;
      std::this_thread::sleep_for(1ms);
    }
    return loader.LoadFile(r.path) != 0;
  });
  for (int32_t index : {2, 3}) {
    core_->GoTo(0, index);
    EXPECT_FALSE(core_->state().pages[0].ready);
    EXPECT_EQ(PaintedAt(*core_, at.left + 5, at.top + 5), first) << "step to " << index;
    EXPECT_EQ(PaintedAt(*core_, at.left + 30, at.top + 15), 0u) << "black beside it";
  }
  release = true;
  ASSERT_TRUE(PageShown(3));
  const ViewRect now = PageClientRect(core_->state(), 0);
  EXPECT_EQ(PaintedAt(*core_, now.left + 5, now.top + 5), FixtureColour(3, 5, 5));
  EXPECT_FALSE(core_->state().backdrop.ready);
  // Another level or folder shows nothing of the pictures before.
  core_->GoTo(0, 1);
  core_->DropPictures();
  EXPECT_EQ(PaintedAt(*core_, now.left + 5, now.top + 5), 0u);
}

// The next picture is decoded while the current one is looked at, so the step finds it
// ready; the one left behind is kept for a step back.
TEST_F(ViewLoading, StepsFindTheNeighbourDecodedAhead) {
  MakeFolder(5);
  std::mutex m;
  std::vector<int32_t> decoded;
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    std::lock_guard<std::mutex> hold(m);
    decoded.push_back(r.index);
    return loader.LoadFile(r.path) != 0;
  });
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  WaitIdle();
  core_->GoTo(1, 0);
  ASSERT_TRUE(PageShown(1));
  WaitIdle();
  core_->GoTo(-1, 0);
  ASSERT_TRUE(PageShown(0));
  WaitIdle();
  std::lock_guard<std::mutex> hold(m);
  EXPECT_EQ(decoded, (std::vector<int32_t>{0, 1, 2})) << "each picture decoded once";
}

// The folder loader stops the view's loading before it takes the list; asking for the same
// picture afterwards loads it again instead of waiting for a page that never comes.
TEST_F(ViewLoading, AStoppedLoadIsMadeAgain) {
  MakeFolder(4);
  // The first decode of each picture asked for (not read ahead) hangs until it is aborted.
  std::atomic<int> calls{0};
  std::atomic<bool> blocked[4] = {false, false, false, false};
  core_->loader().SetLoad([&](const PageRequest& r, PictureLoader& loader) {
    calls++;
    if (r.slot >= 0 && !blocked[r.index].exchange(true))
      while (!AbortRequested(&loader.info)) std::this_thread::sleep_for(1ms);
    if (AbortRequested(&loader.info)) return false;
    return loader.LoadFile(r.path) != 0;
  });
  core_->GoTo(0, 1);
  ASSERT_TRUE(PumpUntil([&] { return calls.load() > 0; }));
  core_->StopLoading(false);
  EXPECT_NE(core_->loader().State(), LoaderState::kLoading);
  core_->GoTo(0, 1);
  ASSERT_TRUE(PageShown(1));
  // Leaving picture mode ends the thread; coming back asks again for a missing page.
  core_->GoTo(0, 3);  // not a neighbour: decoded on demand
  ASSERT_TRUE(PumpUntil([&] { return blocked[3].load(); }));
  core_->Detach();
  EXPECT_FALSE(core_->state().pages[0].ready);
  core_->Attach(800, 600);
  ASSERT_TRUE(PageShown(3));
}

TEST_F(ViewLoading, APictureWithoutPixelsIsReported) {
  MakeFolder(1);
  core_->loader().SetLoad([](const PageRequest&, PictureLoader&) { return true; });
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  ASSERT_EQ(port_.shown.size(), 1u);
  EXPECT_EQ(port_.shown[0].caption, "Error");
  EXPECT_EQ(port_.shown[0].text, "Cannot create bitmap!");
}

TEST_F(ViewLoading, DroppingPicturesForgetsThemAndTheirList) {
  MakeFolder(3);
  core_->GoTo(0, 1);
  ASSERT_TRUE(PageShown(1));
  core_->DropPictures();
  EXPECT_EQ(core_->state().pageCount, 0);
  EXPECT_EQ(core_->state().currentIndex, -1);
  ListFolder();  // a new list: the old results never show
  core_->GoTo(0, 2);
  ASSERT_TRUE(PageShown(2));
  core_->Empty();
  EXPECT_EQ(core_->status().counter, "");
  EXPECT_EQ(core_->status().info, "");
}

// With nothing current (an error page took the view) the first step forward shows the first
// picture and the first step back the last.
TEST_F(ViewLoading, AStepFromNothingStartsAtAnEnd) {
  MakeFolder(3);
  for (auto [step, expected] : {std::pair{1, 0}, std::pair{-1, 2}, std::pair{2, 1}}) {
    SCOPED_TRACE(step);
    ThePictureList().currentIndex = -1;
    core_->ShowPanel("Error", "Cannot open bad.zip");
    core_->state().currentIndex = -1;
    ASSERT_TRUE(core_->GoTo(step, 0));
    ASSERT_TRUE(PageShown(expected));
  }
}

// "Stop edit" and the edit toggle end edit mode only when the program lets the edits go.
TEST_F(ViewLoading, EditModeEndsOnlyWhenTheEditsMayGo) {
  MakeFolder(1);
  struct Program final : ViewProgram {
    bool allow = false;
    int asked = 0;
    bool MayLeaveEdits() override {
      asked++;
      return allow;
    }
  } program;
  core_->SetProgram(&program);
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  core_->Command(kCmdEditImage);
  ASSERT_EQ(core_->state().mode, kEditMode);
  for (CommandId leave : {kCmdStopEdit, kCmdEditImage}) {
    core_->Command(leave);
    EXPECT_EQ(core_->state().mode, kEditMode);
  }
  EXPECT_EQ(program.asked, 2);
  program.allow = true;
  core_->Command(kCmdStopEdit);
  EXPECT_EQ(core_->state().mode, kViewMode);
  EXPECT_EQ(program.asked, 3);
  core_->SetProgram(&program_);
}

// "Create thumbnail while viewing": each picture that arrives decoded is handed on for the
// explorer's thumbnail, with its entry, unless the option is off or an archive is browsed
// whose content the explorer does not show.
TEST_F(ViewLoading, DecodedPicturesGoOnForThumbnailsOnlyWithTheOption) {
  MakeFolder(5);
  struct Program final : ViewProgram {
    std::vector<int32_t> seen;
    std::vector<const PictureEntry*> entries;
    std::vector<int32_t> widths;
    void ThumbnailSeen(int32_t index, const PictureEntry* entry,
                       std::shared_ptr<const Image> picture) override {
      seen.push_back(index);
      entries.push_back(entry);
      widths.push_back(picture ? picture->width : -1);
    }
  } program;
  core_->SetProgram(&program);
  const uint32_t both = kOptThumbnailWhileViewing | kOptNoArchivesInExplorer;
  const struct {
    uint32_t flags;
    bool archive;
    bool told;
  } cases[] = {
      {0, false, false},   {kOptThumbnailWhileViewing, false, true}, {both, false, true},
      {both, true, false}, {kOptThumbnailWhileViewing, true, true},
  };
  PictureList& list = ThePictureList();
  for (int32_t i = 0; i < 5; i++) {
    const auto& c = cases[i];
    TheOptions().generalFlags = (TheOptions().generalFlags & ~both) | c.flags;
    list.browsingArchive = c.archive ? 1 : 0;
    program.seen.clear();
    program.entries.clear();
    program.widths.clear();
    core_->GoTo(0, i);
    ASSERT_TRUE(PageShown(i)) << i;
    // A picture decoded ahead may be told too when it arrives; this one is told once.
    EXPECT_EQ(std::count(program.seen.begin(), program.seen.end(), i), c.told ? 1 : 0) << i;
    for (size_t k = 0; k < program.seen.size(); k++) {
      EXPECT_EQ(program.entries[k], list.currentLevel->pictures[size_t(program.seen[k])].get());
      EXPECT_EQ(program.widths[k], 20 + program.seen[k]);
    }
  }
  list.browsingArchive = 0;
  core_->SetProgram(&program_);
}

TEST_F(ViewLoading, PixelTipInEditMode) {
  MakeFolder(2);
  TheOptions().generalFlags |= kOptTooltipWhileEditing;
  TheOptions().alignment = 0;
  std::vector<std::pair<TipPlace, std::string>> tips;
  window_.tip = [&](const TipPlace& place, const std::string& text) {
    tips.push_back({place, text});
  };
  core_->GoTo(0, 1);
  ASSERT_TRUE(PageShown(1));
  core_->Command(kCmdEditImage);
  ASSERT_EQ(core_->state().mode, kEditMode);
  core_->MouseMove(0, 0, false);
  core_->MouseMove(20, 10, false);
  core_->MouseMove(21, 11, false);  // beside the 21 x 11 picture: no tip
  ASSERT_EQ(tips.size(), 2u);
  auto text = [](int32_t x, int32_t y, uint32_t c) {
    char s[96];
    std::snprintf(s, sizeof s, "%d, %d\r\nRGB:%u,%u,%u\r\nHEX:%02X%02X%02X", x, y, c >> 16,
                  (c >> 8) & 255, c & 255, c >> 16, (c >> 8) & 255, c & 255);
    return std::string(s);
  };
  EXPECT_EQ(tips[0].second, text(0, 0, FixtureColour(1, 0, 0)));
  EXPECT_EQ(tips[1].second, text(20, 10, FixtureColour(1, 20, 10)));
  EXPECT_EQ(tips[0].first.y, 30);
  // The status shows the picture's own size in edit mode, and a selection's corners.
  EXPECT_EQ(core_->status().info, "21 x 11 x 24  100%");
  core_->MouseDown(2, 3);
  core_->MouseMove(12, 8, true);
  core_->MouseUp(12, 8);
  EXPECT_EQ(core_->status().counter, "(2,3 - 12,8) File 2 of 2");
  core_->Command(kCmdStopEdit);
  EXPECT_EQ(core_->state().mode, kViewMode);
}

// Edit mode changes its own copy of the picture; leaving it shows the file's picture again,
// which the loader still keeps.
TEST_F(ViewLoading, EditModeWorksOnACopyAndLeavingRestoresTheFile) {
  MakeFolder(2);
  core_->GoTo(0, 0);
  ASSERT_TRUE(PageShown(0));
  EXPECT_EQ(core_->EditablePicture(), nullptr) << "only in edit mode";
  core_->EnterEditMode();
  const SharedPicture original = core_->state().pages[0].picture;
  Image* picture = core_->EditablePicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture, original->image.get());
  EXPECT_EQ(core_->EditablePicture(), picture) << "one copy";
  // The operation makes the picture larger; the page follows.
  Image bigger;
  InitImage(&bigger);
  ASSERT_TRUE(CreateImage(&bigger, 50, 40, 24));
  MoveImage(picture, &bigger);
  core_->PictureEdited();
  EXPECT_EQ(core_->state().pages[0].displayWidth, 50);
  EXPECT_EQ(core_->status().info, "50 x 40 x 24  100%");
  EXPECT_EQ(original->image->width, 20);
  core_->LeaveEditMode();
  ASSERT_TRUE(PumpUntil([&] { return core_->state().pages[0].ready != 0; }));
  EXPECT_EQ(core_->state().pages[0].picture, original);
  EXPECT_EQ(core_->state().pages[0].displayWidth, 20);
}

TEST(ViewStatus, Texts) {
  EXPECT_EQ(PixelTipText(0, 0, 0xFF8000), "0, 0\r\nRGB:255,128,0\r\nHEX:FF8000");
  EXPECT_EQ(PixelTipText(12, 345, 0x0A0B0C), "12, 345\r\nRGB:10,11,12\r\nHEX:0A0B0C");
  EXPECT_EQ(CounterText(0, 10, 2), "(+2) File 1 of 10");
  EXPECT_EQ(CounterText(4, 10, 0), "File 5 of 10");
  EXPECT_EQ(LoadingText(-1), "Loading");
  EXPECT_EQ(LoadingText(42), "Loading (42%)");
  EXPECT_EQ(SizeText(640, 480, 24), "640 x 480 x 24");
  EXPECT_EQ(ZoomPercent(20, 20), 100);
  EXPECT_EQ(ZoomPercent(30, 20), 150);
  EXPECT_EQ(ZoomPercent(2, 3), 67);  // rounded
  EXPECT_EQ(ZoomPercent(10, 0), -1);

  struct Case {
    StatusFacts facts;
    StatusTexts expected;
  } cases[] = {
      {{10, 0, 2, false, {}, true, "1 x 2 x 8"}, {"1 x 2 x 8", "(+2) File 1 of 10"}},
      {{10, 3, 0, true, {1, 2, 30, 40}, true, "9 x 9 x 24"},
       {"9 x 9 x 24", "(1,2 - 30,40) File 4 of 10"}},
      {{10, 3, 0, true, {1, 2, 30, 40}, false, "9 x 9 x 24"},
       {"(1,2 - 30,40) 9 x 9 x 24", "File 4 of 10"}},
      {{0, -1, 0, false, {}, true, ""}, {"", ""}},
      // The zoom follows the information, also beside a selection.
      {{10, 0, 0, false, {}, true, "1 x 2 x 8", 150}, {"1 x 2 x 8  150%", "File 1 of 10"}},
      {{10, 3, 0, true, {1, 2, 30, 40}, false, "9 x 9 x 24", 50},
       {"(1,2 - 30,40) 9 x 9 x 24  50%", "File 4 of 10"}},
      {{0, -1, 0, false, {}, true, "", 100}, {"100%", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeStatus(c.facts), c.expected);

  TipPlace low = PlacePixelTip(50, 550, 600);
  EXPECT_EQ(low.y, 450);
  TipPlace high = PlacePixelTip(50, 100, 600);
  EXPECT_EQ(high.y, 130);
  EXPECT_EQ(high.area, (ViewRect{45, 95, 55, 105}));
}

}  // namespace
}  // namespace glanc
