// The slide show without its window: the options as stored, the order it shows the current
// level in (the list sorted by the show's sort word and put back afterwards), its own page
// loader that decodes and fits one picture at a time, the delay, the end of a pass, loop,
// pause, stepping, and the transitions as regions of the window (which the window draws).
//
// Time comes from the host, so tests drive it with a clock of their own. The host runs
// Tick when WakeIn says (the delay's end, or every frame of a transition) and Ready when the
// loader posts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view/page_loader.h"
#include "view/page_slot.h"
#include "view/view_state.h"

namespace glanc {

struct Options;
struct PictureEntry;

// The show word of the settings (Options::slideShowFlags).
constexpr uint32_t kShowFullScreen = 0x1;
constexpr uint32_t kShowLoop = 0x8;
constexpr uint32_t kShowFitWidth = 0x20;
constexpr uint32_t kShowFitHeight = 0x40;
constexpr uint32_t kShowKeepFit = 0x80;  // "Don't Change": the view's own fit bits
constexpr uint32_t kShowFromFirst = 0x400;
constexpr uint32_t kShowReturn = 0x800;  // "Return to current page when finished"

// The sort word (Options::slideShowOrder): 0 the list's order, else one kind, plus 0x100
// for descending.
constexpr uint32_t kShowByName = 1;
constexpr uint32_t kShowByExtension = 2;
constexpr uint32_t kShowByTime = 4;
constexpr uint32_t kShowBySize = 8;
constexpr uint32_t kShowRandom = 16;
constexpr uint32_t kShowDescending = 0x100;

enum SlideEffect : int32_t {
  kEffectNone = 0,
  kEffectVerticalUp,
  kEffectVerticalDown,
  kEffectHorizontalRight,
  kEffectHorizontalLeft,
  kEffectZoomIn,
  kEffectZoomOut,
  kEffectBlend,
  kEffectRandom,
  kEffectCount,
};

constexpr int32_t kMinShowDelay = 1;  // seconds
constexpr int32_t kMaxShowDelay = 60;
constexpr int32_t kMinShowSpeed = 1;
constexpr int32_t kMaxShowSpeed = 20;

// The show's options as it uses them; every number is clamped into its range when read, so
// a hand-edited settings file cannot give a zero or negative delay.
struct SlideShowOptions {
  uint32_t order = 0;
  uint32_t flags = kShowKeepFit;
  int32_t delaySeconds = 4;
  int32_t effect = kEffectNone;
  int32_t speed = 10;

  static SlideShowOptions Read(const Options& options);
};

// What the options dialog hands back; Store writes it to the settings. A delay outside
// 1..60 keeps the delay stored before.
struct SlideShowDialogValues {
  uint32_t order = 0;  // kind, without the direction
  bool descending = false;
  bool fromFirst = false, returnToCurrent = false, loop = false, fullScreen = false;
  bool keepFit = true, fitWidth = false, fitHeight = false;
  int32_t delaySeconds = 4;
  int32_t effect = kEffectNone;
  int32_t speed = 10;

  static SlideShowDialogValues FromOptions(const Options& options);
  void Store(Options& options) const;
};

// One frame of a transition at step k: the parts of the window that show the new picture
// already (the rest still shows the old one), or for "Blend" the new picture's weight in
// percent over the whole window. done: the step that ends it (the new picture shows whole).
struct TransitionFrame {
  bool done = false;
  int32_t count = 0;
  ViewRect parts[4];
  int32_t blendPercent = -1;  // -1: no blend
};
TransitionFrame ComputeTransition(int32_t effect, int32_t speed, int32_t step, int32_t width,
                                  int32_t height);

// What the show asks of the window around it.
class SlideShowHost {
 public:
  virtual ~SlideShowHost() = default;
  virtual int64_t NowMs() = 0;
  // From the loader thread: Ready is to run on the main thread.
  virtual void PostReady() = 0;
  // Shows picture index (of the current level) alone. transition: the window keeps what
  // it shows now as the old picture and draws the frames of the effect until Tick ends it.
  virtual void Present(const SharedPicture& picture, int32_t index, int32_t transition) = 0;
  // The end of a pass without "Loop": the host stops the show.
  virtual void Finished() = 0;
};

class SlideShow {
 public:
  // client: the size pictures are fitted to; viewFit: the view's fit bits (kViewFitWidth,
  // kViewFitHeight), used with "Don't Change"; deepScreen: transitions run at all.
  struct Setup {
    SlideShowOptions options;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    uint32_t viewFit = 0;
    bool deepScreen = true;
    int32_t stepMs = 5;  // one transition step per "Timer interval"
    // The decoding step (tests put in a slow one); by default the file or the archive
    // member is read. The picture is fitted after it.
    PageLoader::LoadFn decode;
  };

  explicit SlideShow(SlideShowHost& host);
  ~SlideShow();  // stops and joins the loader
  SlideShow(const SlideShow&) = delete;
  SlideShow& operator=(const SlideShow&) = delete;

  // Needs two or more pictures in the current level; false (nothing done) otherwise.
  bool Start(const Setup& setup);
  // Stops the loader and joins its thread, puts the list's order back; returns the index
  // to make current: the one current at the start with "Return to current page when
  // finished", else the picture last shown in the restored order (-1 when none).
  int32_t Stop();

  void Tick();
  void Ready();
  // Steps by step, or goes to index; false for a step past either end.
  bool GoTo(int32_t step, int32_t index);
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // Milliseconds until Tick has something to do: 0 while a transition runs, -1 while the
  // picture is loading or the show is paused.
  int64_t WakeIn() const;
  bool Transitioning() const { return transition_ != kEffectNone; }
  // The frame of the running transition now.
  TransitionFrame Frame() const;
  int32_t Current() const { return current_; }
  int32_t Shown() const { return shown_; }
  int32_t PicturesShown() const { return counter_; }
  PageLoader& loader() { return loader_; }

 private:
  void Request(int32_t index);
  void Present(const SharedPicture& picture);
  void Finish();
  int32_t Count() const;

  SlideShowHost& host_;
  Setup setup_;
  PageLoader loader_;
  bool running_ = false;
  bool paused_ = false;
  std::vector<const PictureEntry*> savedOrder_;
  const PictureEntry* startEntry_ = nullptr;
  int32_t startIndex_ = -1;
  int32_t passStart_ = 0;
  int32_t current_ = -1;
  int32_t shown_ = -1;
  const PictureEntry* shownEntry_ = nullptr;
  int64_t shownAt_ = 0;
  int32_t counter_ = 0;
  int32_t listGeneration_ = -1;
  int32_t transition_ = kEffectNone;  // the effect running, kEffectNone when none
  int64_t transitionStart_ = 0;
  SharedPicture incoming_;  // the picture a transition brings in
};

}  // namespace glanc
