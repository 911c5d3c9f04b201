/*
 * Drives a timed show over the current level's pictures, one picture at a time. Start notes the
 * list's order, sorts the level if asked and requests the first picture from a loader that decodes
 * and fits it. Ready passes the finished picture to Present, which shows it whole or begins a
 * transition; Tick ends that transition, waits out the delay and requests the next picture. The
 * delay runs only while shown_ equals current_; a difference means that a picture is still loading
 * or coming in. Stop must come last: it joins the loader, puts the order back and picks the index
 * to return.
 */
#include "view/slide_show.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/path.h"
#include "browse/picture_list.h"
#include "browse/random_order.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/picture_info.h"
#include "process/resample_kernels.h"
#include "process/resampler.h"
#include "settings/options.h"

namespace glanc {
namespace {

// Masks off the direction and accepts exactly one kind: 0x101 sorts by name, while a mix such as 3
// matches no case and gives 0, which the callers take as the list's own order.
int32_t ListSortKind(uint32_t order) {
  switch (order & 0x1F) {
    case kShowByName:
      return kSortByName;
    case kShowByExtension:
      return kSortByExtension;
    case kShowByTime:
      return kSortByDate;
    case kShowBySize:
      return kSortBySize;
    case kShowRandom:
      return kSortRandom;
    default:
      return 0;
  }
}

// Sorts the current level's pictures alone; the list's recorded order stays as it was, so
// levels opened later sort as before.
void SortCurrentLevel(PictureList& list, int32_t kind, bool ascending) {
  const int32_t kindBefore = list.sortKind, ascendingBefore = list.sortAscending;
  list.sortKind = kind;
  list.sortAscending = ascending ? 1 : 0;
  SortLevelPictures(list, *list.currentLevel);
  list.sortKind = kindBefore;
  list.sortAscending = ascendingBefore;
}

// Compares addresses, so an entry is found again after a sort has moved it. Start counts on -1
// when there was no current picture.
int32_t IndexOf(const ListLevel& level, const PictureEntry* entry) {
  for (size_t i = 0; i < level.pictures.size(); i++)
    if (level.pictures[i].get() == entry) return static_cast<int32_t>(i);
  return -1;
}

// The fitted size of a picture of w x h: never enlarged, shrunk by the smaller ratio of the
// fits asked for.
void FitSize(int32_t w, int32_t h, int32_t cw, int32_t ch, bool fitWidth, bool fitHeight,
             int32_t* outW, int32_t* outH) {
  // With both fits, 4000 x 3000 in a 1000 x 600 window gives 0.25, then 0.2, so 800 x 600; by
  // width alone it is 1000 x 750. A window side of 0 is ignored, and a thin picture keeps at least
  // one pixel.
  double scale = 1.0;
  if (fitWidth && w > cw && cw > 0) scale = double(cw) / w;
  if (fitHeight && h > ch && ch > 0) scale = std::min(scale, double(ch) / h);
  *outW = std::max(1, static_cast<int32_t>(std::trunc(w * scale)));
  *outH = std::max(1, static_cast<int32_t>(std::trunc(h * scale)));
}

// Needs w and h of 0 or more, since std::clamp requires ordered bounds. A rectangle wholly outside
// collapses to an empty one.
ViewRect Clip(ViewRect r, int32_t w, int32_t h) {
  r.left = std::clamp(r.left, 0, w);
  r.right = std::clamp(r.right, 0, w);
  r.top = std::clamp(r.top, 0, h);
  r.bottom = std::clamp(r.bottom, 0, h);
  return r;
}

// The request for picture index of the current level.
PageRequest ShowRequest(int32_t index) {
  PictureList& list = ThePictureList();
  PageRequest r;
  r.entry = ItemAt(list.currentLevel->pictures, index);
  r.index = index;
  // Only pictures of the root level get a path. An empty path is what sends the default decoder in
  // Start to the archives.
  if (r.entry) {
    r.name = std::string(r.entry->name);
    if (list.currentLevel == &list.root) r.path = JoinPath(list.folderPath, r.entry->fullName);
  }
  return r;
}

}  // namespace

SlideShowOptions SlideShowOptions::Read(const Options& o) {
  SlideShowOptions s;
  s.order = o.slideShowOrder;
  s.flags = o.slideShowFlags;
  s.delaySeconds = std::clamp<int32_t>(o.slideShowDelay, kMinShowDelay, kMaxShowDelay);
  // The upper bound is kEffectRandom, which Present later turns into a real effect.
  s.effect = std::clamp<int32_t>(o.slideShowEffect, kEffectNone, kEffectCount - 1);
  s.speed = std::clamp<int32_t>(o.slideShowSpeed, kMinShowSpeed, kMaxShowSpeed);
  return s;
}

SlideShowDialogValues SlideShowDialogValues::FromOptions(const Options& o) {
  const SlideShowOptions s = SlideShowOptions::Read(o);
  SlideShowDialogValues v;
  v.order = ListSortKind(s.order) ? (s.order & 0x1F) : 0;
  v.descending = (s.order & kShowDescending) != 0;
  v.fromFirst = (s.flags & kShowFromFirst) != 0;
  v.returnToCurrent = (s.flags & kShowReturn) != 0;
  v.loop = (s.flags & kShowLoop) != 0;
  v.fullScreen = (s.flags & kShowFullScreen) != 0;
  v.keepFit = (s.flags & kShowKeepFit) != 0;
  v.fitWidth = (s.flags & kShowFitWidth) != 0;
  v.fitHeight = (s.flags & kShowFitHeight) != 0;
  v.delaySeconds = s.delaySeconds;
  v.effect = s.effect;
  v.speed = s.speed;
  return v;
}

void SlideShowDialogValues::Store(Options& o) const {
  // Descending without a kind is stored as 0x100 alone, and Start then leaves the list unsorted.
  o.slideShowOrder = (ListSortKind(order) ? order : 0) | (descending ? kShowDescending : 0);
  // Only the seven bits the dialog owns are cleared; other bits in the word pass through
  // unchanged.
  uint32_t flags =
      o.slideShowFlags & ~(kShowFullScreen | kShowLoop | kShowFitWidth | kShowFitHeight |
                           kShowKeepFit | kShowFromFirst | kShowReturn);
  if (fullScreen) flags |= kShowFullScreen;
  if (loop) flags |= kShowLoop;
  if (keepFit) flags |= kShowKeepFit;
  if (fitWidth) flags |= kShowFitWidth;
  if (fitHeight) flags |= kShowFitHeight;
  if (fromFirst) flags |= kShowFromFirst;
  if (returnToCurrent) flags |= kShowReturn;
  o.slideShowFlags = flags;
  if (delaySeconds >= kMinShowDelay && delaySeconds <= kMaxShowDelay)
    o.slideShowDelay = static_cast<int16_t>(delaySeconds);
  o.slideShowEffect = static_cast<int16_t>(std::clamp<int32_t>(effect, 0, kEffectCount - 1));
  o.slideShowSpeed = static_cast<int16_t>(std::clamp(speed, kMinShowSpeed, kMaxShowSpeed));
}

// Works each frame out from the step number alone, keeping nothing between calls, so skipped steps
// do no harm.
TransitionFrame ComputeTransition(int32_t effect, int32_t speed, int32_t step, int32_t w,
                                  int32_t h) {
  TransitionFrame f;
  const int64_t s = std::clamp(speed, kMinShowSpeed, kMaxShowSpeed);
  const int64_t k = std::max(0, step);
  w = std::max(0, w);
  h = std::max(0, h);
  auto add = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    // Values are narrowed only after clamping, so a far-off edge cannot wrap round. The -1 becomes
    // 0 in Clip.
    auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -1, INT32_MAX)); };
    ViewRect part = Clip({c(l), c(t), c(r), c(b)}, w, h);
    // Empty parts are dropped. No effect adds more than the four parts the array holds, and the
    // final frame resets the count before adding its own.
    if (!part.Empty()) f.parts[f.count++] = part;
  };
  switch (effect) {
    case kEffectVerticalUp:
    case kEffectVerticalDown:
    case kEffectHorizontalRight:
    case kEffectHorizontalLeft: {
      // Bands of 2s rows (columns), the new part growing from one edge.
      const bool rows = effect == kEffectVerticalUp || effect == kEffectVerticalDown;
      // At speed 10 the first step already shows 20 rows, and a window 100 rows high is done at
      // step 4, as 5 * 20 = 100.
      const int64_t n = (k + 1) * 2 * s;
      const int64_t extent = rows ? h : w;
      f.done = n >= extent;
      const int64_t m = std::min(n, extent);
      if (effect == kEffectVerticalUp) add(0, h - m, w, h);
      if (effect == kEffectVerticalDown) add(0, 0, w, m);
      if (effect == kEffectHorizontalRight) add(0, 0, m, h);
      if (effect == kEffectHorizontalLeft) add(w - m, 0, w, h);
      break;
    }
    case kEffectZoomIn: {
      // Rings of thickness s from the edges inward: all outside the inset k s is new.
      const int64_t i = k * s;
      // In a 100 x 80 window at speed 10, step 2 gives an inset of 20: full-width strips at the
      // top and bottom, and side strips from row 20 to 60 that do not overlap them. Step 4 ends
      // it, as 2 * 40 reaches 80.
      f.done = 2 * i >= w || 2 * i >= h;
      add(0, 0, w, i);
      add(0, h - i, w, h);
      add(0, i, i, h - i);
      add(w - i, i, w, h - i);
      break;
    }
    case kEffectZoomOut: {
      // Rings from the centre outward: the new part is what lies inside the inset
      // (min(w, h) / 2s - k) s.
      const int64_t i = std::max<int64_t>(0, (std::min(w, h) / (2 * s) - k) * s);
      // For 100 x 80 at speed 10 the inset starts at 40, where nothing shows yet; step 1 brings it
      // to 30 and opens a 40 x 20 area in the middle. Step 4 is the end.
      f.done = 2 * k * s >= w || 2 * k * s >= h;
      add(i, i, w - i, h - i);
      break;
    }
    case kEffectBlend: {
      // Speed 10 adds 5 percent a step and ends at step 20; speed 1 adds 1 percent and needs 100
      // steps.
      const int64_t alpha = k * ((s + 1) / 2);
      f.done = alpha >= 100;
      f.blendPercent = static_cast<int32_t>(std::min<int64_t>(alpha, 100));
      break;
    }
    default:
      f.done = true;
      break;
  }
  // Every effect ends in the same frame, one part covering the window and no blend, so the drawing
  // side needs no special last step.
  if (f.done) {
    f.count = 0;
    f.blendPercent = -1;
    add(0, 0, w, h);
  }
  return f;
}

SlideShow::SlideShow(SlideShowHost& host) : host_(host) {
  loader_.SetNotify([this] { host_.PostReady(); });
}

SlideShow::~SlideShow() {
  // The notify callback holds this, so the thread has to be gone before the members are. The
  // list's order is not put back here; that takes a call to Stop.
  loader_.Stop(true);
}

int32_t SlideShow::Count() const {
  return ThePictureList().currentLevel->PictureCount();
}

bool SlideShow::Start(const Setup& setup) {
  PictureList& list = ThePictureList();
  ListLevel& level = *list.currentLevel;
  if (running_ || level.PictureCount() < 2) return false;
  setup_ = setup;
  const SlideShowOptions& o = setup_.options;
  // The saved pointers do not own the entries. Sorting moves the owning pointers about but not the
  // entries themselves, so these stay good while the level keeps its pictures.
  savedOrder_.clear();
  for (const auto& e : level.pictures) savedOrder_.push_back(e.get());
  const int32_t count = level.PictureCount();
  startIndex_ = list.currentIndex >= 0 && list.currentIndex < count ? list.currentIndex : -1;
  startEntry_ = startIndex_ >= 0 ? level.pictures[size_t(startIndex_)].get() : nullptr;
  const bool fromFirst = (o.flags & kShowFromFirst) != 0;
  if (int32_t kind = ListSortKind(o.order)) {
    SortCurrentLevel(list, kind, (o.order & kShowDescending) == 0);
    // The sort may have moved the current picture, so its old index no longer serves and it is
    // looked up by entry.
    const int32_t at = IndexOf(level, startEntry_);
    current_ = fromFirst || at < 0 ? 0 : at;
  } else {
    current_ = fromFirst || startIndex_ < 0 ? 0 : startIndex_;
  }
  // Read after the sort, so Stop compares against the list as the show left it.
  listGeneration_ = list.generation;

  // Pictures kept from an earlier show were fitted for it.
  loader_.DropSlots();
  // The thread decodes and fits; it reads nothing of the list but the request.
  uint32_t fit = o.flags & kShowKeepFit ? setup_.viewFit
                                        : ((o.flags & kShowFitWidth ? kViewFitWidth : 0) |
                                           (o.flags & kShowFitHeight ? kViewFitHeight : 0));
  // The loader thread gets copies of the size and fit bits, so its function does not touch setup_.
  const int32_t cw = setup_.clientWidth, ch = setup_.clientHeight;
  PageLoader::LoadFn decode = setup_.decode;
  if (!decode)
    decode = [](const PageRequest& request, PictureLoader& loader) {
      if (!request.path.empty()) return loader.LoadFile(request.path) != 0;
      PictureList& pictures = ThePictureList();
      return request.entry && pictures.archives &&
             pictures.archives->LoadMember(pictures, *request.entry, loader);
    };
  loader_.SetLoad([decode, fit, cw, ch](const PageRequest& request, PictureLoader& loader) {
    const bool ok = decode(request, loader);
    PictureInfo& info = loader.info;
    // A failed decode, or one without a usable first frame, goes back with its result unchanged.
    if (!ok || info.frame_count < 1 || !info.frames[0].dib) return ok;
    // Only the first frame is fitted, and the fitted block takes its place.
    Image& image = info.frames[0];
    int32_t w, h;
    FitSize(image.width, image.height, cw, ch, (fit & kViewFitWidth) != 0,
            (fit & kViewFitHeight) != 0, &w, &h);
    if (w == image.width && h == image.height) return true;
    OwnedImage fitted;
    std::string error;
    // Without the memory to fit it the picture shows at its own size.
    if (Resample(&image, kTriangleKernel, w, h, fitted.get(), &error)) fitted.MoveTo(&image);
    return true;
  });
  running_ = true;
  paused_ = false;
  // The pass ends when the next index would be this one again, wherever the show began.
  passStart_ = current_;
  counter_ = 0;
  // No picture counts as shown yet, which holds the delay until the first one arrives.
  shown_ = -1;
  shownEntry_ = nullptr;
  transition_ = kEffectNone;
  Request(current_);
  return true;
}

void SlideShow::Request(int32_t index) {
  // Set before the loader is asked, because Ready accepts only the result for current_. A late
  // picture that was stepped past is dropped there.
  current_ = index;
  loader_.Request({ShowRequest(index)}, {}, listGeneration_, 1);
}

void SlideShow::Ready() {
  if (!running_) return;
  for (PageResult& r : loader_.TakeResults())
    if (r.index == current_ && r.slot == 0) Present(r.picture);
}

void SlideShow::Present(const SharedPicture& picture) {
  int32_t effect = setup_.options.effect;
  // The remainder of 0 to 6 gives effects 1 to 7, up to kEffectBlend, and so not kEffectRandom
  // itself.
  if (effect == kEffectRandom) effect = kEffectVerticalUp + ThePictureList().random() % 7;
  // The first picture has no old one to change from, so it appears at once. With an effect, shown_
  // and shownAt_ wait for Tick to end it, so the delay does not include the transition.
  if (setup_.deepScreen && effect != kEffectNone && counter_ > 0) {
    transition_ = effect;
    transitionStart_ = host_.NowMs();
    incoming_ = picture;
    host_.Present(picture, current_, effect);
  } else {
    transition_ = kEffectNone;
    incoming_.reset();
    host_.Present(picture, current_, kEffectNone);
    shown_ = current_;
    shownEntry_ = ItemAt(ThePictureList().currentLevel->pictures, current_);
    shownAt_ = host_.NowMs();
  }
  counter_++;
}

TransitionFrame SlideShow::Frame() const {
  if (!Transitioning())
    return ComputeTransition(kEffectNone, 1, 0, setup_.clientWidth, setup_.clientHeight);
  // The step follows elapsed time, not the number of ticks: with 5 ms steps, 42 ms in is step 8. A
  // late tick jumps ahead, and the effect keeps its length.
  const int64_t step = (host_.NowMs() - transitionStart_) / std::max(1, setup_.stepMs);
  return ComputeTransition(transition_, setup_.options.speed,
                           static_cast<int32_t>(std::clamp<int64_t>(step, 0, INT32_MAX)),
                           setup_.clientWidth, setup_.clientHeight);
}

void SlideShow::Tick() {
  if (!running_) return;
  // Comes before the pause check, so a transition already running still finishes while the show is
  // paused.
  if (Transitioning()) {
    if (!Frame().done) return;
    // The last step shows the picture exactly, without the effect.
    transition_ = kEffectNone;
    SharedPicture picture = std::move(incoming_);
    host_.Present(picture, current_, kEffectNone);
    shown_ = current_;
    shownEntry_ = ItemAt(ThePictureList().currentLevel->pictures, current_);
    shownAt_ = host_.NowMs();
    return;
  }
  // While the next picture loads, shown_ still differs from current_, which keeps further ticks
  // from requesting again.
  if (paused_ || shown_ != current_) return;
  if (host_.NowMs() - shownAt_ < int64_t(setup_.options.delaySeconds) * 1000) return;
  const int32_t count = Count();
  // Wraps at the end of the list: five pictures begun at index 3 run 3, 4, 0, 1, 2, and then next
  // is 3 again.
  int32_t next = current_ + 1 < count ? current_ + 1 : 0;
  if (next == passStart_) {
    if (!(setup_.options.flags & kShowLoop)) {
      Finish();
      return;
    }
    // Each new random pass gets a fresh order. Stop can still undo it, as savedOrder_ holds
    // entries and not positions.
    if (ListSortKind(setup_.options.order) == kSortRandom) {
      PictureList& list = ThePictureList();
      RandomOrder(list.currentLevel->pictures, list.random);
    }
  }
  Request(next);
}

void SlideShow::Finish() {
  // The show stays running until the host calls Stop; a Tick before that would report the end
  // again.
  host_.Finished();
}

bool SlideShow::GoTo(int32_t step, int32_t index) {
  if (!running_) return false;
  const int32_t count = Count();
  // A step is refused past either end and does not wrap, while a plain index is clamped: with five
  // pictures, index 9 goes to 4. passStart_ stays put, so stepping does not move the end of the
  // pass.
  int64_t target = step != 0 ? int64_t(current_) + step : index;
  if (step != 0 && (target < 0 || target >= count)) return false;
  target = std::clamp<int64_t>(target, 0, count - 1);
  if (Transitioning()) {
    transition_ = kEffectNone;
    incoming_.reset();
  }
  // Needed when the target is the picture already current: otherwise the old delay would run on
  // while it loads again.
  shown_ = -1;
  Request(static_cast<int32_t>(target));
  return true;
}

void SlideShow::SetPaused(bool paused) {
  // Without this return, a repeated call to resume would restart the delay each time.
  if (paused_ == paused) return;
  paused_ = paused;
  // The picture shown gets its whole delay again.
  if (!paused_) shownAt_ = host_.NowMs();
}

int64_t SlideShow::WakeIn() const {
  if (!running_) return -1;
  if (Transitioning()) return 0;
  if (paused_ || shown_ != current_) return -1;
  // Held at 0 once the delay is over, since -1 means there is nothing to wait for. Shown at 10000
  // with a 4 second delay, at 13500 it returns 500.
  return std::max<int64_t>(0,
                           shownAt_ + int64_t(setup_.options.delaySeconds) * 1000 - host_.NowMs());
}

int32_t SlideShow::Stop() {
  if (!running_) return -1;
  running_ = false;
  // The thread may be inside a member of the list or an archive: it is joined before the
  // list changes or anything it uses goes.
  loader_.Stop(true);
  transition_ = kEffectNone;
  incoming_.reset();
  PictureList& list = ThePictureList();
  ListLevel& level = *list.currentLevel;
  // The list's own order comes back when it is still the list the show sorted.
  if (list.generation == listGeneration_ && level.pictures.size() == savedOrder_.size()) {
    // The order is put back only if the level holds exactly the saved entries. The saved pointers
    // serve just as keys here and are not followed, so one whose entry is gone does no harm.
    std::unordered_map<const PictureEntry*, size_t> at;
    for (size_t i = 0; i < level.pictures.size(); i++) at[level.pictures[i].get()] = i;
    bool same = at.size() == savedOrder_.size();
    for (const PictureEntry* e : savedOrder_) same = same && at.count(e) == 1;
    if (same) {
      // The entries move into a second vector first; assigning within the level would destroy
      // entries not yet moved.
      std::vector<std::unique_ptr<PictureEntry>> restored;
      restored.reserve(savedOrder_.size());
      for (const PictureEntry* e : savedOrder_)
        restored.push_back(std::move(level.pictures[at[e]]));
      for (size_t i = 0; i < restored.size(); i++) level.pictures[i] = std::move(restored[i]);
    }
  }
  const int32_t count = level.PictureCount();
  int32_t index = -1;
  // Looked up after the order is restored, so the index fits the list as it now stands. If Stop
  // cuts a transition short, shownEntry_ is still the old picture, not the incoming one.
  if ((setup_.options.flags & kShowReturn) && startEntry_)
    index = IndexOf(level, startEntry_);
  else if (shownEntry_)
    index = IndexOf(level, shownEntry_);
  // When the entry is not found the show's last position stands in, held within the list; an empty
  // level gives -1.
  if (index < 0) index = std::clamp(current_, -1, count - 1);
  return index;
}

}  // namespace glanc
