// One QApplication for the whole test program, on Qt's offscreen platform unless told
// otherwise.
#include <QApplication>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// QApplication keeps referring to argc and argv for as long as it lives, so they cannot be locals
// of SetUp.
int g_argc = 1;
char g_name[] = "tests_process_edit_gui";
char* g_argv[] = {g_name, nullptr};

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // Qt picks its platform while QApplication is constructed, so the variable has to be set
    // first.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
      if (m.startsWith("This plugin does not support")) return;
      fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, m)));
    });
    app_ = new QApplication(g_argc, g_argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

// Registered during static initialisation, before RUN_ALL_TESTS; googletest owns and deletes the
// environment.
[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
