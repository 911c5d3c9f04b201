// The slide show driven by a clock of the test's own: the order of every sort word (random
// with a seeded source), the delay, loop and the end of a pass, stepping and pausing, the
// transitions' frames, the options dialog's rules, and a stop while a picture is loading.
#include "view/slide_show.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "browse/picture_list.h"
#include "browse/random_order.h"
#include "image/picture_info.h"
#include "settings/options.h"
#include "support/temp_folder.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

using namespace std::chrono_literals;

// One Present call as the host saw it. The name is copied at that moment, because Stop puts the
// list back in its own order and a stored index could then point to another picture.
struct Shown {
  std::string name;
  int32_t transition;
};

// Stands in for the window and its clock. Time moves only when a test changes now, and a posted
// result waits as a flag until PumpShown calls Ready on the test's own thread.
class FakeShowHost : public SlideShowHost {
 public:
  int64_t NowMs() override { return now; }
  void PostReady() override { posted = true; }
  // The index refers to the list in the order it has during the show, so the name must be looked
  // up here and not after Stop.
  void Present(const SharedPicture& picture, int32_t index, int32_t transition) override {
    shown.push_back(
        {std::string(ThePictureList().currentLevel->pictures[size_t(index)]->name), transition});
    lastPicture = picture;
  }
  void Finished() override { finished = true; }

  int64_t now = 1000;
  // Atomic because the loader works on a thread of its own while the test polls. Several posts
  // before the next poll collapse into one Ready call.
  std::atomic<bool> posted{false};
  std::vector<Shown> shown;
  SharedPicture lastPicture;
  bool finished = false;
};

// Five pictures whose names, extensions, sizes and times sort differently.
struct Fixture {
  // The file name, whose first letter gives the order by name and whose extension gives another
  // order: bmp, jpg, pcx, png, tga. WriteBmp writes all five files, whatever the extension says.
  const char* name;
  int32_t w, h;
  int seconds;  // modification time, after a fixed moment
};
constexpr Fixture kPictures[] = {
    {"a.tga", 10, 10, 5}, {"b.pcx", 20, 30, 1}, {"c.png", 30, 20, 4},
    {"d.jpg", 40, 10, 2}, {"e.bmp", 50, 40, 3},
};

class SlideShowTest : public ::testing::Test {
 protected:
  // Leaves the global list holding the five files from a to e with the first one current. Expected
  // indexes in the tests rest on this order: c.png is 2 and e.bmp is 4.
  void SetUp() override {
    CreateOptions();
    for (const Fixture& f : kPictures) {
      const std::string path = folder_ / f.name;
      test::WriteBmp(path, f.w, f.h, [](int32_t, int32_t) { return 0x204080u; });
      // The first entry is the access time, the second the modification time. They are set after
      // the file is written, since writing would replace them. The offsets 1 to 5 give the order
      // b, d, e, c, a.
      timespec times[2] = {{1700000000 + f.seconds, 0}, {1700000000 + f.seconds, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    PictureList& list = ThePictureList();
    Create(list);
    list.folderPath = folder_.path();
    ASSERT_TRUE(ScanFolder(list, folder_.path(), false));
    Sort(list, kSortByName, true);
    list.generation++;
    list.currentIndex = 0;
  }
  // The show works on the global list, so it is destroyed before the list is set up afresh.
  void TearDown() override {
    show_.reset();
    Create(ThePictureList());
  }

  // The delay of 2 seconds must match the 2000 ms that Next adds. The window is larger than all
  // the fixtures, so fitting leaves them alone unless a test sets a smaller one.
  SlideShow::Setup Setup(uint32_t order, uint32_t flags) {
    SlideShow::Setup s;
    s.options.order = order;
    s.options.flags = flags;
    s.options.delaySeconds = 2;
    s.clientWidth = 640;
    s.clientHeight = 480;
    return s;
  }
  // Runs the show's loader results until count pictures were shown.
  bool PumpShown(size_t count) {
    // The limit runs on the real clock and not on host_.now, because the loader works in real
    // time. A picture that never arrives then ends as a failed assertion instead of a hung run.
    auto until = std::chrono::steady_clock::now() + 20s;
    // The count is the total since shown was last cleared, not a number of further pictures.
    while (host_.shown.size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      // The flag is cleared before Ready runs, so a post that arrives during Ready is seen on the
      // next round and not lost.
      if (host_.posted.exchange(false))
        show_->Ready();
      else
        std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Lets the delay pass and shows the next picture.
  bool Next() {
    host_.now += 2000;
    show_->Tick();
    // True also when the tick ended the pass and showed nothing, so callers that care check
    // finished themselves.
    return host_.finished || PumpShown(host_.shown.size() + 1);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Shown& s : host_.shown) out.push_back(s.name);
    return out;
  }
  // Reads the order held by the list itself, which lets a test check that Stop has undone the
  // show's sorting.
  std::vector<std::string> ListOrder() const {
    std::vector<std::string> out;
    for (const auto& e : ThePictureList().root.pictures) out.emplace_back(e->name);
    return out;
  }

  test::TempFolder folder_{"show"};
  // Declared before show_, which keeps a reference to it: members are destroyed in reverse order,
  // so the show goes first.
  FakeShowHost host_;
  std::unique_ptr<SlideShow> show_ = std::make_unique<SlideShow>(host_);
};

// A generator that gives the same values on each run.
RandomSource Seeded(uint32_t seed) {
  // The state is shared, so copies of the returned source continue one sequence instead of each
  // starting again at the seed.
  auto state = std::make_shared<uint32_t>(seed);
  return [state] {
    *state = *state * 1103515245u + 12345u;
    // Takes the upper bits, as the low bits of such a generator repeat after few steps. Values lie
    // in 0 to 32767; seed 7 gives 19564 first.
    return int((*state >> 16) & 0x7FFF);
  };
}

TEST_F(SlideShowTest, EverySortWordShowsItsOrderOnceAndPutsTheListBack) {
  std::vector<std::string> random = {"a.tga", "b.pcx", "c.png", "d.jpg", "e.bmp"};
  // The expected shuffle is made by the same function from an equal seed and the same starting
  // order. It matches the show only while the show draws from its source in the same way.
  RandomOrder(random, Seeded(7));
  struct Case {
    uint32_t order;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"a.tga", "b.pcx", "c.png", "d.jpg", "e.bmp"}},
      {kShowByName | kShowDescending, {"e.bmp", "d.jpg", "c.png", "b.pcx", "a.tga"}},
      {kShowByExtension, {"e.bmp", "d.jpg", "b.pcx", "c.png", "a.tga"}},
      {kShowByTime, {"b.pcx", "d.jpg", "e.bmp", "c.png", "a.tga"}},
      {kShowBySize, {"a.tga", "d.jpg", "b.pcx", "c.png", "e.bmp"}},
      {kShowBySize | kShowDescending, {"e.bmp", "c.png", "b.pcx", "d.jpg", "a.tga"}},
      {kShowRandom, random},
  };
  const std::vector<std::string> listed = ListOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sort word " << c.order);
    host_.shown.clear();
    host_.finished = false;
    // Seeded again for each case, since a source already drawn from would be further along its
    // sequence and give another shuffle.
    ThePictureList().random = Seeded(7);
    // kShowFromFirst makes each case begin at the first picture of its own order, whatever picture
    // was current before.
    ASSERT_TRUE(show_->Start(Setup(c.order, kShowFromFirst)));
    ASSERT_TRUE(PumpShown(1));
    // Four more pictures after the first complete the pass of five.
    for (int k = 0; k < 4; k++) ASSERT_TRUE(Next());
    EXPECT_EQ(Names(), c.expected);
    // The pass is over: the next tick ends it.
    EXPECT_FALSE(host_.finished);
    host_.now += 2000;
    show_->Tick();
    EXPECT_TRUE(host_.finished);
    const int32_t current = show_->Stop();
    EXPECT_EQ(ListOrder(), listed);
    // Stop returns an index into the list as put back. By time the last picture shown is a.tga,
    // fifth in the show but index 0 in the list.
    EXPECT_EQ(ThePictureList().root.pictures[size_t(current)]->name, c.expected.back());
  }
}

// A pass wraps round the end of the list: from index 2 it runs 2, 3, 4, 0, 1. The last picture
// shown is b.pcx at index 1, so the 2 from Stop can only come from kShowReturn.
TEST_F(SlideShowTest, ThePassStartsAtTheCurrentPictureAndCanReturnToIt) {
  ThePictureList().currentIndex = 2;
  ASSERT_TRUE(show_->Start(Setup(0, kShowReturn)));
  ASSERT_TRUE(PumpShown(1));
  for (int k = 0; k < 4; k++) ASSERT_TRUE(Next());
  EXPECT_EQ(Names(), (std::vector<std::string>{"c.png", "d.jpg", "e.bmp", "a.tga", "b.pcx"}));
  host_.now += 2000;
  show_->Tick();
  EXPECT_TRUE(host_.finished);
  EXPECT_EQ(show_->Stop(), 2) << "back to the picture current before the show";
}

TEST_F(SlideShowTest, TheDelayPassesBeforeTheNextPicture) {
  ASSERT_TRUE(show_->Start(Setup(0, 0)));
  // WakeIn gives the milliseconds until the next tick is needed; -1 means that no timer is needed,
  // here while loading and below while paused.
  EXPECT_EQ(show_->WakeIn(), -1) << "loading";
  ASSERT_TRUE(PumpShown(1));
  EXPECT_EQ(show_->WakeIn(), 2000);
  host_.now += 1999;
  show_->Tick();
  EXPECT_EQ(show_->Current(), 0);
  EXPECT_EQ(show_->WakeIn(), 1);
  host_.now += 1;
  show_->Tick();
  // Current moves on with the tick, before the new picture is loaded, so the test still has to
  // pump for it.
  EXPECT_EQ(show_->Current(), 1);
  ASSERT_TRUE(PumpShown(2));
  // Paused, the picture stays; going on gives it its whole delay again.
  show_->SetPaused(true);
  host_.now += 5000;
  show_->Tick();
  EXPECT_EQ(show_->Current(), 1);
  EXPECT_EQ(show_->WakeIn(), -1);
  show_->SetPaused(false);
  EXPECT_EQ(show_->WakeIn(), 2000);
  // Steps move at once; a step before the first picture is refused.
  EXPECT_TRUE(show_->GoTo(-1, 0));
  ASSERT_TRUE(PumpShown(3));
  EXPECT_EQ(host_.shown.back().name, "a.tga");
  // Already at index 0, and without kShowLoop there is nothing before it to step to.
  EXPECT_FALSE(show_->GoTo(-1, 0));
  EXPECT_TRUE(show_->GoTo(0, 4));
  ASSERT_TRUE(PumpShown(4));
  EXPECT_EQ(host_.shown.back().name, "e.bmp");
}

TEST_F(SlideShowTest, LoopGoesRoundAndShufflesARandomOrderAgain) {
  for (uint32_t order : {0u, kShowRandom}) {
    SCOPED_TRACE(order);
    host_.shown.clear();
    ThePictureList().random = Seeded(3);
    ASSERT_TRUE(show_->Start(Setup(order, kShowLoop | kShowFromFirst)));
    ASSERT_TRUE(PumpShown(1));
    // One picture from PumpShown and nine from Next make ten, which is two passes of five.
    for (int k = 0; k < 9; k++) ASSERT_TRUE(Next());
    EXPECT_FALSE(host_.finished);
    std::vector<std::string> names = Names();
    std::vector<std::string> first(names.begin(), names.begin() + 5);
    std::vector<std::string> second(names.begin() + 5, names.end());
    // Sorting both halves compares which pictures were shown and leaves out their order, because
    // the second pass of a random show may be shuffled differently.
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second) << "each pass shows every picture once";
    if (order == 0) {
      EXPECT_EQ(names[0], names[5]);
    }
    show_->Stop();
  }
}

TEST_F(SlideShowTest, OnePictureIsNoShow) {
  PictureList& list = ThePictureList();
  list.root.pictures.resize(1);
  EXPECT_FALSE(show_->Start(Setup(0, 0)));
  // With no show running Stop has no picture to go back to and returns -1.
  EXPECT_EQ(show_->Stop(), -1);
}

// Pictures larger than the window are fitted, never enlarged; "Don't Change" takes the
// view's fit bits.
TEST_F(SlideShowTest, PicturesAreFittedToTheWindow) {
  // Fitting to width gives 25 and 40 * 25 / 50 = 20. Fitting to height gives 30 and 50 * 30 / 40 =
  // 37.5, cut to 37. With both, the 25 x 20 from the width already fits the height and stays.
  struct Case {
    uint32_t flags;
    uint32_t viewFit;
    int32_t w, h;  // of e.bmp (50 x 40) in a 25 x 30 window
  } cases[] = {
      {kShowFitWidth, 0, 25, 20},
      {kShowFitHeight, 0, 37, 30},
      {kShowFitWidth | kShowFitHeight, 0, 25, 20},
      {kShowKeepFit, 0, 50, 40},
      {kShowKeepFit, kViewFitWidth, 25, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    host_.shown.clear();
    SlideShow::Setup s = Setup(0, c.flags);
    s.clientWidth = 25;
    s.clientHeight = 30;
    s.viewFit = c.viewFit;
    // No case sets kShowFromFirst, so the show starts at the current picture, and index 4 is
    // e.bmp.
    ThePictureList().currentIndex = 4;
    ASSERT_TRUE(show_->Start(s));
    ASSERT_TRUE(PumpShown(1));
    ASSERT_TRUE(host_.lastPicture);
    // The presented image itself has the fitted size, so the scaling is done before Present and
    // not left to the host.
    EXPECT_EQ(host_.lastPicture->image->width, c.w);
    EXPECT_EQ(host_.lastPicture->image->height, c.h);
    show_->Stop();
  }
}

// A stop while the loader is inside a decode ends and joins the thread before the list is
// put back; nothing of the show is used afterwards.
TEST_F(SlideShowTest, StopWhileAPictureLoadsJoinsTheLoader) {
  std::atomic<bool> inside{false};
  SlideShow::Setup s = Setup(kShowBySize, 0);
  // Stays inside the decode until an abort is requested, so Stop can return only if it asks for
  // one. The lambda refers to a local flag, which has to outlive the loader's thread.
  s.decode = [&](const PageRequest& r, PictureLoader& loader) {
    inside = true;
    while (!AbortRequested(&loader.info)) std::this_thread::sleep_for(1ms);
    (void)r;
    return false;
  };
  ASSERT_TRUE(show_->Start(s));
  auto until = std::chrono::steady_clock::now() + 20s;
  while (!inside && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(inside);
  show_->Stop();
  EXPECT_EQ(show_->loader().State(), LoaderState::kEnded);
  // The show had sorted the list by size; the names are back in order although no picture was ever
  // finished.
  EXPECT_EQ(ListOrder(), (std::vector<std::string>{"a.tga", "b.pcx", "c.png", "d.jpg", "e.bmp"}));
  show_.reset();  // freed at once after the stop
  EXPECT_TRUE(host_.shown.empty());
}

TEST_F(SlideShowTest, TransitionsRunBetweenPicturesOnDeepScreens) {
  for (bool deep : {true, false}) {
    SCOPED_TRACE(deep);
    host_.shown.clear();
    SlideShow::Setup s = Setup(0, kShowFromFirst);
    s.options.effect = kEffectBlend;
    s.options.speed = 20;  // 10 % a step
    s.deepScreen = deep;
    ASSERT_TRUE(show_->Start(s));
    ASSERT_TRUE(PumpShown(1));
    EXPECT_EQ(host_.shown[0].transition, kEffectNone) << "nothing to come from";
    ASSERT_TRUE(Next());
    if (!deep) {
      EXPECT_EQ(host_.shown[1].transition, kEffectNone);
      show_->Stop();
      continue;
    }
    EXPECT_EQ(host_.shown[1].transition, kEffectBlend);
    EXPECT_TRUE(show_->Transitioning());
    // 0 asks for the next tick at once, as long as transition frames are due.
    EXPECT_EQ(show_->WakeIn(), 0);
    host_.now += 5 * 4;  // four steps of 5 ms
    // 20 ms at 5 ms a step are 4 steps, and 4 * 10 % are 40 %.
    EXPECT_EQ(show_->Frame().blendPercent, 40);
    show_->Tick();
    EXPECT_EQ(host_.shown.size(), 2u);
    // Now 50 ms have passed, 10 steps or 100 %, which ends the transition.
    host_.now += 5 * 6;
    show_->Tick();
    ASSERT_EQ(host_.shown.size(), 3u) << "shown again, exactly";
    EXPECT_EQ(host_.shown[2].transition, kEffectNone);
    EXPECT_EQ(host_.shown[2].name, host_.shown[1].name);
    EXPECT_FALSE(show_->Transitioning());
    // The delay counts from the end of the transition; the 50 ms it took are not taken off.
    EXPECT_EQ(show_->WakeIn(), 2000);
    show_->Stop();
  }
}

// How many steps each effect takes at 1920 x 1080, and what part is new at a step.
TEST(SlideShowTransitions, StepsAndRegions) {
  struct Case {
    // Steps count from 0. Step k of a vertical or horizontal effect shows k + 1 bands, so 54 bands
    // are complete at step 53. A zoom shows k rings at step k, so its 54 rings need step 54.
    int32_t effect, speed, steps;  // the step that reports done
  } cases[] = {
      {kEffectVerticalUp, 10, 53},  // 54 bands of 20 rows cover 1080
      {kEffectVerticalDown, 10, 53},
      {kEffectHorizontalRight, 10, 95},  // 96 bands of 20 columns cover 1920
      {kEffectHorizontalLeft, 10, 95},
      {kEffectZoomIn, 10, 54},  // rings of 10 reach half the height
      {kEffectZoomOut, 10, 54},
      {kEffectBlend, 1, 100},  // 1 % a step
      {kEffectBlend, 20, 10},  // (20 + 1) / 2 = 10 % a step
      {kEffectNone, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << c.effect << " speed " << c.speed);
    int32_t done = -1;
    int64_t lastArea = -1;
    // The bound ends a transition that never reports done; done then stays -1 and the check below
    // fails. The slowest case needs step 100.
    for (int32_t k = 0; k <= 200 && done < 0; k++) {
      TransitionFrame f = ComputeTransition(c.effect, c.speed, k, 1920, 1080);
      int64_t area = 0;
      for (int i = 0; i < f.count; i++) area += int64_t(f.parts[i].Width()) * f.parts[i].Height();
      // A negative blendPercent marks the effects that uncover regions; a blend has no growing
      // area to compare.
      if (f.blendPercent < 0) {
        EXPECT_GE(area, lastArea) << "the new part only grows";
        lastArea = area;
      }
      if (f.done) {
        done = k;
        ASSERT_EQ(f.count, 1);
        EXPECT_EQ(f.parts[0], (ViewRect{0, 0, 1920, 1080})) << "the last frame is the picture";
      }
    }
    EXPECT_EQ(done, c.steps);
  }
  // Where the new part is at step 2 (speed 10 on 100 x 80).
  TransitionFrame up = ComputeTransition(kEffectVerticalUp, 10, 2, 100, 80);
  ASSERT_EQ(up.count, 1);
  // Three bands of 20 rows have risen from the bottom, so the new part starts at 80 - 60 = 20.
  EXPECT_EQ(up.parts[0], (ViewRect{0, 20, 100, 80}));
  TransitionFrame left = ComputeTransition(kEffectHorizontalLeft, 10, 2, 100, 80);
  // Three bands of 20 columns came in from the right, so the left edge is 100 - 60 = 40.
  EXPECT_EQ(left.parts[0], (ViewRect{40, 0, 100, 80}));
  TransitionFrame in = ComputeTransition(kEffectZoomIn, 10, 2, 100, 80);
  // The new part is a frame around the old middle, made of four strips. Two rings of 10 make the
  // top one 20 high.
  EXPECT_EQ(in.count, 4);
  EXPECT_EQ(in.parts[0], (ViewRect{0, 0, 100, 20}));
  TransitionFrame out = ComputeTransition(kEffectZoomOut, 10, 2, 100, 80);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.parts[0], (ViewRect{20, 20, 80, 60}));  // inset (80 / 20 - 2) * 10
}

TEST(SlideShowOptionsTest, TheDialogKeepsTheDelayWhenItIsOutOfRange) {
  CreateOptions();
  Options& o = TheOptions();
  SlideShowDialogValues v = SlideShowDialogValues::FromOptions(o);
  EXPECT_EQ(v.delaySeconds, 4);
  EXPECT_TRUE(v.keepFit);
  struct Case {
    // The cases run in order on the same options, so a refused value leaves what the case before
    // stored: 0 and 61 keep the 7, and -5 keeps the 1.
    int32_t typed, stored;
  } cases[] = {{7, 7}, {0, 7}, {61, 7}, {60, 60}, {1, 1}, {-5, 1}};
  for (const Case& c : cases) {
    v.delaySeconds = c.typed;
    v.Store(o);
    EXPECT_EQ(o.slideShowDelay, c.stored) << c.typed;
  }
  v.order = kShowBySize;
  v.descending = true;
  v.loop = v.fullScreen = v.fromFirst = v.returnToCurrent = true;
  v.keepFit = false;
  v.fitHeight = true;
  v.effect = kEffectZoomOut;
  v.speed = 99;
  v.Store(o);
  EXPECT_EQ(o.slideShowOrder, kShowBySize | kShowDescending);
  EXPECT_EQ(o.slideShowFlags,
            kShowLoop | kShowFullScreen | kShowFromFirst | kShowReturn | kShowFitHeight);
  // Store cuts a speed that is too high down to the limit, unlike the delay, where it keeps the
  // old value.
  EXPECT_EQ(o.slideShowSpeed, kMaxShowSpeed);
  EXPECT_EQ(SlideShowDialogValues::FromOptions(o).effect, kEffectZoomOut);
  // A hand-edited file: the delay read is clamped, never zero or negative.
  o.slideShowDelay = 0;
  // Reading has no earlier value to fall back on, so it moves an outlying delay to the nearest
  // limit.
  EXPECT_EQ(SlideShowOptions::Read(o).delaySeconds, kMinShowDelay);
  o.slideShowDelay = -3;
  EXPECT_EQ(SlideShowOptions::Read(o).delaySeconds, kMinShowDelay);
  o.slideShowDelay = 500;
  EXPECT_EQ(SlideShowOptions::Read(o).delaySeconds, kMaxShowDelay);
  o.slideShowSpeed = 0;
  EXPECT_EQ(SlideShowOptions::Read(o).speed, kMinShowSpeed);
}

}  // namespace
}  // namespace glanc
