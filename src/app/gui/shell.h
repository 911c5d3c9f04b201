// The contents of the main window: the docking manager with the menu bar, the toolbar and
// the secondary toolbar, the main pane (the picture view, or the explorer list in Explorer
// mode), the directory tree and the picture list pane; the layout word applied to them
// (panes, full screen); and ConnectComponents, the one place that connects the program's
// components (the navigation, the view modes, the view, edit mode, the archive GUI, the
// duplicate search, printing, the scanner and the window itself) to the main frame.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/bars.h"
#include "app/layout_word.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/panes.h"
#include "app/startup.h"
#include "process/gui/edit_dialogs_gui.h"
#include "settings/command_owners.h"
#include "ui/toolbar_images.h"
#include "view/gui/picture_view.h"

class QWheelEvent;

namespace glanc {

class ArchiveGui;
class DesktopAssociations;
class BatchGui;
class BatchStage;
class DialogFocus;
class DockManager;
class DirectoryTree;
class DuplicateGui;
class EditCommands;
class EditSurface;
class ExplorerList;
class FavoritesGui;
class MainWindow;
class NavigationControls;
class OptionsGui;
class PictureListPane;
class PrintGui;
class SlideShowView;
class ScanGui;
class Toolbar;
class UiMessage;
struct PopupRequest;
struct SaveSource;

class Shell : public QObject,
              public WindowPane,
              public ShutdownSteps,
              public CommandHandler,
              public PictureViewHost {
 public:
  explicit Shell(MainWindow& window);
  ~Shell() override;

  // The rest of start-up once the window exists: the mode's half of the main pane, the
  // saved placement, the layout word (full screen included), the alignment, and the initial
  // target opened (or the quick-start page with the target in the address bar).
  void Start(const StartPlan& plan);

  // The main window's messages: commands, combo Enter and menu requests. True when taken.
  bool Message(const UiMessage& message);
  // A wheel turn that reached the main window itself.
  void Wheel(QWheelEvent* event);
  // The screens changed: the window is fitted to them again.
  void Refit();
  // The program became active or inactive.
  void ApplicationActive(bool active);

  // The main window as the controller's WindowPane.
  void Beep() override;
  bool CtrlHeld() const override;
  void ModelsChanged() override { Sync(); }
  uint32_t ComposeLayout() const override;
  void ApplyLayout(uint32_t word) override;
  void ShowExplorer(bool shown) override;
  void ShowView(bool shown) override;
  void EditTools(bool on) override { SetEditTools(on); }
  bool TreeVisible() const override;
  bool TogglePictureListPane() override;
  std::optional<std::string> OpenDialog(const OpenDialogRequest& request,
                                        int32_t* filterIndex) override;
  CommandFacts Facts() const override;
  void ShowPopup(const PopupRequest& request) override;

  // The shut-down's steps of the window.
  void CloseFolderWatch() override;
  void StopWorkers() override;
  uint32_t ExitLayout() override;
  void StorePanes(Options& options) override;
  void DestroyPanes() override;

  // The view's status texts go to the bars; its edit mode shows the edit tools.
  void ViewStatus(const StatusTexts& texts) override;
  void ViewEditMode(bool on) override { SetEditTools(on); }
  bool MenuBarShown() const override;

  // Exit, the panes' commands and the save commands.
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

  PaneVisibility Panes() const;

  // Redraws the combos, the list pane, the bars and the title from the models.
  void Sync();
  void SetStatus(const std::string& counter, const std::string& info);
  // The edit-mode group of the secondary toolbar (which it shows while edit mode needs it).
  void SetEditTools(bool on);

  DockManager* dock() const { return dock_; }
  Toolbar* menuBar() const { return bars_[0]; }
  Toolbar* toolbar() const { return bars_[1]; }
  Toolbar* secondaryToolbar() const { return bars_[2]; }
  NavigationControls* controls() const { return controls_.get(); }
  PictureView* view() const { return view_; }
  SlideShowView* slideShow() const { return slideShow_.get(); }
  ExplorerList* explorer() const { return explorer_.get(); }
  DirectoryTree* tree() const { return tree_; }
  PictureListPane* pictureListPane() const { return listPane_; }
  QWidget* mainHost() const { return host_; }
  const ToolbarImages& images() const { return images_; }
  // Which bar holds the status text 30019 now: the toolbar in full screen, else the menu bar.
  Toolbar* statusBar() const;

  // The picture the save commands write: the current page of the view.
  SaveSource ShownPicture() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildBars();
  void BuildPanes();
  void ConnectComponents();
  void SyncBars();
  void MoveStatusItem(bool toToolbar);
  void TogglePane(int paneId);
  bool SaveCommand(CommandId command);
  void EditsSaved();
  void ShowMainHalf(bool view);
  void ShowFullScreen();
  void PlaceFullScreen();
  bool WindowFramed() const;

  MainWindow& window_;
  DockManager* dock_ = nullptr;
  Toolbar* bars_[3] = {nullptr, nullptr, nullptr};
  // The bars' rows; the items point at their tooltips, so they never change size.
  std::vector<BarItem> rows_[3];
  std::unique_ptr<NavigationControls> controls_;
  QWidget* host_ = nullptr;  // the main pane's window
  PictureView* view_ = nullptr;
  std::unique_ptr<ExplorerList> explorer_;
  DirectoryTree* tree_ = nullptr;
  PictureListPane* listPane_ = nullptr;
  ToolbarImages images_;
  QPointer<Toolbar> menuRequester_;  // the bar whose heading asked for the popup
  bool statusOnToolbar_ = false;
  bool wasActive_ = false;
  // The window is shown full screen (by the window manager, or placed over the monitor).
  bool windowFullScreen_ = false;
  // Full screen gave way to another program; its return shows the window again.
  bool minimizedWhileInactive_ = false;
  bool forwardingWheel_ = false;
  std::string counter_;
  std::string info_;
  QMetaObject::Connection clipboardWatch_;

  // The components the shell connects, and the connection (taken back first).
  Navigation navigation_;
  CommandFunction viewModeCommands_;
  CommandFunction toolbarExport_;
  CommandFunction helpContents_;
  std::unique_ptr<EditSurface> editSurface_;
  std::unique_ptr<EditCommands> editCommands_;
  QtEditDialogs editDialogs_;
  EditDialogsInUse editDialogsInUse_{&editDialogs_};
  std::unique_ptr<ArchiveGui> archives_;
  std::unique_ptr<DuplicateGui> duplicates_;
  std::unique_ptr<PrintGui> printing_;
  std::unique_ptr<FavoritesGui> favorites_;
  std::unique_ptr<SlideShowView> slideShow_;
  std::unique_ptr<DesktopAssociations> desktop_;  // the options dialog's "File ext" page
  std::unique_ptr<OptionsGui> optionsGui_;
  std::unique_ptr<BatchStage> batchStage_;
  std::unique_ptr<BatchGui> batch_;
  std::unique_ptr<ScanGui> scanner_;
  std::unique_ptr<FrameConnection> connection_;
  std::unique_ptr<DialogFocus> dialogFocus_;
};

}  // namespace glanc
