// The slide show in the main window: the owner of "Slide Show" and "Slide Show Options",
// the controller's SlideShowPane while the main pane is in SlideShow mode, and the window
// side of the show (the core is view/slide_show.h).
//
// Starting saves the window's layout word, hides the bars and panes (full screen with the
// option), switches continuous pages off and shows one picture at a time in the picture
// view; stopping joins the show's loader, puts the list's order back and restores the
// layout, the mode and the current picture. Between pictures a single-shot timer waits for
// the delay; a transition is drawn over the view with QPainter, one frame per refresh of
// the screen the window is on (ui/frame_clock.h), and nothing runs in between.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/panes.h"
#include "settings/command_owners.h"
#include "view/slide_show.h"

class QPainter;
class QWidget;

namespace glanc {

class FrameClock;
class PictureView;
class TransitionOverlay;

// Draws one frame of a transition: from, and to where the frame shows it (or over all of
// it at the frame's weight). Both pictures have the window's size.
void PaintTransitionFrame(QPainter& painter, const QImage& from, const QImage& to,
                          const TransitionFrame& frame);

class SlideShowView final : public QObject,
                            public SlideShowPane,
                            public CommandHandler,
                            public SlideShowHost {
 public:
  // window: the main window's pane (layout word); dialogParent: owner of the options dialog.
  SlideShowView(PictureView& view, WindowPane& window, QWidget* dialogParent);
  ~SlideShowView() override;

  // "Slide Show" starts or stops it; "Slide Show Options" opens the dialog.
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

  bool Start();
  void Stop() override;
  void GoTo(int32_t step, int32_t index) override;
  void TogglePause() override;
  bool Running() const { return show_ != nullptr; }
  const SlideShow* show() const { return show_.get(); }

  // The show's host.
  int64_t NowMs() override;
  void PostReady() override;
  void Present(const SharedPicture& picture, int32_t index, int32_t transition) override;
  void Finished() override;

 private:
  void Schedule();
  void Frame();
  void RunOptionsDialog();

  PictureView& view_;
  WindowPane& window_;
  QPointer<QWidget> dialogParent_;
  std::unique_ptr<SlideShow> show_;
  TransitionOverlay* overlay_ = nullptr;
  QTimer delay_;                  // the delay's end
  FrameClock* frames_ = nullptr;  // the frames of a transition
  int transitionFrames_ = 0;      // drawn of the running transition
};

}  // namespace glanc
