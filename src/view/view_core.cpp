/*
 * Runs the picture view: commands, keys, mouse and scroll requests change one shared state_, and a
 * loader is asked for the pages that state needs. GoTo picks a picture, Load sets the window of
 * pages around it, RequestWindow queues the decoding, and PageReady takes the results, fills the
 * slots and corrects the scroll position. Changes of size follow one order: page layout, scroll
 * ranges, then scroll bars, repaint and status. Arrow keys, automatic scrolling and the slide show
 * share IdleStep, wanted while one of their flags is set. A generation number ties pages to the
 * list they came from, so results for a replaced list are dropped.
 */
#include "view/view_core.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/key_code.h"
#include "base/path.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "image/image.h"
#include "process/edit_commands.h"
#include "settings/command_owners.h"
#include "settings/options.h"
#include "view/view_geometry.h"

namespace glanc {
namespace {

// Pixels for one scroll bar line; also the factor on the wheel delta while the left button is
// held.
constexpr int32_t kLineStep = 15;
constexpr int32_t kPageStep = 100;
constexpr int32_t kMaxAutoSpeed = 50;
constexpr int32_t kSelectionStepEvery = 6;
// While a selection is dragged, a mouse position within kEdgeZone pixels of the view's edge
// scrolls by kEdgeScroll for each move received.
constexpr int32_t kEdgeScroll = 5;
constexpr int32_t kEdgeZone = 3;

// Counts the level being shown, which may lie inside an archive, so indices in this class are
// positions in that level and not in the root folder.
int32_t PictureCount() {
  return ThePictureList().currentLevel->PictureCount();
}

int32_t Sign(int32_t v) {
  return (v > 0) - (v < 0);
}

// Callers add or multiply in 64 bits first, so a large step cannot wrap before it is limited. lo
// must not exceed hi, as std::clamp requires.
int32_t Clamp32(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// The request for picture index of the current level into slot.
PageRequest MakeRequest(int32_t index, int32_t slot) {
  PictureList& list = ThePictureList();
  PageRequest r;
  r.entry = ItemAt(list.currentLevel->pictures, index);
  r.index = index;
  r.slot = slot;
  // Without an entry the request still carries index and slot, but no name or path.
  if (r.entry) {
    r.name = std::string(r.entry->name);
    // Only the top level is a folder on disk; the levels below lie inside archives.
    if (list.currentLevel == &list.root) r.path = JoinPath(list.folderPath, r.entry->fullName);
  }
  return r;
}

}  // namespace

ViewCore::ViewCore() {
  // Of the stored layout word just the four layout bits are taken over; the default bits are then
  // added whatever the options say.
  state_.viewModeWord = TheOptions().pictureLayout &
                        (kViewContinuous | kViewFitWidth | kViewFitHeight | kViewHorizontal);
  state_.viewModeWord |= kViewDefaultWord;
  // The callback reads window_ at the time of the call, so a window set later by SetWindow gets
  // the notice. It posts instead of handling the page directly, since PageReady writes to the
  // list, which belongs to the view's thread.
  loader_.SetNotify([this] { window_->PostPageReady(); });
}

ViewCore::~ViewCore() {
  // The loader's callback captures this, so the loader is stopped with waiting before the members
  // go away.
  loader_.Stop(true);
}

// Null selects the member noWindow_, so window_ always points to an object and the other methods
// call it unchecked. The pointer is kept and not owned: the caller must set null before destroying
// its window.
void ViewCore::SetWindow(ViewWindow* window) {
  window_ = window ? window : &noWindow_;
}

void ViewCore::SetProgram(ViewProgram* program) {
  program_ = program ? program : &noProgram_;
}

void ViewCore::Repaint() {
  window_->Repaint();
}

bool ViewCore::ShiftHeld() const {
  return window_->ShiftHeld();
}

bool ViewCore::CtrlHeld() const {
  return window_->CtrlHeld();
}

// Sets one of the three activity flags and then asks for idle calls according to all of them.
// Ending a key press while automatic scrolling runs therefore leaves the idle calls on, because
// autoActive is still set. Changing a flag directly would leave the program with an outdated
// request.
void ViewCore::SetActivity(int32_t* flag, bool on) {
  *flag = on ? 1 : 0;
  const bool any = state_.keyboardActive || state_.autoActive || state_.slideShowActive;
  program_->IdleNeeded(any);
}

// Makes the view active and sizes it. The reload needs a current picture in the window, an unready
// page, an unchanged list and a list that is not being filled; otherwise whoever fills the list
// has to start the load.
void ViewCore::Attach(int32_t width, int32_t height) {
  state_.active = 1;
  Resize(width, height);
  // Leaving picture mode stopped the loader: a page still missing is asked for again.
  const int slot = state_.currentIndex - state_.firstIndex;
  if (state_.currentIndex >= 0 && slot >= 0 && slot < state_.pageCount &&
      !state_.Page(slot).ready && state_.listGeneration == ThePictureList().generation &&
      !program_->ListBusy())
    Load(state_.currentIndex);
}

void ViewCore::Detach() {
  // The mouse is released before the flags are cleared, as they are what tells whether this view
  // had captured it.
  if (state_.dragging || state_.dragLock || state_.selecting) {
    window_->Capture(false);
  }
  state_.dragging = state_.dragLock = state_.selecting = 0;
  StopAutoScroll();
  loader_.Stop(true);
  state_.active = 0;
}

void ViewCore::Resize(int32_t width, int32_t height) {
  ResizeClient(state_, width, height);
  window_->ScrollBarsChanged();
  Repaint();
}

// Recomputes the sizes after a change of zoom or fitting. Pages come first, because the scroll
// ranges are derived from their display sizes. Slots that are not ready are left out; PageReady
// lays them out when their picture arrives.
void ViewCore::Relayout() {
  for (int slot = 0; slot < state_.pageCount; slot++)
    if (state_.Page(slot).ready) LayoutPage(state_, state_.Page(slot));
  UpdateScrollRanges(state_);
  window_->ScrollBarsChanged();
  Repaint();
  UpdateStatus();  // the zoom it shows may have changed
}

void ViewCore::StopLoading(bool wait) {
  loader_.Stop(wait);
}

// Returns to the state with no pictures, but keeps zoom, view mode and edit mode. It draws
// nothing: callers repaint and update the scroll bars and status themselves.
void ViewCore::DropPictures() {
  loader_.Stop(false);
  loader_.DropSlots();
  for (PageSlot& p : state_.pages) ClearPage(p);
  ClearPage(state_.backdrop);
  state_.pageCount = 0;
  state_.pageGap = 0;
  state_.scrollX = state_.scrollY = state_.rangeX = state_.rangeY = 0;
  state_.contentWidth = state_.contentHeight = 0;
  state_.imageRect = Corners{};
  state_.selection = Corners{};
  state_.currentIndex = -1;
  state_.firstIndex = 0;
  // A generation of -1 marks the state as belonging to no list, so the next Load takes the current
  // list's number and late results fail the comparison in PageReady.
  state_.listGeneration = -1;
  editable_.reset();
  info_.clear();
}

void ViewCore::Empty() {
  DropPictures();
  StopAutoScroll();
  window_->ScrollBarsChanged();
  Repaint();
  UpdateStatus();
}

void ViewCore::ShowPanel(std::string_view title, std::string_view text, ErrorIcon icon) {
  ShowPage(MakeErrorPage(std::string(title), std::string(text), icon));
}

// Shows one page that is no picture of the list. DropPictures leaves currentIndex at -1, so a
// later GoTo step starts from the list's own current index or from one of its ends. A page without
// pixels gets the error page's size.
void ViewCore::ShowPage(SharedPicture picture) {
  DropPictures();
  PageSlot& page = state_.pages[0];
  page.picture = std::move(picture);
  // Set whatever the picture itself says, so that editing and FillFacts do not take this page for
  // a real picture.
  page.placeholder = 1;
  page.imageWidth = page.picture->image->dib ? page.picture->image->width : kErrorPageWidth;
  page.imageHeight = page.picture->image->dib ? page.picture->image->height : kErrorPageHeight;
  page.ready = 1;
  state_.pageCount = 1;
  LayoutPage(state_, page);
  UpdateScrollRanges(state_);
  state_.scrollX = StartScrollX(state_);
  window_->ScrollBarsChanged();
  Repaint();
  UpdateStatus();
}

// Moves by step, or to index when step is 0. False is returned just when a step would leave the
// list, and nothing has changed then; an index out of range is clamped instead. An empty list
// counts as done and returns true.
bool ViewCore::GoTo(int32_t step, int32_t index) {
  const int32_t count = PictureCount();
  if (count == 0) return true;
  int32_t target;
  if (step != 0) {
    const int32_t from =
        state_.currentIndex >= 0 ? state_.currentIndex : ThePictureList().currentIndex;
    // With no picture current (an error page, an empty view) a step forward starts at the
    // first picture and a step back at the last.
    const int64_t to = from >= 0 ? int64_t(from) + step : (step > 0 ? step - 1 : count + step);
    if (to < 0 || to >= count) return false;
    target = static_cast<int32_t>(to);
    // The direction of travel decides which neighbour RequestWindow reads ahead first.
    direction_ = step > 0 ? 1 : -1;
    // A strip whose pages are all there only scrolls; its window follows.
    bool allReady = StripShown() && state_.listGeneration == ThePictureList().generation;
    for (int slot = 0; allReady && slot < state_.pageCount; slot++)
      allReady = state_.Page(slot).ready != 0;
    if (allReady) {
      // The slot passed can lie outside 0 to pageCount - 1, when the step leads past the edge of
      // the window.
      ScrollToPage(target - state_.firstIndex);
      return true;
    }
  } else {
    target = std::clamp(index, 0, count - 1);
    if (state_.currentIndex >= 0 && target != state_.currentIndex)
      direction_ = target > state_.currentIndex ? 1 : -1;
    // Asked again for what is shown, or still on its way, from the same list: nothing to do.
    // A load that was stopped meanwhile is made again.
    const int slot = target - state_.firstIndex;
    const bool shown = slot >= 0 && slot < state_.pageCount && state_.Page(slot).ready;
    if (target == state_.currentIndex && state_.listGeneration == ThePictureList().generation &&
        state_.pageCount > 0 && (shown || requested_ == loader_.Generation()))
      return true;
  }
  Load(target);
  return true;
}

// Makes index the current picture and requests its page window. A negative index means the picture
// now current, or the list's own when there is none. The pictures arrive later through PageReady;
// until then the old page stays as the backdrop.
void ViewCore::Load(int32_t index) {
  PictureList& list = ThePictureList();
  const int32_t generation = list.generation;
  // Pages hold entries of the list they were loaded from, so a new generation drops them all. The
  // index came by value, so a caller passing state_.currentIndex keeps its target although
  // DropPictures sets that field to -1.
  if (generation != state_.listGeneration) {
    DropPictures();
    state_.listGeneration = generation;
  }
  info_ = "Loading";
  ResetEditHistory();
  // The private copy belongs to the picture being left; the next EditablePicture call makes a new
  // one.
  editable_.reset();
  if (state_.mode == kEditMode) state_.pictureChanged = 0;
  const int32_t count = PictureCount();
  if (count == 0) {
    UpdateStatus();
    return;
  }
  if (index < 0) index = state_.currentIndex >= 0 ? state_.currentIndex : list.currentIndex;
  index = std::clamp(index, 0, count - 1);
  // This must come before the index, first page and page count change: it finds the old page, and
  // its place on the screen, through them.
  KeepBackdrop(state_.currentIndex - state_.firstIndex);
  state_.currentIndex = index;

  // The page window: the current picture alone, or in continuous mode up to four pictures
  // around it.
  int32_t first = index, pages = 1;
  // With 10 pictures and windows of four, index 5 gives pages 4 to 7. Index 9 would give 8 to 11,
  // so the window moves back to 6 to 9 and stays full. With 3 pictures it is 0 to 2. Edit mode
  // keeps to one page even when the continuous bit is set.
  if (state_.Continuous() && state_.mode != kEditMode) {
    first = std::max(0, index - 1);
    int32_t last = first + kMaxPages;
    if (last > count) {
      first = std::max(0, count - kMaxPages);
      last = count;
    }
    pages = last - first;
  }
  state_.firstIndex = first;
  state_.pageCount = pages;
  state_.pageGap = pages >= 2 ? kPageGap : 0;
  // Slots are only marked unready and keep their old contents until PageReady overwrites them, so
  // readers must test ready first.
  for (PageSlot& p : state_.pages) p.ready = 0;
  // A shift still waiting was meant for the old window.
  pendingShift_ = 0;
  RequestWindow();
  UpdateStatus();
}

// Saves the page in slot, with its place on the screen, to be shown while the next one loads. The
// picture is shared, but the zoom tables are moved out, so the page must not be drawn from its
// slot afterwards; Load marks it unready right away.
void ViewCore::KeepBackdrop(int32_t slot) {
  // A page still on its way keeps the backdrop it has; so does a load that shows nothing
  // yet.
  if (slot < 0 || slot >= state_.pageCount || !state_.Page(slot).ready) return;
  PageSlot& page = state_.Page(slot);
  PageSlot& backdrop = state_.backdrop;
  backdrop.entry = page.entry;
  backdrop.listIndex = page.listIndex;
  backdrop.displayWidth = page.displayWidth;
  backdrop.displayHeight = page.displayHeight;
  backdrop.imageWidth = page.imageWidth;
  backdrop.imageHeight = page.imageHeight;
  backdrop.placeholder = page.placeholder;
  backdrop.zoomTables = std::move(page.zoomTables);
  backdrop.tablesKernel = page.tablesKernel;
  backdrop.picture = page.picture;
  backdrop.ready = 1;
  state_.backdropRect = PageClientRect(state_, slot);
}

// Sends the loader the current picture first, then the rest of the window in reading order, then
// the pictures to read ahead. With pages 4 to 7, current 5 and forward travel, the requests are 5,
// 4, 6, 7 and the read-ahead 8, 3; from right to left the requests are 5, 7, 6, 4.
void ViewCore::RequestWindow() {
  const int32_t count = PictureCount();
  const int32_t index = state_.currentIndex;
  const int32_t first = state_.firstIndex;
  const int32_t pages = state_.pageCount;
  std::vector<PageRequest> requests;
  requests.push_back(MakeRequest(index, index - first));
  // The current picture may show a preview that covers the window first.
  requests.front().coverWidth = state_.clientWidth;
  requests.front().coverHeight = state_.clientHeight;
  const bool reverse = RightToLeft(state_);
  for (int32_t k = 0; k < pages; k++) {
    int32_t i = reverse ? first + pages - 1 - k : first + k;
    if (i != index) requests.push_back(MakeRequest(i, i - first));
  }
  // The neighbour in the direction of travel is decoded ahead, then the one behind (one
  // page at a time that is usually still kept from the step that led here). A strip reads
  // ahead past the ends of its window, which is what its shifts take in.
  std::vector<PageRequest> ahead;
  const int32_t forward = pages == 1 ? index + 1 : first + pages;
  const int32_t back = pages == 1 ? index - 1 : first - 1;
  const int32_t order[2] = {direction_ >= 0 ? forward : back, direction_ >= 0 ? back : forward};
  for (int32_t i : order)
    if (i >= 0 && i < count) ahead.push_back(MakeRequest(i, -1));
  aheadIndex_ = ahead.empty() ? -1 : ahead.front().index;
  // GoTo compares this number with the loader's to tell whether the window asked for is still on
  // its way.
  requested_ = loader_.Request(std::move(requests), std::move(ahead), state_.listGeneration, pages);
}

// Takes what the loader has finished into the page slots, keeps the content on the screen in
// place, and tells the window and program. A call without results is a progress notice, which
// changes the text only while the current page is missing or still a preview.
void ViewCore::PageReady() {
  // Results are taken before the generation test, so those of an older list are removed from the
  // loader and discarded.
  std::vector<PageResult> results = loader_.TakeResults();
  PictureList& list = ThePictureList();
  if (state_.listGeneration != list.generation) return;  // entries of an older list
  if (results.empty()) {
    const int32_t slot = state_.currentIndex - state_.firstIndex;
    if (slot >= 0 && slot < state_.pageCount &&
        (!state_.Page(slot).ready || state_.Page(slot).preview()) && loader_.Progress() >= 0) {
      SetInfoText(LoadingText(loader_.Progress()));
      UpdateStatus();
    }
    return;
  }
  // These pointers refer into results, which must stay unchanged below. If a batch holds two
  // results for one slot, the later one wins.
  const PageResult* arrived[kPageSlots] = {};
  for (const PageResult& r : results) {
    if (r.slot >= 0 && r.slot < state_.pageCount) arrived[r.slot] = &r;
    if (r.slot < 0) KeepAhead(r);
  }

  // Read before the walk below sets ready: it decides whether the view is placed anew or its
  // position is corrected.
  bool anyReadyBefore = false;
  for (int slot = 0; slot < state_.pageCount; slot++)
    anyReadyBefore = anyReadyBefore || state_.Page(slot).ready;

  const int currentSlot = state_.currentIndex - state_.firstIndex;
  int order[kPageSlots];
  const int n = LayoutOrder(state_, order);
  const bool horizontal = state_.Horizontal();
  int64_t offset = 0;     // along the layout, of the pages walked so far
  int64_t currentAt = 0;  // where the current page starts
  int64_t pushed = 0;     // new pages before the current one
  bool passedCurrent = false;
  bool any = false;
  bool currentShown = false;    // the current page came on screen (a preview, or whole)
  bool currentArrived = false;  // its whole picture is in
  // Walks the pages in layout order, not slot order, so that offset and pushed measure what really
  // precedes the current page on the screen.
  for (int k = 0; k < n; k++) {
    const int slot = order[k];
    PageSlot& page = state_.Page(slot);
    if (slot == currentSlot) {
      currentAt = offset;
      passedCurrent = true;
    }
    // A finer preview or the full picture takes the place of a preview where it stands:
    // the same size at the same place, so nothing moves.
    if (page.ready && arrived[slot] && page.preview() && page.entry == arrived[slot]->entry) {
      const PageResult& r = *arrived[slot];
      page.picture = r.picture;
      page.placeholder = r.picture->placeholder;
      page.zoomTables.reset();
      LayoutPage(state_, page);
      if (!r.picture->preview) {
        SeenWhole(r);
        if (slot == currentSlot) currentArrived = true;
      }
      any = true;
    } else if (!page.ready && arrived[slot]) {
      const PageResult& r = *arrived[slot];
      const Image& image = *r.picture->image.get();
      if (!image.dib && !r.picture->placeholder)
        ShowMessage(ThePort(), "Cannot create bitmap!", "Error", MessageButtons::Ok,
                    MessageIcon::Error);
      page.zoomTables.reset();
      page.entry = r.entry;
      page.listIndex = r.index;
      page.picture = r.picture;
      page.placeholder = r.picture->placeholder;
      // A page without pixels keeps a size to be drawn black at: the error page's, or one
      // pixel.
      const bool placeholder = r.picture->placeholder != 0;
      page.imageWidth = image.dib ? image.width : placeholder ? kErrorPageWidth : 1;
      page.imageHeight = image.dib ? image.height : placeholder ? kErrorPageHeight : 1;
      page.ready = 1;
      LayoutPage(state_, page);
      // Placeholders have no size of their own to store. Sizes that are not positive become 0, and
      // so does a depth that does not fit in 16 bits: 24 stays 24, 70000 becomes 0.
      if (r.entry && !r.picture->placeholder) {
        // The list belongs to this thread: the sizes the file gave are stored here.
        r.entry->width = r.picture->fileWidth > 0 ? uint32_t(r.picture->fileWidth) : 0;
        r.entry->height = r.picture->fileHeight > 0 ? uint32_t(r.picture->fileHeight) : 0;
        r.entry->bpp = r.picture->fileBpp > 0 && r.picture->fileBpp <= 0xFFFF
                           ? uint16_t(r.picture->fileBpp)
                           : 0;
      }
      if (!r.picture->preview) SeenWhole(r);
      any = true;
      if (slot == currentSlot) {
        currentArrived = !r.picture->preview;
        currentShown = true;
      }
      // Only pages before the current one move it. The first pages to arrive are not counted,
      // since the view is then placed from currentAt.
      if (!passedCurrent && anyReadyBefore)
        pushed += int64_t(horizontal ? page.displayWidth : page.displayHeight) + state_.pageGap;
    }
    // Tested after the branches above, so a page that became ready in this pass is counted too.
    if (page.ready)
      offset += int64_t(horizontal ? page.displayWidth : page.displayHeight) + state_.pageGap;
  }
  // Nothing in the window changed, for instance when just a picture read ahead came in; that may
  // be what a waiting shift needs.
  if (!any) {
    if (pendingShift_) ShiftWhenNeeded(pendingShift_);
    return;
  }
  // The backdrop is given up as soon as any page of the new window can be drawn, even if it is not
  // the current one.
  ClearPage(state_.backdrop);

  if (!anyReadyBefore) {
    // The first page to arrive: the view starts at the current page.
    UpdateScrollRanges(state_);
    int64_t at = state_.pageCount > 1 ? currentAt : 0;
    if (horizontal) {
      state_.scrollX = Clamp32(at, 0, state_.rangeX);
      state_.scrollY = 0;
    } else {
      state_.scrollY = Clamp32(at, 0, state_.rangeY);
      state_.scrollX = StartScrollX(state_);
    }
  } else {
    // Pages that appear above (left of) the part in view push the position on, so the
    // content on the screen stays where it is.
    const int64_t distanceFromRight = int64_t(state_.rangeX) - state_.scrollX;
    if (horizontal)
      state_.scrollX = Clamp32(int64_t(state_.scrollX) + pushed, 0, INT32_MAX);
    else
      state_.scrollY = Clamp32(int64_t(state_.scrollY) + pushed, 0, INT32_MAX);
    UpdateScrollRanges(state_);
    if (!horizontal && ViewAlignment() == 2)
      state_.scrollX = Clamp32(int64_t(state_.rangeX) - distanceFromRight, 0, state_.rangeX);
  }
  window_->ScrollBarsChanged();
  Repaint();
  // A preview leaves the loading text in place; it goes when the whole current picture is in.
  if (currentArrived) info_.clear();
  UpdateStatus();
  // Told last, when slots, ranges and status already describe the new picture.
  if (currentShown) program_->PictureShown(state_.currentIndex);
  if (pendingShift_) ShiftWhenNeeded(pendingShift_);
}

// Offers a completely decoded picture to the program as a source for its thumbnail. It needs real
// pixels and the option for it; inside an archive it is skipped when the option against archives
// is set.
void ViewCore::SeenWhole(const PageResult& r) {
  const PictureList& list = ThePictureList();
  if (!r.picture->placeholder && r.picture->image->dib &&
      (TheOptions().generalFlags & kOptThumbnailWhileViewing) &&
      (!list.browsingArchive || !(TheOptions().generalFlags & kOptNoArchivesInExplorer)))
    program_->ThumbnailSeen(r.index, r.entry,
                            std::shared_ptr<const Image>(r.picture, r.picture->image.get()));
}

// Passes currentIndex on as it is, which is -1 when no picture is current.
void ViewCore::CurrentShown() {
  program_->PictureShown(state_.currentIndex);
}

// The text replaces the picture's size and zoom in the status until info_ is emptied again, by an
// empty text here, by DropPictures or by the arrival of the whole current picture.
void ViewCore::SetInfoText(std::string_view text) {
  info_ = std::string(text);
  UpdateStatus();
}

// Gathers the facts afresh from the state and sends the composed text to the window. It changes no
// layout, so it can be called after any change, provided the layout is already up to date.
void ViewCore::UpdateStatus() {
  StatusFacts f;
  // While the folder loader fills the list it is the loader's: nothing is read from it.
  const bool listFree = !program_->ListBusy();
  const PictureList& list = ThePictureList();
  f.index = state_.currentIndex;
  // A size of 0 while the list is busy or no picture is current also keeps the entry lookup below
  // from running.
  f.listSize = listFree && f.index >= 0 ? list.currentLevel->PictureCount() : 0;
  for (int slot = 0; slot < state_.pageCount; slot++)
    if (!state_.Page(slot).ready || state_.Page(slot).preview()) f.notReady++;
  f.menuBarVisible = window_->MenuBarVisible();
  f.hasSelection = SelectionInImage(state_, &f.selection);
  // The page of the current picture (the only one outside continuous pages).
  const int currentSlot = state_.currentIndex - state_.firstIndex;
  // An error page has currentIndex -1, which gives slot -1, so it is read from slot 0, where
  // ShowPage put it.
  const PageSlot& first = currentSlot > 0 && currentSlot < state_.pageCount
                              ? state_.Page(currentSlot)
                              : state_.pages[0];
  const Image* image = first.ready ? first.image() : nullptr;
  if (!info_.empty()) {
    f.info = info_;
  } else if (state_.mode == kEditMode && image && image->dib) {
    f.info = SizeText(image->width, image->height, image->bpp);
  } else if (const PictureEntry* entry =
                 f.listSize > 0 ? ItemAt(list.currentLevel->pictures, f.index) : nullptr) {
    f.info = SizeText(entry->width, entry->height, entry->bpp);
  }
  // What the file lost is said beside its size, as long as the picture shows.
  if (info_.empty() && image && !first.picture->damage.empty())
    f.info += (f.info.empty() ? "" : "  ") + first.picture->damage;
  // How large the picture shows: the zoom as set, or what fitting made of it (the size on
  // screen against the picture's own); an error page is never zoomed.
  if (info_.empty() && image && image->dib && !first.placeholder)
    f.zoomPercent = state_.FitWidth() || state_.FitHeight()
                        ? ZoomPercent(first.displayWidth, first.imageWidth)
                        : state_.zoom;
  status_ = ComposeStatus(f);
  window_->Status(status_);
}

// Returns true when the view has dealt with the command, even if nothing changed, and false to
// leave it to others. The two submode commands are refused outside edit mode.
bool ViewCore::Command(CommandId command) {
  Options& o = TheOptions();
  switch (command) {
    case kCmdZoomIn:
      // The layout is redone only when the zoom really changed, for example not when it is already
      // at its limit.
      if (ZoomBy(state_, o.zoomDelta)) Relayout();
      return true;
    case kCmdZoomOut:
      if (ZoomBy(state_, -int32_t(o.zoomDelta))) Relayout();
      return true;
    case kCmdNormalSize:
      if (SetZoom(state_, 100)) Relayout();
      return true;
    case kCmdFitWidth:
      ToggleFit(state_, kViewFitWidth);
      Relayout();
      return true;
    case kCmdFitHeight:
      ToggleFit(state_, kViewFitHeight);
      Relayout();
      return true;
    case kCmdAlignLeft:
      SetAlignment(0);
      return true;
    case kCmdAlignCenter:
      SetAlignment(1);
      return true;
    case kCmdAlignRight:
      SetAlignment(2);
      return true;
    case kCmdAutoScrollUp:
      StartAutoScroll(kAutoUp);
      return true;
    case kCmdAutoScrollDown:
      StartAutoScroll(kAutoDown);
      return true;
    case kCmdLockMouseDrag:
      ToggleDragLock(dragX0_, dragY0_);
      return true;
    case kCmdEditImage:
      if (state_.mode != kEditMode)
        EnterEditMode();
      else if (program_->MayLeaveEdits())
        LeaveEditMode();
      return true;
    case kCmdStopEdit:
      if (program_->MayLeaveEdits()) LeaveEditMode();
      return true;
    case kCmdSelectMode:
      if (state_.mode != kEditMode) return false;
      state_.editSubmode = kSelectSubmode;
      return true;
    case kCmdDragMode:
      if (state_.mode != kEditMode) return false;
      state_.editSubmode = kDragSubmode;
      return true;
    default:
      return false;
  }
}

// 0 is left, 1 centre and 2 right; other values are clamped to these. The choice is stored in the
// options, and so outlives the picture.
void ViewCore::SetAlignment(int32_t alignment) {
  TheOptions().alignment = static_cast<int16_t>(std::clamp(alignment, 0, 2));
  UpdateScrollRanges(state_);
  // After the ranges are updated, a picture wider than the view jumps to the starting position of
  // the new alignment.
  if (state_.rangeX > 0) state_.scrollX = StartScrollX(state_);
  window_->ScrollBarsChanged();
  Repaint();
}

// Takes the four layout bits from word and leaves the other bits of the mode as they are.
// Switching continuous or horizontal needs another page window, hence a new load; a change of
// fitting alone just resizes the pages already there.
void ViewCore::SetViewModeWord(uint32_t word) {
  const uint32_t bits = kViewContinuous | kViewFitWidth | kViewFitHeight | kViewHorizontal;
  const uint32_t next = (state_.viewModeWord & ~bits) | (word & bits);
  if (next == state_.viewModeWord) return;
  const bool pagesChanged = (next & (kViewContinuous | kViewHorizontal)) !=
                            (state_.viewModeWord & (kViewContinuous | kViewHorizontal));
  state_.viewModeWord = next;
  // In edit mode the single page stays; LeaveEditMode loads the strip when the continuous bit is
  // set.
  if (pagesChanged && state_.currentIndex >= 0 && state_.mode != kEditMode) {
    Load(state_.currentIndex);
    return;
  }
  SetZoom(state_, state_.zoom, nullptr, true);
  Relayout();
}

// Reports the state from which the availability of commands is worked out. A placeholder or a
// preview does not count as a valid picture.
void ViewCore::FillFacts(CommandFacts& facts) const {
  facts.editMode = state_.mode == kEditMode;
  const int slot = state_.currentIndex - state_.firstIndex;
  const PageSlot* page = slot >= 0 && slot < state_.pageCount ? &state_.Page(slot) : nullptr;
  facts.validPicture = page && page->ready && !page->placeholder && !page->preview() &&
                       page->image() && page->image()->dib;
  facts.viewIndex = state_.currentIndex;
  facts.zoom = state_.zoom;
  facts.fitWidth = state_.FitWidth();
  facts.fitHeight = state_.FitHeight();
  facts.alignment = ViewAlignment();
  facts.pagesShown = std::max(1, state_.pageCount);
  facts.autoScroll = state_.autoDirection == kAutoDown ? kAutoScrollDown
                     : state_.autoDirection == kAutoUp ? kAutoScrollUp
                                                       : kAutoScrollNone;
  facts.continuous = state_.Continuous();
  facts.continuousHorizontal = state_.Horizontal();
  facts.rightToLeft = RightToLeft(state_);
  // validPicture implies that page and its image are not null, which this read depends on.
  facts.bpp = facts.validPicture ? static_cast<uint16_t>(page->image()->bpp) : 0;
}

// Moves the view within its ranges and returns 1 if the position changed, otherwise 0. Every
// scrolling method here ends in this one, so FollowScroll sees each movement along a strip.
int ViewCore::ScrollBy(int32_t dx, int32_t dy) {
  const int32_t x = Clamp32(int64_t(state_.scrollX) + dx, 0, state_.rangeX);
  const int32_t y = Clamp32(int64_t(state_.scrollY) + dy, 0, state_.rangeY);
  // Along a strip: down, or across (leftwards with right alignment, where it starts at
  // the right end).
  const int64_t along = !state_.Horizontal() ? dy : RightToLeft(state_) ? -int64_t(dx) : dx;
  if (x == state_.scrollX && y == state_.scrollY) {
    // Also told when the view is stuck at an end: in a strip the list can go on beyond the window,
    // and the window may have to shift.
    FollowScroll(along, false);
    return 0;
  }
  // The pixels move against the position. At 90 in a range of 100, a dx of 15 stops at 100 and the
  // window content moves by -10.
  const int32_t moveX = state_.scrollX - x;
  const int32_t moveY = state_.scrollY - y;
  state_.scrollX = x;
  state_.scrollY = y;
  if (state_.HasSelection()) {
    // The outline would move with the pixels: everything is drawn again instead.
    Repaint();
  } else {
    window_->Scroll(moveX, moveY);
  }
  window_->ScrollBarsChanged();
  FollowScroll(along, true);
  return 1;
}

// Page Up, Page Down, Home and End scroll once by a view size, the last two sideways. An arrow key
// only sets a step; the movement comes from IdleStep for as long as the key is held.
void ViewCore::KeyDown(uint32_t key) {
  const int32_t speed = std::clamp<int32_t>(TheOptions().keyboardScrollSpeed, 1, 50);
  switch (key) {
    case kVkPageUp:
      ScrollBy(0, -state_.clientHeight);
      return;
    case kVkPageDown:
      ScrollBy(0, state_.clientHeight);
      return;
    case kVkHome:
      ScrollBy(-state_.clientWidth, 0);
      return;
    case kVkEnd:
      ScrollBy(state_.clientWidth, 0);
      return;
    case kVkLeft:
      // A repeated key press finds the step already negative and changes nothing, while a press
      // during movement to the right turns it round. The other arrows work alike.
      if (state_.keyStepX >= 0) state_.keyStepX = -speed;
      break;
    case kVkRight:
      if (state_.keyStepX <= 0) state_.keyStepX = speed;
      break;
    case kVkUp:
      if (state_.keyStepY >= 0) state_.keyStepY = -speed;
      break;
    case kVkDown:
      if (state_.keyStepY <= 0) state_.keyStepY = speed;
      break;
    default:
      return;
  }
  // The count restarts only when movement begins, so key repeats do not make the selection move
  // faster than its one step in six.
  if (!state_.keyboardActive) state_.selectionSteps = 0;
  SetActivity(&state_.keyboardActive, true);
}

void ViewCore::KeyUp(uint32_t key) {
  switch (key) {
    case kVkLeft:
      // Only a step in this key's own direction is cleared. With Left held, then Right pressed and
      // Left released, the step is already positive and the movement to the right goes on.
      if (state_.keyStepX < 0) state_.keyStepX = 0;
      break;
    case kVkRight:
      if (state_.keyStepX > 0) state_.keyStepX = 0;
      break;
    case kVkUp:
      if (state_.keyStepY < 0) state_.keyStepY = 0;
      break;
    case kVkDown:
      if (state_.keyStepY > 0) state_.keyStepY = 0;
      break;
    default:
      return;
  }
  if (state_.keyStepX == 0 && state_.keyStepY == 0) SetActivity(&state_.keyboardActive, false);
}

// A positive delta means upwards. During automatic scrolling the wheel changes its speed instead
// of the position; otherwise it starts automatic scrolling, if the option is set and there are two
// or more pages, or scrolls the view.
void ViewCore::Wheel(int32_t delta, bool leftHeld) {
  if (delta == 0) return;
  const Options& o = TheOptions();
  const int32_t optionSpeed = std::clamp<int32_t>(o.autoScrollSpeed, 1, kMaxAutoSpeed);
  if (state_.autoDirection != kAutoOff) {
    const bool against = (delta > 0 && state_.autoDirection == kAutoDown) ||
                         (delta < 0 && state_.autoDirection == kAutoUp);
    if (against) {
      // With the option at 10 and a speed of 14, a turn against the direction first returns to 10
      // and the next one stops the scrolling.
      if (state_.autoSpeed > optionSpeed)
        state_.autoSpeed = optionSpeed;
      else if (state_.autoSpeed == optionSpeed)
        StopAutoScroll();
      else
        state_.autoSpeed += 2;
    } else {
      state_.autoSpeed = std::min(kMaxAutoSpeed, state_.autoSpeed + 2);
    }
    return;
  }
  if ((o.generalFlags & kOptWheelAutoScroll) && state_.pageCount >= 2) {
    StartAutoScroll(delta <= 0 ? kAutoDown : kAutoUp);
    return;
  }
  // One delta of 120 scrolls up by 120 pixels, or by 1800 with the left button held. The sign is
  // reversed because positions grow downwards.
  const int64_t by = leftHeld ? -int64_t(kLineStep) * delta : -int64_t(delta);
  ScrollBy(0, Clamp32(by, INT32_MIN / 2, INT32_MAX / 2));
}

// Describes one scroll bar from the current ranges; with scroll bars turned off in the options the
// default state is returned. A strip shows both bars even when there is nothing to scroll,
// disabled, so they do not come and go as pages arrive.
ScrollBarState ViewCore::ScrollBar(bool vertical) const {
  ScrollBarState bar;
  if (!(TheOptions().generalFlags & kOptScrollBars)) return bar;
  const int32_t range = vertical ? state_.rangeY : state_.rangeX;
  const bool continuous = state_.pageCount >= 2 && state_.mode != kEditMode;
  bar.maximum = range;
  bar.position = vertical ? state_.scrollY : state_.scrollX;
  bar.enabled = range > 0;
  bar.visible = continuous || range > 0;
  bar.tracking = !(vertical && continuous);
  return bar;
}

// Turns a scroll bar action into a movement. The target is limited first and passed on as a
// difference: from position 10, one line back aims at -5, becomes 0 and scrolls by -10.
void ViewCore::ScrollBarRequest(bool vertical, ScrollAction action, int32_t position) {
  const int32_t now = vertical ? state_.scrollY : state_.scrollX;
  const int32_t range = vertical ? state_.rangeY : state_.rangeX;
  int64_t target = now;
  switch (action) {
    case ScrollAction::kLineBack:
      target = now - kLineStep;
      break;
    case ScrollAction::kLineForward:
      target = int64_t(now) + kLineStep;
      break;
    case ScrollAction::kPageBack:
      target = now - kPageStep;
      break;
    case ScrollAction::kPageForward:
      target = int64_t(now) + kPageStep;
      break;
    case ScrollAction::kThumb:
      target = position;
      break;
  }
  const int32_t to = Clamp32(target, 0, range);
  if (vertical)
    ScrollBy(0, to - now);
  else
    ScrollBy(to - now, 0);
}

// Remembers the direction for ResumeAutoScroll and keeps the speed. The early return matters when
// a drag begins under a drag lock: the second pause finds the direction off and must not overwrite
// the remembered one.
void ViewCore::PauseAutoScroll() {
  if (state_.autoDirection == kAutoOff) return;
  state_.pausedAuto = state_.autoDirection;
  state_.autoDirection = kAutoOff;
  SetActivity(&state_.autoActive, false);
}

void ViewCore::ResumeAutoScroll() {
  if (state_.pausedAuto == kAutoOff) return;
  state_.autoDirection = state_.pausedAuto;
  state_.pausedAuto = kAutoOff;
  SetActivity(&state_.autoActive, true);
}

// Asking for the direction already running stops the scrolling, so the same command works as a
// switch. It also stops when there is no strip to scroll, that is with fewer than two pages or in
// edit mode.
void ViewCore::StartAutoScroll(int32_t direction) {
  if (PictureCount() == 0 || state_.mode == kEditMode || state_.pageCount < 2 ||
      direction == state_.autoDirection) {
    StopAutoScroll();
    return;
  }
  if (state_.autoDirection != kAutoOff) {
    // Turning round keeps the speed reached so far; only a fresh start takes it from the options.
    state_.autoDirection = direction;
    return;
  }
  state_.autoDirection = direction;
  state_.autoSpeed = std::clamp<int32_t>(TheOptions().autoScrollSpeed, 1, kMaxAutoSpeed);
  SetActivity(&state_.autoActive, true);
}

void ViewCore::StopAutoScroll() {
  state_.autoDirection = kAutoOff;
  // The paused direction is forgotten too, or the end of a drag would start the scrolling again.
  state_.pausedAuto = kAutoOff;
  SetActivity(&state_.autoActive, false);
}

// Does one step of one activity: arrow keys go before automatic scrolling, and that before the
// slide show, so the lower ones rest while a higher one is active.
void ViewCore::IdleStep() {
  if (state_.keyboardActive) {
    if (state_.HasSelection() && (ShiftHeld() || CtrlHeld())) {
      MoveSelectionByKeys();
      return;
    }
    const int32_t m = ShiftHeld() ? std::clamp<int32_t>(TheOptions().shiftMultiplier, 2, 5) : 1;
    ScrollBy(state_.keyStepX * m, state_.keyStepY * m);
    return;
  }
  if (state_.autoActive) {
    const int32_t d = state_.autoDirection == kAutoDown ? state_.autoSpeed : -state_.autoSpeed;
    const int moved = state_.Horizontal() ? ScrollBy(d, 0) : ScrollBy(0, d);
    if (!moved) {
      const int32_t count = PictureCount();
      // Standing still does not yet mean the end. With pages 4 to 7 of 10, 4 + 4 is less than 10,
      // so the scrolling stays on and goes further once the window has shifted.
      const bool atEnd = state_.autoDirection == kAutoDown
                             ? state_.firstIndex + state_.pageCount >= count
                             : state_.firstIndex <= 0;
      if (atEnd) StopAutoScroll();
    }
    return;
  }
  if (state_.slideShowActive) window_->SlideShowTick();
}

// Moves the selection by the direction of the held arrows, ignoring their speed. Shift moves the
// second corner and so resizes it; Ctrl alone moves both corners. The axes are tested separately,
// so at the picture's edge the selection can still slide along it.
void ViewCore::MoveSelectionByKeys() {
  // Every sixth step moves by one pixel, the first one included.
  const bool move = state_.selectionSteps % kSelectionStepEvery == 0;
  state_.selectionSteps++;
  if (!move) return;
  const int32_t sx = Sign(state_.keyStepX), sy = Sign(state_.keyStepY);
  const Corners& r = state_.imageRect;
  Corners& s = state_.selection;
  auto inside = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  if (ShiftHeld()) {
    if (inside(s.x2 + sx, r.x1, r.x2)) s.x2 += sx;
    if (inside(s.y2 + sy, r.y1, r.y2)) s.y2 += sy;
  } else {
    // Both corners must stay inside, otherwise moving would change the size of the selection.
    if (inside(s.x1 + sx, r.x1, r.x2) && inside(s.x2 + sx, r.x1, r.x2)) {
      s.x1 += sx;
      s.x2 += sx;
    }
    if (inside(s.y1 + sy, r.y1, r.y2) && inside(s.y2 + sy, r.y1, r.y2)) {
      s.y1 += sy;
      s.y2 += sy;
    }
  }
  Repaint();
  UpdateStatus();
}

// Tests a content point against the selection shrunk by margin. The corners may be in either
// order, depending on how it was drawn. From 100 to 200 with margin 4, the values 105 to 195 are
// inside.
bool ViewCore::InsideSelection(int32_t cx, int32_t cy, int32_t margin) const {
  if (!state_.HasSelection()) return false;
  const Corners& s = state_.selection;
  return cx > std::min(s.x1, s.x2) + margin && cx < std::max(s.x1, s.x2) - margin &&
         cy > std::min(s.y1, s.y2) + margin && cy < std::max(s.y1, s.y2) - margin;
}

// In the select submode a click inside the selection zooms to it, and a press elsewhere near the
// picture starts a new one. In other cases it starts a drag of the view. Positions are turned into
// content coordinates by adding the scroll position.
void ViewCore::MouseDown(int32_t x, int32_t y) {
  if (!state_.active) return;
  const int32_t cx = Clamp32(int64_t(x) + state_.scrollX, INT32_MIN, INT32_MAX);
  const int32_t cy = Clamp32(int64_t(y) + state_.scrollY, INT32_MIN, INT32_MAX);
  if (state_.mode == kEditMode && state_.editSubmode == kSelectSubmode) {
    if (InsideSelection(cx, cy, 4)) {
      Corners target;
      if (SelectionInImage(state_, &target)) {
        SetZoom(state_, state_.zoom, &target);
        state_.selection = Corners{};
        window_->ScrollBarsChanged();
        Repaint();
        UpdateStatus();
      }
      return;
    }
    if (!state_.pages[0].ready || !NearImage(state_, cx, cy, 5)) return;
    state_.selecting = 1;
    window_->SetCursor(ViewCursor::kCross);
    window_->Capture(true);
    window_->HideTip();
    // Both corners start at the press; MouseMove then moves the second one.
    state_.selection = {cx, cy, cx, cy};
    Repaint();
    UpdateStatus();
    return;
  }
  window_->FocusFrame();
  window_->SetCursor(ViewCursor::kHand);
  // Automatic scrolling would work against the drag; MouseUp resumes it.
  PauseAutoScroll();
  // The anchor in view coordinates: each move is measured from it and the cursor is put back
  // there.
  dragX0_ = x;
  dragY0_ = y;
  window_->Capture(true);
  state_.dragging = 1;
}

// Handles, in this order, a drag or drag lock, a selection being drawn, and the cursor and tip
// over a picture in the select submode.
void ViewCore::MouseMove(int32_t x, int32_t y, bool leftHeld) {
  if (!state_.active) return;
  if (state_.dragging || state_.dragLock) {
    // The move the cursor warp itself causes comes back at the anchor: nothing to do.
    if (x == dragX0_ && y == dragY0_) return;
    const Options& o = TheOptions();
    int32_t speed = std::clamp<int32_t>(o.dragSpeed, 1, 4);
    if (o.generalFlags & kOptReverseDrag) speed = -speed;
    // As the cursor returns to the anchor after each move, the distance covers that move alone,
    // and a drag is not limited by the screen's edge. At speed 2, a move of 10 scrolls by 20, or
    // by -20 with the reverse option.
    ScrollBy(Clamp32(int64_t(speed) * (int64_t(x) - dragX0_), INT32_MIN / 2, INT32_MAX / 2),
             Clamp32(int64_t(speed) * (int64_t(y) - dragY0_), INT32_MIN / 2, INT32_MAX / 2));
    window_->WarpCursor(dragX0_, dragY0_);
    return;
  }
  if (state_.selecting) {
    // In a view 800 wide, x from 0 to 2 scrolls left and x from 797 on scrolls right. This comes
    // before the corner is computed, so the corner uses the new scroll position.
    if (x < kEdgeZone) ScrollBy(-kEdgeScroll, 0);
    if (x >= state_.clientWidth - kEdgeZone) ScrollBy(kEdgeScroll, 0);
    if (y < kEdgeZone) ScrollBy(0, -kEdgeScroll);
    if (y >= state_.clientHeight - kEdgeZone) ScrollBy(0, kEdgeScroll);
    const Corners& r = state_.imageRect;
    // Limited to the picture, so the selection cannot reach into the margin when the mouse leaves
    // it.
    state_.selection.x2 = Clamp32(int64_t(x) + state_.scrollX, r.x1, r.x2);
    state_.selection.y2 = Clamp32(int64_t(y) + state_.scrollY, r.y1, r.y2);
    Repaint();
    UpdateStatus();
    return;
  }
  if (state_.mode == kEditMode && state_.editSubmode == kSelectSubmode && !leftHeld) {
    const int32_t cx = Clamp32(int64_t(x) + state_.scrollX, INT32_MIN, INT32_MAX);
    const int32_t cy = Clamp32(int64_t(y) + state_.scrollY, INT32_MIN, INT32_MAX);
    window_->SetCursor(InsideSelection(cx, cy, 4) ? ViewCursor::kSizeAll : ViewCursor::kArrow);
    if (TheOptions().generalFlags & kOptTooltipWhileEditing) ShowPixelTip(x, y);
  }
}

// Shows position and colour of the pixel under the mouse, or hides the tip when the point is off
// the picture or the page is missing or a preview, whose pixels are not the final ones.
void ViewCore::ShowPixelTip(int32_t x, int32_t y) {
  const PageSlot& page = state_.pages[0];
  const Image* image = page.image();
  const int32_t cx = x + state_.scrollX, cy = y + state_.scrollY;
  const Corners& r = state_.imageRect;
  if (!page.ready || page.preview() || !image || !image->dib || cx < r.x1 || cx > r.x2 ||
      cy < r.y1 || cy > r.y2) {
    window_->HideTip();
    return;
  }
  ImagePoint p = ContentToImage(state_, cx, cy);
  // GetPixel is given the row mirrored: in a picture 100 high, p.y 0 reads row 99, while the tip
  // shows p.y itself. The mask keeps the three colour bytes.
  const uint32_t rgb = GetPixel(image, p.x, image->height - 1 - p.y) & 0x00FFFFFF;
  window_->ShowTip(PlacePixelTip(x, y, state_.clientHeight), PixelTipText(p.x, p.y, rgb));
}

void ViewCore::MouseUp(int32_t, int32_t) {
  if (state_.dragging) {
    state_.dragging = 0;
    // Under a drag lock the button ends only this drag: the mouse stays captured, and moves go on
    // scrolling without a button.
    if (state_.dragLock) {
      window_->SetCursor(ViewCursor::kSizeAll);
    } else {
      window_->SetCursor(ViewCursor::kArrow);
      window_->Capture(false);
    }
    ResumeAutoScroll();
    return;
  }
  if (state_.selecting) {
    state_.selecting = 0;
    window_->Capture(false);
    window_->SetCursor(ViewCursor::kArrow);
    UpdateStatus();
  }
}

// Switches scrolling by mouse movement without a held button on or off, with the given position as
// the anchor. It does nothing in the select submode, where the mouse draws selections.
void ViewCore::ToggleDragLock(int32_t cursorX, int32_t cursorY) {
  if (state_.mode == kEditMode && state_.editSubmode == kSelectSubmode) return;
  if (!state_.dragLock) {
    state_.dragLock = 1;
    window_->SetCursor(ViewCursor::kSizeAll);
    PauseAutoScroll();
    dragX0_ = cursorX;
    dragY0_ = cursorY;
    window_->Capture(true);
  } else {
    state_.dragLock = 0;
    window_->SetCursor(ViewCursor::kArrow);
    ResumeAutoScroll();
    window_->Capture(false);
  }
}

// Reduces a strip to its current page without decoding it again. A page not yet ready has nothing
// to keep and is loaded instead; Load gives a single page because the caller has already set edit
// mode.
void ViewCore::Collapse() {
  const int slot = state_.currentIndex - state_.firstIndex;
  if (state_.pageCount <= 1 || slot < 0 || slot >= state_.pageCount) return;
  if (!state_.Page(slot).ready) {
    Load(state_.currentIndex);
    return;
  }
  loader_.Stop(false);
  // The part of the current page in view stays in view.
  const bool horizontal = state_.Horizontal();
  // Measured before the swap, while the strip's layout still holds. If the page starts at 1600 and
  // scrollY is 1900, the single page is shown from 300; a page starting below the view's top gives
  // a negative value, limited to 0.
  const int64_t into = (horizontal ? state_.scrollX : state_.scrollY) - PageStart(state_, slot);
  const int32_t across = horizontal ? state_.scrollY : state_.scrollX;
  // Edit methods use slot 0, so the current page moves there before the other slots are cleared.
  if (slot != 0) std::swap(state_.pages[0], state_.Page(slot));
  for (int i = 1; i < kPageSlots; i++) ClearPage(state_.Page(i));
  state_.pageCount = 1;
  state_.pageGap = 0;
  state_.firstIndex = state_.currentIndex;
  pendingShift_ = 0;
  // Relayout clamps the position into the single page's ranges.
  const int32_t at = Clamp32(into, 0, INT32_MAX);
  state_.scrollX = horizontal ? at : across;
  state_.scrollY = horizontal ? across : at;
  Relayout();
}

// Needs an active view and a picture in the list. The mode is set before Collapse, as a load
// started there looks at it to choose one page.
void ViewCore::EnterEditMode() {
  if (!state_.active || state_.mode == kEditMode || PictureCount() == 0) return;
  StopAutoScroll();
  state_.mode = kEditMode;
  state_.editSubmode = kSelectSubmode;
  state_.selection = Corners{};
  state_.pictureChanged = 0;
  ResetEditHistory();
  Collapse();
  UpdateScrollRanges(state_);
  window_->EditModeChanged(true);
  Repaint();
  UpdateStatus();
}

void ViewCore::LeaveEditMode() {
  if (state_.mode != kEditMode) return;
  // The mode changes before the load below, so that Load can build a strip again.
  state_.mode = kViewMode;
  state_.selection = Corners{};
  state_.selecting = 0;
  window_->HideTip();
  window_->EditModeChanged(false);
  // A changed picture comes back from its file; continuous pages get their window again.
  if ((state_.pictureChanged || state_.Continuous()) && state_.currentIndex >= 0) {
    state_.pictureChanged = 0;
    Load(state_.currentIndex);
  }
  Repaint();
  UpdateStatus();
}

// Returns the whole current picture, or null while it is missing, a preview or a placeholder. The
// page keeps ownership: the pointer must not be held across a load or an edit.
const Image* ViewCore::ShownPicture() const {
  int32_t slot = state_.currentIndex - state_.firstIndex;
  if (slot < 0 || slot >= state_.pageCount) return nullptr;
  const PageSlot& page = state_.pages[static_cast<size_t>(slot)];
  if (!page.ready || page.placeholder || page.preview()) return nullptr;
  return page.image();
}

// Returns an image that may be changed, or null outside edit mode or without a whole picture. The
// loaded picture is shared, for example with the backdrop or a thumbnail, so the first call puts a
// private copy into the page and later calls return that copy. After changing it, call
// PictureEdited or PictureReplaced.
Image* ViewCore::EditablePicture() {
  PageSlot& page = state_.pages[0];
  if (state_.mode != kEditMode || state_.pageCount < 1 || !page.ready || page.placeholder ||
      !page.picture || page.picture->preview)
    return nullptr;
  if (editable_ && page.picture == editable_) return editable_->image.get();
  auto copy = std::make_shared<LoadedPicture>();
  // If the copy fails, the page still holds the loaded picture. A picture without pixels gets an
  // empty image instead of a copy.
  if (page.picture->image->dib && !CopyImage(copy->image.get(), page.picture->image.get()))
    return nullptr;
  copy->fileWidth = page.picture->fileWidth;
  copy->fileHeight = page.picture->fileHeight;
  copy->fileBpp = page.picture->fileBpp;
  editable_ = copy;
  page.picture = copy;
  return editable_->image.get();
}

// To be called after a change to the picture that keeps its place: zoom, selection and position
// stay, apart from what the new ranges require. The changed mark makes LeaveEditMode load the file
// again.
void ViewCore::PictureEdited() {
  state_.pictureChanged = 1;
  PageSlot& page = state_.pages[0];
  if (page.ready) LayoutPage(state_, page);
  UpdateScrollRanges(state_);
  window_->ScrollBarsChanged();
  Repaint();
  UpdateStatus();
}

// For a picture that has become another one: the old selection and position mean nothing there, so
// both are reset and the zoom returns to 100. The zoom is set before the layout that uses it, and
// the starting position is taken after the ranges it depends on.
void ViewCore::PictureReplaced() {
  state_.pictureChanged = 1;
  state_.selection = Corners{};
  state_.zoom = 100;
  state_.scrollX = state_.scrollY = 0;
  PageSlot& page = state_.pages[0];
  if (page.ready) LayoutPage(state_, page);
  UpdateScrollRanges(state_);
  state_.scrollX = StartScrollX(state_);
  window_->ScrollBarsChanged();
  Repaint();
  UpdateStatus();
}

// The ticks come from IdleStep, so they wait while arrow keys or automatic scrolling are active.
void ViewCore::SetSlideShowActive(bool on) {
  SetActivity(&state_.slideShowActive, on);
}

void ViewCore::Paint(const ViewRect& rect, const PaintSink& sink) {
  // An inactive view sends nothing to the sink, even though its pages may still be held.
  if (!state_.active) return;
  PaintViewRect(state_, renderer_, rect, sink);
}

}  // namespace glanc
