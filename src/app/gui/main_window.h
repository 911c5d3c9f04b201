// The main window: its size rules, dropped files, hand-overs from later starts, the idle
// step and the folder-watch poll, the shut-down when it closes, and the routing of its
// messages: keys to the key path, commands, combo Enter and menu requests to the shell, the
// wheel with the left button held to the mouse shortcuts, screen changes to a re-fit.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "app/main_frame.h"

namespace glanc {

struct HandoverServer;
struct Options;
class Shell;

class MainWindow : public QWidget, public IdleTimer {
 public:
  // server is the hand-over socket of the first instance; null for an independent one.
  MainWindow(MainFrame& frame, Options& options, HandoverServer* server);
  ~MainWindow() override;

  // Sets the saved normal rectangle (moved onto the screen) and the maximized state.
  void RestorePlacement();
  // Brings the window to the front, out of the minimized state.
  void BringToFront();
  // Runs the shut-down when the loop ended without the window being closed.
  void FinishShutdown();

  // Builds the docking manager, the bars and the panes inside the window and wires them to
  // the program; once, after the codec tables exist.
  Shell& BuildShell();
  Shell* shell() const { return shell_; }

  // The frame's idle timer: the view's idle step every "Timer interval" while it is on.
  void IdleActivityChanged(bool on) override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ReadHandovers();
  void TakeHandover(const std::string& message);
  void RetryDeferredHandover();
  CloseState GatherCloseState() const;
  void WatchScreens();

  MainFrame& frame_;
  Options& options_;
  HandoverServer* server_;
  Shell* shell_ = nullptr;  // a child of the window
  QSocketNotifier* handoverNotifier_ = nullptr;
  QTimer idleTimer_;
  QTimer watchTimer_;
  QTimer deferTimer_;
  // A hand-over that arrived while a command ran; taken once it ended.
  bool deferred_ = false;
  std::string deferredMessage_;
};

}  // namespace glanc
