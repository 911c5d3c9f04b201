// The picture view's behaviour without its window: loading the current picture (and the
// page window around it), the page-ready step, the zoom, fit and alignment commands,
// scrolling by keys, wheel, scroll bars, dragging and auto scroll, the idle step, edit mode
// with its selection, and the status texts. The window layer (view/gui) implements
// ViewWindow, feeds the events in and paints through view_paint.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/command_table.h"
#include "view/page_loader.h"
#include "view/view_paint.h"
#include "view/view_program.h"
#include "view/view_state.h"
#include "view/view_status.h"

namespace glanc {

struct CommandFacts;

enum class ViewCursor { kArrow, kHand, kSizeAll, kCross };

// What the view asks of its window. This base class is the view without a window (tests, a
// view not shown yet): it draws nothing, holds no keys and shows the menu bar; the window
// layer (view/gui) overrides what it does.
class ViewWindow {
 public:
  virtual ~ViewWindow() = default;
  virtual void Repaint() {}  // the whole client area
  // The contents moved by (dx, dy) window pixels; the part uncovered is to be painted.
  // Without a window that can move pixels everything is painted again.
  virtual void Scroll(int32_t /*dx*/, int32_t /*dy*/) { Repaint(); }
  virtual void ScrollBarsChanged() {}
  virtual void SetCursor(ViewCursor /*cursor*/) {}
  virtual void Capture(bool /*on*/) {}
  virtual void WarpCursor(int32_t /*x*/, int32_t /*y*/) {}  // window pixels
  virtual void FocusFrame() {}
  virtual void Status(const StatusTexts& /*texts*/) {}
  virtual void ShowTip(const TipPlace& /*place*/, const std::string& /*text*/) {}
  virtual void HideTip() {}
  virtual bool ShiftHeld() const { return false; }
  virtual bool CtrlHeld() const { return false; }
  virtual bool MenuBarVisible() const { return true; }
  virtual void EditModeChanged(bool /*on*/) {}
  // Runs PageReady on the main thread later; called from the loader thread.
  virtual void PostPageReady() {}
  // The slide show's tick, run by the idle step while it is on.
  virtual void SlideShowTick() {}
};

// One scroll bar as the window shows it.
struct ScrollBarState {
  bool visible = false;
  bool enabled = false;
  int32_t maximum = 0;
  int32_t position = 0;
  bool tracking = true;  // thumb tracking moves the view
};

enum class ScrollAction { kLineBack, kLineForward, kPageBack, kPageForward, kThumb };

class ViewCore {
 public:
  ViewCore();
  ~ViewCore();
  ViewCore(const ViewCore&) = delete;
  ViewCore& operator=(const ViewCore&) = delete;

  ViewState& state() { return state_; }
  const ViewState& state() const { return state_; }
  PageLoader& loader() { return loader_; }
  ViewWindow& window() { return *window_; }
  // The window the view works through; null: none (the base ViewWindow).
  void SetWindow(ViewWindow* window);
  // The program around the view; null: none (the base ViewProgram).
  void SetProgram(ViewProgram* program);

  // Picture mode on and off: the client size, or the loader stopped and the drags ended.
  void Attach(int32_t width, int32_t height);
  void Detach();
  void Resize(int32_t width, int32_t height);

  // Loads picture index of the current level (-1: the current index) with its page window.
  void Load(int32_t index);
  // The navigation's move: by step, else to index. False for a step past either end, which
  // does nothing (the window beeps).
  bool GoTo(int32_t step, int32_t index);
  // Takes finished pages from the loader and lays them out.
  void PageReady();
  // The current level changed: the pages and the loader's kept pictures go.
  void DropPictures();
  // Nothing to show.
  void Empty();
  // An information or error page alone, at once.
  void ShowPanel(std::string_view title, std::string_view text, ErrorIcon icon = ErrorIcon::kError);
  // A page drawn elsewhere (the quick-start page) alone, at its own size, never zoomed.
  void ShowPage(SharedPicture picture);
  // Stops loading; wait ends the thread too.
  void StopLoading(bool wait);

  // A view command (zoom, fit, alignment, auto scroll, drag lock, edit mode); true when it
  // was the view's.
  bool Command(CommandId command);
  // "Continuous pages" and "Continuous pages horz": on, over to the other layout, or off
  // (the view collapses to the current picture). Ignored in edit mode.
  void TogglePages(CommandId command);
  // Continuous pages: scrolls so that the window's top (left) edge lies one pixel into the
  // current picture's page, which makes that page the one in view.
  void GoToCurrent();
  void SetAlignment(int32_t alignment);
  // Applies a view-mode word (fit and continuous bits) from the layout.
  void SetViewModeWord(uint32_t word);
  void FillFacts(CommandFacts& facts) const;

  // 1 when the position moved, 0 at the limit.
  int ScrollBy(int32_t dx, int32_t dy);
  void KeyDown(uint32_t key);
  void KeyUp(uint32_t key);
  void Wheel(int32_t delta, bool leftHeld);
  ScrollBarState ScrollBar(bool vertical) const;
  void ScrollBarRequest(bool vertical, ScrollAction action, int32_t position);

  // The left button and the mouse in window pixels.
  void MouseDown(int32_t x, int32_t y);
  void MouseMove(int32_t x, int32_t y, bool leftHeld);
  void MouseUp(int32_t x, int32_t y);
  void ToggleDragLock(int32_t cursorX, int32_t cursorY);

  // Edit mode's access to the picture: the page's own copy (made at the first call, so the
  // loader's kept picture stays as the file gave it); null outside edit mode or for an
  // error page. After a change in place, or a picture put in its place (pasted: it came
  // from no file, the zoom goes back to 100 %), the page is laid out again.
  Image* EditablePicture();
  // The current page's picture as shown, in any mode; null while it is not ready or for an
  // error page.
  const Image* ShownPicture() const;
  void PictureEdited();
  void PictureReplaced();
  // The slide show's ticks ride on the idle step while it is on.
  void SetSlideShowActive(bool on);

  void StartAutoScroll(int32_t direction);
  void StopAutoScroll();
  void EnterEditMode();
  void LeaveEditMode();

  // One step of keyboard scrolling, auto scroll or the slide show.
  void IdleStep();

  void UpdateStatus();
  void SetInfoText(std::string_view text);
  const StatusTexts& status() const { return status_; }

  // Draws a rectangle of the window.
  void Paint(const ViewRect& rect, const PaintSink& sink);
  // The options that shape the pages changed (scroll bars, the zoom filter): laid out and
  // drawn again.
  void OptionsChanged() { Relayout(); }

 private:
  void Relayout();
  // The loader's list for the page window as it stands: the current picture first, then
  // the others in layout order, and what lies beyond in the direction of travel.
  void RequestWindow();
  bool StripShown() const;
  // The current picture changed: the title, the lists' selection and the recent entry.
  void CurrentShown();
  // The page in slot, when it is shown, stays on screen as the backdrop of the load that
  // starts.
  void KeepBackdrop(int32_t slot);
  // A whole picture came on screen: the explorer's thumbnail, when it wants one.
  void SeenWhole(const PageResult& result);
  // A read-ahead picture that is the window's next neighbour waits in the spare slot.
  void KeepAhead(const PageResult& result);
  // After a scroll along the strip by delta (positive = forward): the page in view becomes
  // the current picture and the window shifts when it needs to and can.
  void FollowScroll(int64_t delta, bool moved);
  void ShiftWhenNeeded(int32_t direction);
  bool ShiftReady(int32_t direction) const;
  void ShiftWindow(int32_t direction);
  // Continuous navigation: scrolls page slot (or as far as the strip goes) to the top.
  void ScrollToPage(int32_t slot);
  void SetActivity(int32_t* flag, bool on);
  void PauseAutoScroll();
  void ResumeAutoScroll();
  void Collapse();
  bool ShiftHeld() const;
  bool CtrlHeld() const;
  void MoveSelectionByKeys();
  void ShowPixelTip(int32_t x, int32_t y);
  bool InsideSelection(int32_t contentX, int32_t contentY, int32_t margin) const;
  void Repaint();

  ViewState state_;
  PageLoader loader_;
  PageRenderer renderer_;
  ViewWindow noWindow_;
  ViewWindow* window_ = &noWindow_;
  ViewProgram noProgram_;
  ViewProgram* program_ = &noProgram_;
  StatusTexts status_;
  std::string info_;
  int32_t direction_ = 1;     // of the last step or scroll, for reading ahead
  int32_t pendingShift_ = 0;  // a shift of the window that waits for its pages
  int32_t aheadIndex_ = -1;   // the picture the loader was last asked to read ahead first
  int32_t dragX0_ = 0;
  int32_t dragY0_ = 0;
  uint32_t requested_ = 0;                   // the loader generation of the last load
  std::shared_ptr<LoadedPicture> editable_;  // page 0's own copy in edit mode
};

}  // namespace glanc
