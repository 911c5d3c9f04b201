// The main window: its size rules, dropped files, hand-overs from later starts, the idle
// step and the folder-watch poll, and the shut-down when it closes.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <string>

#include "app/main_frame.h"

namespace glanc {

struct HandoverServer;
struct Options;

class MainWindow : public QWidget {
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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ReadHandovers();
  void TakeHandover(const std::string& message);
  void RetryDeferredHandover();
  void IdleActivityChanged(bool on);
  CloseState GatherCloseState() const;

  MainFrame& frame_;
  Options& options_;
  HandoverServer* server_;
  QSocketNotifier* handoverNotifier_ = nullptr;
  QTimer idleTimer_;
  QTimer watchTimer_;
  QTimer deferTimer_;
  // A hand-over that arrived while a command ran; taken once it ended.
  bool deferred_ = false;
  std::string deferredMessage_;
};

}  // namespace glanc
