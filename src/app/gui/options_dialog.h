// Dialog 147 "Options" with its six pages bound to OptionsPages, the about box, and
// OptionsGui, the owner of "Options" and "About".
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

#include "app/options_pages.h"
#include "settings/command_owners.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabWidget;
class QTableWidget;

namespace glanc {

class Port;

class OptionsDialog : public QDialog {
 public:
  OptionsDialog(QWidget* parent, Options& options, FileAssociations* desktop, Port& port);

  // What the pages hold now (the controls read into the values).
  const OptionsPages& pages();

  QTabWidget* tabs() const { return tabs_; }
  // The controls by their dialog numbers (tests set them as a user would).
  struct General {
    QComboBox* startup;         // 1017
    QCheckBox* reverseDrag;     // 1036
    QCheckBox* zoomToFit;       // 1038
    QCheckBox* archiveFolders;  // 1127
    QCheckBox* noArchives;      // 1028
    QCheckBox* tooltip;         // 1027
    QCheckBox* singleInstance;  // 1026
    QCheckBox* showTips;        // the tip dialog at start-up
    QComboBox* dragSpeed;       // 1009
    QSlider* zoomDelta;         // 1024
  } general{};
  QTableWidget* shortcutList = nullptr;
  std::array<QComboBox*, kMouseActionCount> mouseLists{};
  struct FileExt {
    QTableWidget* list;          // 1006
    QLineEdit* pictureFilter;    // 1024
    QLineEdit* archiveFilter;    // 1025
    QLineEdit* openFilter;       // 1027
    QCheckBox* desktopLauncher;  // 150
    QCheckBox* sendToLauncher;   // 151
  } fileExt{};
  struct Scrolling {
    QSlider* keyboardSpeed;      // 1041
    QComboBox* multiplier;       // 1027
    QSlider* autoSpeed;          // 1039
    QCheckBox* wheelAutoScroll;  // 1038
    QSlider* timer;              // 1040
    QCheckBox* scrollBars;       // 1037
  } scrolling{};
  struct Advanced {
    QCheckBox* noBuiltInCodecs;  // 1068
    QCheckBox* applyDefault;     // 1069
    QCheckBox* noRecent;         // 1071
    QCheckBox* rememberAlign;    // 1072
    QCheckBox* thumbnails;       // 1073
    QCheckBox* noSavePrompt;
    QComboBox* zoomFilter;  // 1053
    QLineEdit* undoMemory;  // 1070
    QLabel* undoInUse;
    QComboBox* printDither;  // 1052
    QLabel* printDitherNote;
  } advanced{};

  void accept() override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildGeneral();
  QWidget* BuildKeyboard();
  QWidget* BuildMouse();
  QWidget* BuildFileExt();
  QWidget* BuildScrolling();
  QWidget* BuildAdvanced();
  void PageShown(int index);
  void FillFileExt();
  void RedrawShortcutRow(int row);
  void ReadControls();

  Options& options_;
  FileAssociations* desktop_;
  Port& port_;
  OptionsPages pages_;
  QTabWidget* tabs_ = nullptr;
  bool focused_ = false;
  friend class ShortcutListWidget;
};

// Runs the options dialog; true when it ended with OK (Options and the keys then changed).
bool ShowOptions(QWidget* owner, Options& options, FileAssociations* desktop, Port& port);

// The about box, "About Glancerly ver 4.2".
void ShowAbout(QWidget* owner);
// Its text: what the program is, and the libraries it uses with their licences.
QString AboutText();

// "Options" and "About". After OK the view takes the scroll-bar and zoom-filter options.
class OptionsGui final : public CommandHandler {
 public:
  OptionsGui(QWidget* mainWindow, Options& options, FileAssociations* desktop, Port& port,
             std::function<void()> applied);
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

 private:
  QPointer<QWidget> owner_;
  Options& options_;
  FileAssociations* desktop_;
  Port& port_;
  std::function<void()> applied_;
};

}  // namespace glanc
