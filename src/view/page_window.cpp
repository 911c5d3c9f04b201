// Continuous pages: the strip of up to four consecutive pictures around the current one,
// the page in view as the current picture, the window that shifts by one picture while the
// strip is scrolled, continuous navigation, "Go to current" and the two toggles.
//
// A shift takes the picture that enters the window from the spare slot, where the loader's
// read-ahead put it: the window moves only when every page it is to show is there, so no
// empty page ever comes into view while its neighbour is decoded. Until then the strip
// ends where its pages end and the shift waits for the read-ahead to arrive.
#include <algorithm>
#include <utility>

#include "browse/picture_list.h"
#include "settings/options.h"
#include "view/view_core.h"
#include "view/view_geometry.h"

namespace glanc {
namespace {

int32_t PictureCount() {
  return ThePictureList().currentLevel->PictureCount();
}

}  // namespace

bool ViewCore::StripShown() const {
  return state_.Continuous() && state_.mode != kEditMode && state_.pageCount >= 2;
}

void ViewCore::KeepAhead(const PageResult& r) {
  if (!StripShown() || state_.pageCount >= kPageSlots) return;
  if (r.index != state_.firstIndex - 1 && r.index != state_.firstIndex + state_.pageCount) return;
  PageSlot& spare = state_.Page(state_.pageCount);
  if (spare.ready && spare.entry == r.entry && spare.listIndex == r.index) return;
  // The neighbour in the direction of travel stays against the one behind.
  const int32_t wanted =
      direction_ >= 0 ? state_.firstIndex + state_.pageCount : state_.firstIndex - 1;
  if (spare.ready && spare.listIndex == wanted && r.index != wanted) return;
  ClearPage(spare);
  spare.entry = r.entry;
  spare.listIndex = r.index;
  spare.picture = r.picture;
  spare.placeholder = r.picture->placeholder;
  const Image& image = *r.picture->image.get();
  // A page that failed to load is the error page, at the error page's size.
  spare.imageWidth = image.dib ? image.width : kErrorPageWidth;
  spare.imageHeight = image.dib ? image.height : kErrorPageHeight;
  spare.ready = 1;
  if (r.entry && !r.picture->placeholder) {
    // What the file says of itself goes into the list entry, for the status line.
    r.entry->width = r.picture->fileWidth > 0 ? uint32_t(r.picture->fileWidth) : 0;
    r.entry->height = r.picture->fileHeight > 0 ? uint32_t(r.picture->fileHeight) : 0;
    r.entry->bpp =
        r.picture->fileBpp > 0 && r.picture->fileBpp <= 0xFFFF ? uint16_t(r.picture->fileBpp) : 0;
  }
}

void ViewCore::FollowScroll(int64_t delta, bool moved) {
  if (!StripShown() || delta == 0) return;
  const int32_t count = PictureCount();
  const int32_t first = state_.firstIndex;
  // At either end of the list nothing lies beyond.
  if (!moved && ((delta < 0 && first <= 0) || (delta > 0 && first + state_.pageCount >= count)))
    return;
  direction_ = delta > 0 ? 1 : -1;
  const int top = TopPage(state_);
  if (top < 0) return;
  const int32_t now = first + top;
  if (now != state_.currentIndex && now < count) {
    state_.currentIndex = now;
    UpdateStatus();
    CurrentShown();
  }
  ShiftWhenNeeded(direction_);
}

void ViewCore::ShiftWhenNeeded(int32_t direction) {
  pendingShift_ = 0;
  if (!StripShown() || state_.pageCount < kMaxPages) return;
  const int top = TopPage(state_);
  if (top < 0) return;
  // The page in view keeps one page before it in the window (two from the right end of a
  // right-to-left strip, whose top page is the one at the left edge).
  const bool rtl = RightToLeft(state_);
  const bool wanted =
      direction > 0 ? state_.firstIndex + state_.pageCount < PictureCount() && top >= (rtl ? 3 : 2)
                    : state_.firstIndex > 0 && top <= (rtl ? 1 : 0);
  if (!wanted) return;
  if (!ShiftReady(direction)) {
    pendingShift_ = direction;
    // Reading ahead the other way (the direction of travel turned): the loader is asked
    // for the picture this shift needs.
    const int32_t entering =
        direction > 0 ? state_.firstIndex + state_.pageCount : state_.firstIndex - 1;
    if (aheadIndex_ != entering) RequestWindow();
    return;
  }
  ShiftWindow(direction);
}

bool ViewCore::ShiftReady(int32_t direction) const {
  for (int slot = 0; slot < state_.pageCount; slot++)
    if (!state_.Page(slot).ready) return false;
  const int32_t entering =
      direction > 0 ? state_.firstIndex + state_.pageCount : state_.firstIndex - 1;
  const PageSlot& spare = state_.Page(state_.pageCount);
  return spare.ready && spare.listIndex == entering &&
         spare.entry == ItemAt(ThePictureList().currentLevel->pictures, entering);
}

void ViewCore::ShiftWindow(int32_t direction) {
  const int n = state_.pageCount;
  int32_t into = 0;
  const int anchor = TopPage(state_, &into);
  auto begin = state_.pages.begin();
  if (direction > 0) {
    // The first page leaves; the spare comes in as the last.
    ClearPage(state_.pages[0]);
    std::rotate(begin, begin + 1, begin + n + 1);
    state_.firstIndex++;
  } else {
    ClearPage(state_.Page(n - 1));
    std::rotate(begin, begin + n, begin + n + 1);
    state_.firstIndex--;
  }
  PageSlot& entering = state_.Page(direction > 0 ? n - 1 : 0);
  LayoutPage(state_, entering);
  // The page in view stays where it is on the screen, across the strip too.
  UpdateScrollRanges(state_);
  const int moved = anchor - direction;
  const int64_t at = PageStart(state_, moved) + into;
  if (state_.Horizontal())
    state_.scrollX = static_cast<int32_t>(std::clamp<int64_t>(at, 0, state_.rangeX));
  else
    state_.scrollY = static_cast<int32_t>(std::clamp<int64_t>(at, 0, state_.rangeY));
  window_->ScrollBarsChanged();
  Repaint();
  // The loader keeps the window's pictures and reads the next one ahead; a scroll past more
  // than one page shifts again when that one is there.
  RequestWindow();
  UpdateStatus();
  ShiftWhenNeeded(direction);
}

void ViewCore::ScrollToPage(int32_t slot) {
  slot = std::clamp(slot, 0, state_.pageCount - 1);
  const int64_t at = PageStart(state_, slot);
  if (state_.Horizontal()) {
    const int64_t dx = at - state_.scrollX;
    ScrollBy(static_cast<int32_t>(std::clamp<int64_t>(dx, INT32_MIN / 2, INT32_MAX / 2)),
             -state_.scrollY);
  } else {
    const int64_t dy = at - state_.scrollY;
    ScrollBy(StartScrollX(state_) - state_.scrollX,
             static_cast<int32_t>(std::clamp<int64_t>(dy, INT32_MIN / 2, INT32_MAX / 2)));
  }
}

void ViewCore::GoToCurrent() {
  if (!StripShown()) return;
  const int slot = state_.currentIndex - state_.firstIndex;
  if (slot < 0 || slot >= state_.pageCount || !state_.Page(slot).ready) return;
  const int64_t at = PageStart(state_, slot) + 1;
  const int64_t now = state_.Horizontal() ? state_.scrollX : state_.scrollY;
  if (at == now) return;
  const int32_t by =
      static_cast<int32_t>(std::clamp<int64_t>(at - now, INT32_MIN / 2, INT32_MAX / 2));
  if (state_.Horizontal())
    ScrollBy(by, 0);
  else
    ScrollBy(0, by);
}

void ViewCore::TogglePages(CommandId command) {
  if (state_.mode == kEditMode) return;
  if (command == kCmdRightToLeft) {
    // Kept in the settings; a strip across the window is laid out again from its other end.
    TheOptions().displayFlags ^= kDisplayRightToLeft;
    if (state_.Horizontal() && state_.currentIndex >= 0 && PictureCount() > 0)
      Load(state_.currentIndex);
    return;
  }
  const bool horizontal = command == kCmdContinuousPagesHorz;
  const bool on = state_.Continuous();
  if (on && state_.Horizontal() == horizontal) {
    // Off: the current picture alone, from where it was seen. A page still on its way is
    // loaded alone instead.
    const int slot = state_.currentIndex - state_.firstIndex;
    const bool kept = slot >= 0 && slot < state_.pageCount && state_.Page(slot).ready;
    if (kept) Collapse();
    state_.viewModeWord &= ~(kViewContinuous | kViewHorizontal);
    if (!kept && state_.currentIndex >= 0)
      Load(state_.currentIndex);
    else
      Relayout();
    return;
  }
  state_.viewModeWord |= kViewContinuous;
  if (horizontal)
    state_.viewModeWord |= kViewHorizontal;
  else
    state_.viewModeWord &= ~kViewHorizontal;
  if (state_.currentIndex >= 0 && PictureCount() > 0) Load(state_.currentIndex);
}

}  // namespace glanc
