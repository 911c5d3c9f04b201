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
//   SetStatusCallback(fn)                            the counter and information texts
//   FillFacts(facts)                                 what the menus and the dispatcher ask
// It is the controller's ViewPane (what the navigation, the view modes, the keys and the idle
// step reach) and the owner of the view's commands; the shell connects it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string_view>
#include <utility>

#include "app/panes.h"
#include "view/view_core.h"

class QScrollBar;

namespace glanc {

class ViewCanvas;

class PictureView : public QWidget, public ViewPane, public CommandHandler {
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
  void FillFacts(CommandFacts& facts) const { core_.FillFacts(facts); }
  void KeyDown(uint32_t key) override { core_.KeyDown(key); }
  void KeyUp(uint32_t key) override { core_.KeyUp(key); }

  // Where the counter and information texts go; called at once with the current ones.
  void SetStatusCallback(std::function<void(const StatusTexts& texts)> callback);
  // Whether the menu bar shows (the counter field is there then); true without it.
  void SetMenuBarQuery(std::function<bool()> query);
  // The frame window that takes the focus on a click.
  void SetFrameWindow(QWidget* frame) { frame_ = frame; }

  // The drawing surface (tests send it events and grab it).
  QWidget* canvas() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class ViewCanvas;
  void FillWindow();
  void UpdateScrollBars();
  void SetCursorShape(ViewCursor cursor);

  ViewCore core_;
  ViewCanvas* canvas_ = nullptr;
  QScrollBar* horizontalBar_ = nullptr;
  QScrollBar* verticalBar_ = nullptr;
  QPointer<QWidget> frame_;
  std::function<void(const StatusTexts& texts)> statusCallback_;
  std::function<bool()> menuBarQuery_;
  bool updatingBars_ = false;
  bool barsStale_ = false;
};

}  // namespace glanc
