// glancerly: the picture viewer. The entry runs the start-up in its fixed order: the
// executable's path, the command line, the instance lock, the uninstall mode, the settings,
// the single-instance rule, the window and the loop; then the shut-down.
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/gui/gui_port.h"
#include "app/gui/main_window.h"
#include "app/gui/shell.h"
#include "app/gui/uninstall_report.h"
#include "app/help.h"
#include "app/main_frame.h"
#include "app/plugin_start.h"
#include "app/program.h"
#include "app/startup.h"
#include "base/port.h"
#include "browse/random_order.h"
#include "image/gui/option_pages.h"
#include "image/image.h"
#include "platform/install_paths.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "process/reduce_colours.h"
#include "settings/favorites.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "ui/toolbar.h"

namespace {

// SIGTERM, SIGINT and SIGHUP close the window the ordinary way, so the settings are saved.
int g_signalPipe[2] = {-1, -1};

void OnExitSignal(int) {
  char c = 1;
  ssize_t ignored = ::write(g_signalPipe[1], &c, 1);
  (void)ignored;
}

void WatchExitSignals(QWidget& window) {
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char buf[16];
    while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
    }
    window.close();
  });
  struct sigaction sa {};
  sa.sa_handler = OnExitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void StartServer(const glanc::InstancePlace& place, glanc::HandoverServer& server) {
  std::string error;
  if (!glanc::StartHandoverServer(place, server, error))
    std::fprintf(stderr, "glancerly: no hand-over from later starts: %s\n", error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glanc;
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName("Glancerly");
  GuiPort guiPort;
  PortInUse portInUse(&guiPort);  // what runs after main reports the plain way
  Port& port = ThePort();
  Program program;  // the settings, the main frame, the picture list, the navigation's models
  MainFrame& frame = program.frame;
  frame.startPath.clear();

  if (!ExecutablePath()) {
    ShowMessage(port, kExeNameMessage, "Error", MessageButtons::Ok, MessageIcon::Error);
    return 1;
  }

  CommandLine line = ParseCommandLine(argc, argv);
  std::string currentFolder = CurrentFolder();

  // The lock's owner listens at once, so a start racing this one queues its hand-over. One
  // instance runs per display.
  InstanceLock lock;
  HandoverServer server;
  std::optional<std::string> runtime = RuntimeFolder();
  InstancePlace place{runtime.value_or(""),
                      DisplayKey(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))};
  LockState lockState = runtime ? TakeInstanceLock(place, lock) : LockState::Unavailable;
  if (lockState == LockState::Unavailable) {
    std::fprintf(stderr, "glancerly: no private runtime folder; running as a separate instance\n");
  }

  if (line.uninstall) {
    UninstallReportDialog report;
    RunUninstallMode(port, lockState, &report);
    return 0;
  }
  if (lockState == LockState::Owned) StartServer(place, server);

  CreateOptions();
  Options& options = TheOptions();
  LoadSettings(frame.recentFolders, frame.recentArchives);
  // Also without a readable glanc.ini: the favourites file would else be written over at exit.
  LoadFavorites(options);
  options.helpAvailable = HelpAvailable() ? 1 : 0;

  bool shiftHeld = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
  StartDecision decision =
      DecideStart(lockState, (options.generalFlags & kOptSingleInstance) != 0, shiftHeld);
  if (decision == StartDecision::HandOver) {
    if (SendHandover(place, HandoverMessage(line.startPath, currentFolder))) return 0;
    // The running instance did not answer (it is ending, or hangs): rather than lose the
    // request, this start goes on, as the first instance when the lock is free by now.
    std::fprintf(stderr, "glancerly: the running instance did not answer; starting anew\n");
    if (TakeInstanceLock(place, lock) == LockState::Owned) {
      lockState = LockState::Owned;
      StartServer(place, server);
    }
  }

  frame.startPath = AbsolutePath(line.startPath, currentFolder);
  // The codec tables, then (once they exist) the plug-ins, which may add rows before the
  // encoders are sorted; then the save dialog's option pages join their rows.
  StartCodecsAndPlugins((options.generalFlags & kOptNoBuiltInCodecs) == 0, PluginFolders());
  JoinPluginExtensions(options.pictureFilter);
  SetColourReducer(WuReduceColours);  // writers reduce depth through the Wu quantizer
  InstallOptionPages();
  MainWindow window(frame, options, lockState == LockState::Owned ? &server : nullptr);
  WatchExitSignals(window);
  Shell& shell = window.BuildShell();

  StartPlan plan = PlanStart(frame.startPath, options.startMode, options.generalFlags,
                             frame.recentFolders, PicturesFolder().value_or(""));
  frame.viewMode = plan.viewMode;
  frame.recurseNextScan = plan.recurseNextScan ? 1 : 0;
  shell.Start(plan);
  SeedRandom(StartupRandomSeed());
  QTimer::singleShot(0, [] { TraceLine("ready"); });

  int rc = app.exec();

  // Workers are stopped and joined inside the shut-down, before anything they use goes.
  window.FinishShutdown();
  ReleaseToolkitWindows();
  // The tables and the registry go before the plug-ins whose slots they hold.
  StopCodecsAndPlugins();
  server.Stop();  // before the lock goes, so a later owner's socket is never removed
  lock.Release();
  return rc;
}
