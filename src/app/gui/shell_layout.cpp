// The layout word applied to the window: panes hidden and shown, full screen on and off, the
// window fitted to the screens after they changed, and the menu access keys.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "app/folder_loader.h"
#include "app/gui/main_window.h"
#include "app/gui/shell.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "settings/options.h"
#include "ui/dock_manager.h"
#include "ui/toolbar.h"
#include "ui/window_manager.h"
#include "view/gui/picture_view.h"

namespace glanc {
namespace {

// QRect::right() is left + width - 1, so the edges are built from width and height to make right
// and bottom exclusive: a rectangle at 0 that is 800 wide gives right 800, not 799.
WindowRect ToRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The inverse of ToRect: with exclusive edges the plain differences are the width and height.
QRect ToQRect(const WindowRect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QScreen* ScreenOf(const QWidget& window) {
  QScreen* screen = window.screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

// The monitor the window is on; the primary screen when it cannot be told.
WindowRect MonitorRect(const QWidget& window) {
  QScreen* screen = ScreenOf(window);
  return screen ? ToRect(screen->geometry()) : WindowRect{};
}

// Empty when there is no screen at all; callers test for that and then leave the rectangle
// unclamped.
WindowRect VirtualScreen(const QWidget& window) {
  QScreen* screen = ScreenOf(window);
  if (!screen) return {};
  QScreen* primary = QGuiApplication::primaryScreen();
  return VirtualScreenOrPrimary(ToRect(screen->virtualGeometry()),
                                ToRect(primary ? primary->geometry() : screen->geometry()));
}

// How long a loss of the activation must last before full screen gives way to it.
constexpr int kDeactivationSettleMs = 200;

}  // namespace

void Shell::ApplyLayout(uint32_t word) {
  MainFrame& frame = TheMainFrame();
  Options& options = TheOptions();
  view_->setUpdatesEnabled(false);
  LayoutPlan plan = PlanLayout(word, WindowFramed(), Panes());
  frame.fullScreen = plan.fullScreen ? 1 : 0;
  uint32_t& flags = options.displayFlags;
  flags = plan.fullScreen ? (flags | kDisplayFullScreen) : (flags & ~kDisplayFullScreen);

  WindowRect target;
  if (plan.enterFullScreen) {
    QRect normal = window_.isMaximized() || window_.isMinimized() ? window_.normalGeometry()
                                                                  : window_.geometry();
    if (normal.isValid()) frame.windowedRect = ToRect(normal);
    MoveStatusItem(true);
    windowFullScreen_ = true;
  } else if (plan.leaveFullScreen) {
    target = frame.windowedRect;
    if (target.empty()) {
      // Started in full screen without a window to return to: the program's own size.
      WindowRect monitor = MonitorRect(window_);
      target = {monitor.left, monitor.top, monitor.left + 800, monitor.top + 600};
    }
    WindowRect screen = VirtualScreen(window_);
    if (!screen.empty()) target = ClampToScreen(target, screen);
    MoveStatusItem(false);
    windowFullScreen_ = false;
    minimizedWhileInactive_ = false;
  }

  for (int32_t pane : plan.hide) dock_->ShowPane(pane, false, false);
  for (int32_t pane : plan.show) dock_->ShowPane(pane, true, false);
  if (plan.pictureListAppears && !FolderLoaderRunning()) {
    PictureListPaneModel& pane = TheNavigationModels().pane;
    const PictureList& list = ThePictureList();
    pane.visible = true;
    pane.rows = list.currentLevel->PictureCount();
    pane.current = list.currentIndex;
    pane.selected = list.currentIndex;
    pane.scrollToSelected = true;
  }
  if (plan.enterFullScreen) {
    ShowFullScreen();
  } else if (plan.leaveFullScreen) {
    // Out of the full-screen state first: a window manager would keep the window over the
    // monitor whatever geometry it is given.
    window_.showNormal();
    if (!target.empty()) window_.setGeometry(ToQRect(target));
  }
  dock_->Relayout();
  view_->SetViewModeWord(word);
  view_->setUpdatesEnabled(true);
  Sync();
}

// Full screen never changes the window's flags: that would make a new native window, which
// loses the activation, and the activation change would re-enter here. With a window manager
// the request goes to it (_NET_WM_STATE_FULLSCREEN), which also keeps the window above the
// others; a bare X server has no frames and no stacking rules, and the window is placed over
// its monitor by hand.
void Shell::ShowFullScreen() {
  if (WindowManagerRuns()) {
    if (!window_.isFullScreen() || window_.isMinimized()) window_.showFullScreen();
    window_.raise();
    return;
  }
  window_.setWindowState(Qt::WindowFullScreen);
  PlaceFullScreen();
}

void Shell::PlaceFullScreen() {
  WindowRect monitor = MonitorRect(window_);
  if (monitor.empty()) return;
  QRect client = window_.geometry();
  QRect outer = window_.frameGeometry();
  WindowRect cover =
      CoverMonitor(monitor, outer.width() - client.width(), outer.height() - client.height());
  QRect r(cover.left + (client.left() - outer.left()), cover.top + (client.top() - outer.top()),
          monitor.right - monitor.left, monitor.bottom - monitor.top);
  if (window_.geometry() != r) window_.setGeometry(r);
  if (!window_.isVisible()) window_.show();
  window_.raise();
}

void Shell::Refit() {
  if (windowFullScreen_) {
    if (window_.isMinimized()) return;
    ShowFullScreen();
    PlaceFullScreen();
    return;
  }
  if (window_.isMaximized() || window_.isMinimized()) return;
  WindowRect screen = VirtualScreen(window_);
  if (screen.empty()) return;
  WindowRect now = ToRect(window_.geometry());
  WindowRect fitted = ClampToScreen(now, screen);
  if (fitted != now && !fitted.empty()) window_.setGeometry(ToQRect(fitted));
}

// In full screen the program gives way to another one: losing the activation minimizes the
// window, and the activation coming back shows it over the monitor again, once each. A loss
// counts only when it lasts past the events queued now, so a moment without a focus window
// (a window manager re-stacking the full-screen window) never sends it away.
void Shell::ApplicationActive(bool active) {
  bool was = wasActive_;
  wasActive_ = active;
  if (!windowFullScreen_ || was == active) return;
  if (active) {
    if (!minimizedWhileInactive_) return;
    minimizedWhileInactive_ = false;
    ShowFullScreen();
    window_.activateWindow();
    return;
  }
  QTimer::singleShot(kDeactivationSettleMs, this, [this] {
    if (!windowFullScreen_ || minimizedWhileInactive_ || window_.isMinimized()) return;
    if (wasActive_) return;
    minimizedWhileInactive_ = true;
    window_.showMinimized();
  });
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
  // Only looks for Alt+key presses; false lets the event go on to its widget as usual.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl+Alt is left out because AltGr arrives as that pair on Windows, and it must still type its
  // character.
  if (!(key->modifiers() & Qt::AltModifier) || (key->modifiers() & Qt::ControlModifier))
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  // The event reaches the focus widget first and then each parent it is offered to: only
  // the first passage counts.
  QWidget* focus = QApplication::focusWidget();
  // Without a focus widget the window itself is the first receiver, so its passage is the one that
  // counts.
  if (focus ? widget != focus : widget != &window_) return false;
  int code = ToolkitKey(key->key());
  // The menu bar is asked before the secondary toolbar, and the first visible bar that takes the
  // key ends the search. Hidden bars are skipped, as the menu bar is in full screen.
  for (Toolbar* bar : {bars_[0], bars_[2]}) {
    if (!bar->isVisible() || !bar->HandleAccessKey(code, true)) continue;
    event->accept();
    return true;
  }
  return false;
}

}  // namespace glanc
