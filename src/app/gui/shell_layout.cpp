// The layout word applied to the window: panes hidden and shown, full screen on and off, the
// window fitted to the screens after they changed, and the menu access keys.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "app/folder_loader.h"
#include "app/gui/main_window.h"
#include "app/gui/shell.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "settings/options.h"
#include "ui/dock_manager.h"
#include "ui/toolbar.h"
#include "view/gui/picture_view.h"

namespace glanc {
namespace {

WindowRect ToRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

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

WindowRect VirtualScreen(const QWidget& window) {
  QScreen* screen = ScreenOf(window);
  if (!screen) return {};
  QScreen* primary = QGuiApplication::primaryScreen();
  return VirtualScreenOrPrimary(ToRect(screen->virtualGeometry()),
                                ToRect(primary ? primary->geometry() : screen->geometry()));
}

constexpr Qt::WindowFlags kFullScreenFlags =
    Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

}  // namespace

void Shell::ApplyLayout(uint32_t word) {
  MainFrame& frame = TheMainFrame();
  Options& options = TheOptions();
  view_->setUpdatesEnabled(false);
  LayoutPlan plan = PlanLayout(word, WindowFramed(), Panes());
  frame.fullScreen = plan.fullScreen ? 1 : 0;
  uint32_t& flags = options.displayFlags;
  flags = plan.fullScreen ? (flags | kDisplayFullScreen) : (flags & ~kDisplayFullScreen);

  bool move = false;
  WindowRect target;
  if (plan.enterFullScreen) {
    QRect normal = window_.isMaximized() || window_.isMinimized() ? window_.normalGeometry()
                                                                  : window_.geometry();
    if (normal.isValid()) frame.windowedRect = ToRect(normal);
    target = MonitorRect(window_);
    MoveStatusItem(true);
    window_.setWindowState(Qt::WindowNoState);
    window_.setWindowFlags(kFullScreenFlags);
    move = true;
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
    window_.setWindowFlags(Qt::Window);
    move = true;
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
  if (move && !target.empty()) {
    window_.setGeometry(ToQRect(target));
    window_.show();
    if (plan.fullScreen) window_.raise();
  }
  dock_->Relayout();
  view_->SetViewModeWord(word);
  view_->setUpdatesEnabled(true);
  Sync();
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
  window_.show();
  window_.raise();
}

void Shell::Refit() {
  if (TheMainFrame().fullScreen) {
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

void Shell::ApplicationActive(bool active) {
  // Only a change counts: a program that never was active is not sent away.
  bool was = wasActive_;
  wasActive_ = active;
  if (!TheMainFrame().fullScreen || was == active) return;
  if (active) {
    window_.showNormal();
    PlaceFullScreen();
  } else {
    window_.showMinimized();
  }
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!(key->modifiers() & Qt::AltModifier) || (key->modifiers() & Qt::ControlModifier))
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  // The event reaches the focus widget first and then each parent it is offered to: only
  // the first passage counts.
  QWidget* focus = QApplication::focusWidget();
  if (focus ? widget != focus : widget != &window_) return false;
  int code = ToolkitKey(key->key());
  for (Toolbar* bar : {bars_[0], bars_[2]}) {
    if (!bar->isVisible() || !bar->HandleAccessKey(code, true)) continue;
    event->accept();
    return true;
  }
  return false;
}

}  // namespace glanc
