#include "app/gui/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "app/gui/shell.h"
#include "app/key_handler.h"
#include "app/startup.h"
#include "browse/picture_list.h"
#include "platform/single_instance.h"
#include "settings/options.h"
#include "ui/key_translation.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

constexpr int kFolderWatchPollMs = 2000;
constexpr int kDeferRetryMs = 100;

// The first local file of a drag, "" when it carries none.
QString FirstLocalPath(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

}  // namespace

MainWindow::MainWindow(MainFrame& frame, Options& options, HandoverServer* server)
    : frame_(frame), options_(options), server_(server) {
  setObjectName("GlancFrame");
  setWindowTitle("Glancerly");
  resize(800, 600);
  setMinimumSize(500, 150);
  setAcceptDrops(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  setAutoFillBackground(true);

  // The idle step runs on a precise timer only while an activity needs it, so the program
  // sleeps otherwise.
  idleTimer_.setTimerType(Qt::PreciseTimer);
  connect(&idleTimer_, &QTimer::timeout, this, [this] {
    if (frame_.idleActive && frame_.panes.view) frame_.panes.view->IdleStep();
  });

  watchTimer_.setInterval(kFolderWatchPollMs);
  connect(&watchTimer_, &QTimer::timeout, this, [this] {
    if (frame_.navigator) frame_.navigator->PollFolderWatch();
  });
  watchTimer_.start();

  deferTimer_.setSingleShot(true);
  deferTimer_.setInterval(kDeferRetryMs);
  connect(&deferTimer_, &QTimer::timeout, this, [this] { RetryDeferredHandover(); });

  if (server_ && server_->listenFd >= 0) {
    handoverNotifier_ = new QSocketNotifier(server_->listenFd, QSocketNotifier::Read, this);
    connect(handoverNotifier_, &QSocketNotifier::activated, this, [this] { ReadHandovers(); });
  }
}

MainWindow::~MainWindow() = default;

void MainWindow::IdleActivityChanged(bool on) {
  if (!on) {
    idleTimer_.stop();
    return;
  }
  idleTimer_.start(std::max<int32_t>(1, options_.timerInterval));
}

void MainWindow::ReadHandovers() {
  for (const std::string& message : ReadPendingHandovers(*server_)) TakeHandover(message);
}

// A path is not opened while a command runs (it would change the list under it); it waits
// until the command ended instead of being lost.
void MainWindow::TakeHandover(const std::string& message) {
  if (frame_.dispatching) {
    if (!deferred_ || !message.empty()) deferredMessage_ = message;
    deferred_ = true;
    deferTimer_.start();
    return;
  }
  if (message.empty())
    TraceLine("raise");
  else
    OpenPath(frame_, message);
  BringToFront();
}

void MainWindow::RetryDeferredHandover() {
  if (!deferred_) return;
  if (frame_.dispatching) {
    deferTimer_.start();
    return;
  }
  deferred_ = false;
  TakeHandover(std::exchange(deferredMessage_, {}));
}

void MainWindow::BringToFront() {
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void MainWindow::RestorePlacement() {
  // Full screen at start (display flag 0x1) is applied with the layout word.
  WindowRect saved{options_.windowLeft, options_.windowTop, options_.windowRight,
                   options_.windowBottom};
  if (saved.empty() || saved.right < saved.left || saved.bottom < saved.top) return;
  WindowRect screen{0, 0, 0, 0};
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    QRect v = primary->virtualGeometry();
    if (v.width() <= 0 || v.height() <= 0) v = primary->geometry();
    screen = {v.left(), v.top(), v.left() + v.width(), v.top() + v.height()};
  }
  if (screen.empty()) return;
  WindowRect r = ClampToScreen(saved, screen);
  if (r.right - r.left < minimumWidth() || r.bottom - r.top < minimumHeight()) {
    r.right = std::max(r.right, r.left + minimumWidth());
    r.bottom = std::max(r.bottom, r.top + minimumHeight());
  }
  setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (options_.windowShowState == 1) setWindowState(windowState() | Qt::WindowMaximized);
}

CloseState MainWindow::GatherCloseState() const {
  CloseState state;
  QRect normal = normalGeometry();
  if (!normal.isValid()) normal = geometry();
  state.normalRect = {normal.left(), normal.top(), normal.left() + normal.width(),
                      normal.top() + normal.height()};
  state.showState = isMaximized() ? 1 : isMinimized() ? 2 : 0;
  // The folder browsed (written by the main thread only) and the alignment the view uses.
  state.currentFolder = ThePictureList().folderPath;
  state.alignment = options_.alignment;
  return state;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!RunShutdown(frame_, GatherCloseState())) {
    event->ignore();
    return;
  }
  delete handoverNotifier_;
  handoverNotifier_ = nullptr;
  idleTimer_.stop();
  watchTimer_.stop();
  event->accept();
}

void MainWindow::FinishShutdown() {
  if (frame_.shutdownDone) return;
  if (RunShutdown(frame_, GatherCloseState())) return;
  // A running slide show refuses a close, but the loop has ended: once it is stopped (which
  // restores the mode it left) the procedure runs through.
  if (frame_.viewMode == ViewMode::SlideShow) {
    frame_.viewMode = frame_.slideShowSavedMode == ViewMode::SlideShow ? ViewMode::Picture
                                                                       : frame_.slideShowSavedMode;
  }
  RunShutdown(frame_, GatherCloseState());
}

Shell& MainWindow::BuildShell() {
  if (!shell_) {
    shell_ = new Shell(*this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
              if (shell_) shell_->ApplicationActive(state == Qt::ApplicationActive);
            });
    WatchScreens();
  }
  return *shell_;
}

// A change of the screens (one added or removed, a new resolution) fits the window again.
void MainWindow::WatchScreens() {
  auto refit = [this] {
    if (shell_) shell_->Refit();
  };
  auto watch = [this, refit](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, refit);
    connect(screen, &QScreen::virtualGeometryChanged, this, refit);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, [watch, refit](QScreen* screen) {
    watch(screen);
    refit();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, refit);
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, refit);
}

bool MainWindow::event(QEvent* e) {
  if (e->type() == UiMessage::Type()) {
    if (shell_) shell_->Message(*static_cast<UiMessage*>(e));
    return true;
  }
  return QWidget::event(e);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(KeySource::kMainWindow, TranslateKeyEvent(*event, true)) == KeyResult::kDefault)
    QWidget::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  if (HandleKey(KeySource::kMainWindow, TranslateKeyEvent(*event, false)) == KeyResult::kDefault)
    QWidget::keyReleaseEvent(event);
}

// A wheel turn over the bars or the frame: with the left button held the mouse shortcut runs;
// otherwise it goes to the list or the view of the main pane.
void MainWindow::wheelEvent(QWheelEvent* event) {
  if (shell_) {
    shell_->Wheel(event);
    return;
  }
  if (event->buttons() & Qt::LeftButton)
    RunMouseAction(MouseEvent::kWheel, true, event->angleDelta().y(), false);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!FirstLocalPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QString path = FirstLocalPath(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  OpenPath(frame_, path.toStdString());
}

}  // namespace glanc
