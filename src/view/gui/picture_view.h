// The picture view widget: the window of ViewCore. It paints the pages through the view's
// renderer, moves the screen contents when scrolling (only the uncovered strip is drawn
// again), turns Qt's keys, mouse, wheel and scroll bars into the view's input, shows the
// pixel tip, and runs the page-ready step when the page loader reports.
//
// The shell puts one into the main pane (pane 1100) and talks to it through:
//   GoTo / Load / DropPictures / Empty / ShowPanel   what is shown
//   Command(id)                                      zoom, fit, alignment, auto scroll,
//                                                    drag lock, edit mode
//   SetViewModeWord(word), ViewModeWord()            the fit and continuous bits
//   IdleStep()                                       run by the main loop's precise timer
//   SetHost(host)                                    where the status texts and edit
//                                                    mode go, whether the menu bar shows
//   FillFacts(facts)                                 what the menus and the dispatcher ask
// It is the controller's ViewPane (what the navigation, the view modes, the keys and the idle
// step reach) and the owner of the view's commands; the shell connects it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string_view>
#include <utility>

#include "app/panes.h"
#include "view/view_core.h"

class QScrollBar;

namespace glanc {

class ViewCanvas;

// What the view tells the main window around it and asks of it; the shell implements it.
class PictureViewHost {
 public:
  virtual ~PictureViewHost() = default;
  // The counter and information texts changed.
  virtual void ViewStatus(const StatusTexts& texts) = 0;
  // Edit mode went on or off.
  virtual void ViewEditMode(bool on) = 0;
  // Whether the menu bar shows (the counter field is there then).
  virtual bool MenuBarShown() const = 0;
};

class PictureView : public QWidget, public ViewPane, public CommandHandler, private ViewWindow {
 public:
  explicit PictureView(QWidget* parent = nullptr);
  ~PictureView() override;

  ViewCore& core() { return core_; }
  const ViewCore& core() const { return core_; }

  // A step past either end beeps.
  void GoTo(int32_t step, int32_t index) override;
  void Load(int32_t index) { core_.Load(index); }
  void DropPictures() override { core_.DropPictures(); }
  void Empty() override { core_.Empty(); }
  void ShowPanel(std::string_view title, std::string_view text) override {
    core_.ShowPanel(title, text);
  }
  void ShowPanel(std::string_view title, std::string_view text, ErrorIcon icon) {
    core_.ShowPanel(title, text, icon);
  }
  void ShowPage(SharedPicture picture) { core_.ShowPage(std::move(picture)); }
  void Focus() override { setFocus(); }
  // Continuous pages: the page of the current picture comes into view.
  void SettlePage() override { core_.GoToCurrent(); }
  bool InEditMode() const override { return core_.state().mode == kEditMode; }
  int32_t ListGeneration() const override { return core_.state().listGeneration; }
  void RefreshStatus() override { core_.UpdateStatus(); }
  bool Command(CommandId command);
  // The view's own commands, and the continuous pages' (CommandOwner::kPages).
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t) override {
    if (owner == CommandOwner::kPages) {
      core_.TogglePages(command);
      return true;
    }
    return Command(command);
  }
  void SetAlignment(int32_t alignment) override { core_.SetAlignment(alignment); }
  void SetViewModeWord(uint32_t word) { core_.SetViewModeWord(word); }
  uint32_t ViewModeWord() const { return core_.state().viewModeWord; }
  void IdleStep() override { core_.IdleStep(); }
  void StopLoading(bool wait) override { core_.StopLoading(wait); }
  void ConnectProgram(ViewProgram* program) override { core_.SetProgram(program); }
  void FillFacts(CommandFacts& facts) const { core_.FillFacts(facts); }
  void KeyDown(uint32_t key) override { core_.KeyDown(key); }
  void KeyUp(uint32_t key) override { core_.KeyUp(key); }

  // The window around the view (null: none); it is told the current status texts at once.
  void SetHost(PictureViewHost* host);
  // The frame window that takes the focus on a click.
  void SetFrameWindow(QWidget* frame) { frame_ = frame; }

  // The drawing surface (tests send it events and grab it).
  QWidget* canvas() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class ViewCanvas;
  // The view's window: the canvas, its bars and the cursor.
  void Repaint() override;
  void Scroll(int32_t dx, int32_t dy) override;
  void ScrollBarsChanged() override { UpdateScrollBars(); }
  void SetCursor(ViewCursor cursor) override { SetCursorShape(cursor); }
  void Capture(bool on) override;
  void WarpCursor(int32_t x, int32_t y) override;
  void FocusFrame() override;
  void Status(const StatusTexts& texts) override;
  void ShowTip(const TipPlace& place, const std::string& text) override;
  void HideTip() override;
  bool ShiftHeld() const override;
  bool CtrlHeld() const override;
  bool MenuBarVisible() const override { return !host_ || host_->MenuBarShown(); }
  void EditModeChanged(bool on) override;
  void PostPageReady() override;

  void UpdateScrollBars();
  void SetCursorShape(ViewCursor cursor);

  ViewCore core_;
  ViewCanvas* canvas_ = nullptr;
  QScrollBar* horizontalBar_ = nullptr;
  QScrollBar* verticalBar_ = nullptr;
  QPointer<QWidget> frame_;
  PictureViewHost* host_ = nullptr;
  bool updatingBars_ = false;
  bool barsStale_ = false;
};

}  // namespace glanc
