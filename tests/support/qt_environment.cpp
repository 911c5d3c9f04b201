// One QApplication for a whole GUI test program, made before the first test and destroyed
// after the last; the tests run on Qt's offscreen platform unless told otherwise. Linked
// into every tests/.../gui program.
#include <QApplication>

#include <cstdio>

#include <gtest/gtest.h>

#include "ui/toolbar.h"

namespace {

int g_argc = 1;
char g_name[] = "glanc_gui_tests";
char* g_argv[] = {g_name, nullptr};

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says so each time a window is raised or masked.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
      if (m.startsWith("This plugin does not support")) return;
      fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, m)));
    });
    app_ = new QApplication(g_argc, g_argv);
  }
  void TearDown() override {
    glanc::ReleaseToolkitWindows();
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
