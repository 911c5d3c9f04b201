/*
 * Puts the main window together: three bars, the dockable panes and the objects that carry out
 * commands, which it then hands to the main frame as one table of owners. Bar messages arrive in
 * Message and are passed on as command numbers; those whose owner is the shell come back through
 * HandleCommand. State flows the other way: Sync copies the navigation models and pane visibility
 * into the bar rows, and SyncBars carries the rows over to the live items. The constructor builds
 * bars, panes and connections in that order, because each stage uses what the one before it made.
 * Start then runs once the settings are loaded, and the exit steps further down undo the
 * connections.
 */
#include "app/gui/shell.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QStackedLayout>
#include <QWheelEvent>

#include "app/desktop_associations.h"
#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/gui/favorites_dialog.h"
#include "app/gui/main_window.h"
#include "app/gui/options_dialog.h"
#include "app/gui/quick_start_page.h"
#include "app/gui/tip_dialog.h"
#include "app/key_handler.h"
#include "app/menus.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "app/quick_start.h"
#include "app/shortcut_map.h"
#include "app/tips.h"
#include "app/toolbar_strips.h"
#include "app/view_mode.h"
#include "archive/gui/archive_gui.h"
#include "base/path.h"
#include "base/port.h"
#include "batch/gui/batch_gui.h"
#include "browse/gui/navigation_controls.h"
#include "browse/gui/open_file_dialog.h"
#include "browse/gui/picture_list_pane.h"
#include "browse/picture_list.h"
#include "image/gui/save_dialog.h"
#include "image/gui/wallpaper.h"
#include "image/save_rules.h"
#include "platform/paths.h"
#include "print/gui/print_gui.h"
#include "process/edit_commands.h"
#include "process/edit_surface.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/gui/qt_clipboard.h"
#include "process/undo_history.h"
#include "scan/gui/scan_gui.h"
#include "settings/command_owners.h"
#include "settings/options.h"
#include "tools/gui/directory_tree.h"
#include "tools/gui/duplicate_gui.h"
#include "tools/gui/explorer_list.h"
#include "ui/dialog_focus.h"
#include "ui/dock_manager.h"
#include "ui/list_control.h"
#include "ui/menu_item.h"
#include "ui/texture_maker.h"
#include "ui/toolbar.h"
#include "ui/ui_message.h"
#include "ui/window_classes.h"
#include "view/gui/picture_edit_surface.h"
#include "view/gui/picture_view.h"
#include "view/gui/slide_show_view.h"

namespace glanc {
namespace {

// Minimum row heights for the menu bar and for the two toolbars; a bar may come out taller, so the
// dock is given the height that LayoutBar works out.
constexpr int kMenuBarRowHeight = 20;
constexpr int kToolbarRowHeight = 23;

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The strip the bars draw from: the replacement file in the strip folder when it makes
// fifteen pictures, else the built-in PNG that "Export toolbar images" writes, decoded, so
// that what is exported and what is shown are the same pictures.
ToolbarImages LoadBarPictures(bool deep) {
  ToolbarImages images;
  QString path = Q(JoinPath(ToolbarStripFolder(), ToolbarStripFileName(deep)));
  QImage file;
  if (QFile::exists(path) && file.load(path) && MakeToolbarImages(file, &images)) return images;
  std::span<const uint8_t> bytes = BuiltInToolbarStrip(deep);
  QImage builtIn = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
  if (MakeToolbarImages(builtIn, &images)) return images;
  // Last resort when the PNG gives no usable strip. BuiltinToolbarStrip, with a small i, is a
  // different function from BuiltInToolbarStrip above: its result goes straight to
  // MakeToolbarImages without any decoding.
  MakeToolbarImages(BuiltinToolbarStrip(deep), &images);
  return images;
}

// Chooses between the two strips by colour depth: 24 bits per pixel takes the deep one, 8 does
// not. Without a primary screen the deep strip is used.
bool DeepScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return !screen || screen->depth() > 8;
}

// Turns one row of a bar's table into a live item. The row stays the record of the wanted state,
// and SyncBars later compares it with the item made here.
std::unique_ptr<MenuItem> ItemOfRow(const BarItem& row, QWidget* window) {
  std::unique_ptr<MenuItem> item;
  switch (row.kind) {
    case BarItemKind::kHeading:
      item = MakeHeading(row.command, row.text);
      break;
    case BarItemKind::kPicture:
      item = MakePictureButton(row.command, row.picture);
      // The pointer leads into the row's own string, so it holds only while that row exists and
      // its tooltip text is left alone.
      item->tooltip = row.tooltip.empty() ? nullptr : row.tooltip.c_str();
      break;
    case BarItemKind::kText:
      item = MakeTextItem(row.command, row.text, row.width);
      break;
    case BarItemKind::kSeparator:
      item = MakeSeparator(row.command);
      break;
    case BarItemKind::kCombo:
      // Without a window the item takes its width from the row and a height of 0. BuildBars does
      // not come this way for combo rows; it adds their windows with AddWindow.
      item = MakeWindowItem(window, row.command, window ? window->width() : row.width,
                            window ? window->height() : 0);
      break;
  }
  item->Set(kItemDisabled, row.disabled);
  item->Set(kItemVisible, row.visible);
  return item;
}

// Makes the items of a popup in the order of the request's lines. Plain texts have their
// ampersands escaped, so that an "&" in them is shown instead of marking an access key.
PtrList<MenuItem> PopupItems(const PopupRequest& request) {
  PtrList<MenuItem> items;
  for (const MenuLine& line : request.lines) {
    std::unique_ptr<MenuItem> item;
    switch (line.kind) {
      case MenuLineKind::kSeparator:
        item = MakeSeparator();
        break;
      case MenuLineKind::kHeader:
        // A header is a text item with command 0, so it has no command of its own to send.
        item = MakeTextItem(0, EscapeAmpersands(line.text));
        break;
      case MenuLineKind::kCommand:
        item = MakeHeading(CommandNumber(line.command), MarkedMenuText(line));
        item->Set(kItemDisabled, !line.enabled);
        item->Set(kItemPressed, line.ticked);
        break;
    }
    items.push_back(std::move(item));
  }
  return items;
}

// These two free functions have the signature that the handlers built in the constructor's
// initialiser list expect; both ignore the command and its parameter.
bool ExportToolbar(CommandId, uint32_t) {
  return ExportToolbarImages(ThePort());
}

bool ShowHelpContents(CommandId, uint32_t) {
  return OpenHelp(ThePort(), "");
}

// Edit mode's surface: the view's, with the shell's status line and the main window as the
// dialogs' owner.
class ShellEditSurface final : public PictureEditSurface {
 public:
  // The view and the owner are held by reference and must outlive the surface. The status callback
  // is supplied by ConnectComponents, which decides what an empty text means.
  ShellEditSurface(PictureView& view, QWidget& owner, std::function<void(std::string_view)> status)
      : PictureEditSurface(view), owner_(owner), status_(std::move(status)) {}
  void Status(std::string_view text) override { status_(text); }
  void* DialogOwner() override { return &owner_; }

 private:
  QWidget& owner_;
  std::function<void(std::string_view)> status_;
};

// The main window as batch conversion changes it for its duration: the mode of the main pane
// and the view's edit mode and picture.
class ShellBatchStage final : public BatchStage {
 public:
  explicit ShellBatchStage(PictureView& view) : view_(view) {}
  bool ExplorerShown() const override { return TheMainFrame().viewMode == ViewMode::Explorer; }
  // Leaving the explorer always leads to picture mode, so a caller that wants another mode back
  // has to set it itself.
  void ShowExplorer(bool shown) override {
    SetViewMode(shown ? ViewMode::Explorer : ViewMode::Picture);
  }
  bool InEditMode() const override { return view_.InEditMode(); }
  void SetEditMode(bool on) override {
    if (on)
      view_.core().EnterEditMode();
    else
      view_.core().LeaveEditMode();
  }
  int32_t ViewedPicture() const override { return view_.core().state().currentIndex; }
  void ViewPicture(int32_t index) override { GoToPicture(0, index, false); }

 private:
  PictureView& view_;
};

}  // namespace

Shell::Shell(MainWindow& window)
    : QObject(&window),
      window_(window),
      viewModeCommands_(ViewModeCommand),
      toolbarExport_(ExportToolbar),
      helpContents_(ShowHelpContents) {
  // The dock manager and the pictures come before BuildBars, which registers each bar with the one
  // and gives each bar a pointer to the other.
  dock_ = new DockManager(&window_);
  images_ = LoadBarPictures(DeepScreen());
  BuildBars();
  BuildPanes();
  ConnectComponents();
}

Shell::~Shell() = default;

// One index runs through rows_, bars_ and ids: 0 is the menu bar, 1 the toolbar, 2 the secondary
// toolbar. The rest of the shell relies on these positions.
void Shell::BuildBars() {
  rows_[0] = MenuBarItems();
  rows_[1] = ToolbarItems();
  rows_[2] = SecondaryToolbarItems();
  const int ids[3] = {CommandNumber(kCmdMenuBar), CommandNumber(kCmdToolbar),
                      CommandNumber(kCmdSecondaryToolbar)};
  QFont captionFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  for (int b = 0; b < 3; b++) {
    auto* bar = new Toolbar(&window_, ids[b], b == 0);
    bar->SetMinRowHeight(b == 0 ? kMenuBarRowHeight : kToolbarRowHeight);
    bar->SetMessageTarget(&window_);
    bar->SetBarFont(captionFont);
    // The three bars share this one set of pictures by pointer, so images_ has to stay in place as
    // long as they do.
    bar->SetPictures(&images_);
    bar->SetTexture(b == 0 ? kTextureRamp : kTextureNoise);
    bars_[b] = bar;
  }
  // Needs the two toolbars to exist, and has to come before the rows are added, since the combo
  // rows ask it for their windows.
  controls_ = std::make_unique<NavigationControls>(bars_[1], bars_[2]);
  for (int b = 0; b < 3; b++) {
    for (const BarItem& row : rows_[b]) {
      if (row.kind == BarItemKind::kCombo) {
        bars_[b]->AddWindow(controls_->ComboWindow(row.command), row.command);
      } else {
        bars_[b]->AddItem(ItemOfRow(row, nullptr));
      }
    }
  }
  // A separate pass after the filling, because a bar's height is known only once LayoutBar has
  // seen its items. Later changes of height reach the dock through the signal, which passes the
  // pane's number and the new height but no widget.
  for (int b = 0; b < 3; b++) {
    Toolbar* bar = bars_[b];
    int id = ids[b];
    bar->LayoutBar(false);
    dock_->SetPane(id, bar, -1, bar->model().height);
    connect(bar, &Toolbar::heightChanged, dock_,
            [this, id](int h) { dock_->SetPane(id, nullptr, -1, h); });
  }
}

void Shell::BuildPanes() {
  Options& options = TheOptions();
  // The saved arrangement; a broken one (or none) gives the default panes.
  if (!options.dockLayout.empty()) dock_->LoadLayout(options.dockLayout, true);

  host_ = new ToolkitWindow(WindowClass::kParentDblDc, &window_);
  host_->setObjectName(WindowClassName(WindowClass::kParentDblDc));
  // The view and the explorer list share the main pane: a stacked layout shows one of them at a
  // time, and ShowMainHalf picks which.
  auto* stack = new QStackedLayout(host_);
  stack->setContentsMargins(0, 0, 0, 0);
  view_ = new PictureView(host_);
  view_->SetFrameWindow(&window_);
  explorer_ = std::make_unique<ExplorerList>(host_, ThePictureList(), options);
  stack->addWidget(view_);
  stack->addWidget(explorer_->control());
  tree_ = new DirectoryTree(&window_);
  listPane_ = new PictureListPane(&window_);

  QString empty, treeCaption = "Directory Tree", listCaption = "Picture List";
  dock_->SetPane(kPaneMain, host_, -1, -1, &empty);
  dock_->SetPane(kPaneDirectoryTree, tree_, -1, -1, &treeCaption);
  dock_->SetPane(kPanePictureList, listPane_, -1, -1, &listCaption);
  // The main pane is shown whatever the saved arrangement says of it.
  dock_->ShowPane(kPaneMain, true);
  // A pane can be hidden through the dock itself, without a command; the sync then brings the
  // bars, and the place of the counter field, up to date.
  connect(dock_, &DockManager::paneHidden, this, [this](int) { Sync(); });
}

void Shell::ShowMainHalf(bool view) {
  auto* stack = static_cast<QStackedLayout*>(host_->layout());
  stack->setCurrentWidget(view ? static_cast<QWidget*>(view_) : explorer_->control());
}

bool Shell::WindowFramed() const {
  return !windowFullScreen_;
}

// The bar that holds the counter field now. It goes by the flag that MoveStatusItem keeps, not by
// which bars are visible, so ask again after each move instead of keeping the pointer.
Toolbar* Shell::statusBar() const {
  return statusOnToolbar_ ? bars_[1] : bars_[0];
}

PaneVisibility Shell::Panes() const {
  PaneVisibility p;
  p.menuBar = dock_->PaneVisible(kPaneMenuBar);
  p.toolbar = dock_->PaneVisible(kPaneToolbar);
  p.secondaryToolbar = dock_->PaneVisible(kPaneSecondaryToolbar);
  p.tree = dock_->PaneVisible(kPaneDirectoryTree);
  p.pictureList = dock_->PaneVisible(kPanePictureList);
  return p;
}

void Shell::Beep() {
  QApplication::beep();
}

bool Shell::CtrlHeld() const {
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

// Hiding the explorer does not bring the view forward; that happens when ShowView(true) is called.
void Shell::ShowExplorer(bool shown) {
  if (shown) ShowMainHalf(false);
  explorer_->Show(shown);
}

// Showing the view also hides the explorer, while ShowView(false) does nothing.
void Shell::ShowView(bool shown) {
  if (shown) ShowMainHalf(true);
  if (shown) explorer_->Show(false);
}

bool Shell::TreeVisible() const {
  return dock_->PaneVisible(kPaneDirectoryTree);
}

// Returns the new state, true when the pane is now shown.
bool Shell::TogglePictureListPane() {
  bool show = !dock_->PaneVisible(kPanePictureList);
  dock_->ShowPane(kPanePictureList, show);
  return show;
}

std::optional<std::string> Shell::OpenDialog(const OpenDialogRequest& request,
                                             int32_t* filterIndex) {
  return RunOpenFileDialog(&window_, request, filterIndex);
}

uint32_t Shell::ComposeLayout() const {
  return ComposeLayoutWord(view_->ViewModeWord(), Panes(), TheOptions().displayFlags);
}

// Creates the command handlers and wires them up. Order matters: the edit surface comes before the
// edit commands, printing and scanning, desktop_ before the options, and the batch stage before
// batch conversion, as each is passed to the later ones.
void Shell::ConnectComponents() {
  view_->SetHost(this);
  // The view has nothing to say yet: the bars keep their first texts ("Ready").
  for (int b : {0, 2})
    for (const BarItem& row : rows_[b])
      if (row.kind == BarItemKind::kText) bars_[b]->SetItemText(row.command, row.text);

  // Without a window manager the program hands the keyboard to its dialogs and back itself.
  dialogFocus_ = std::make_unique<DialogFocus>();

  // Edit mode's operations, dialogs and clipboard work on the view's picture.
  editSurface_ = std::make_unique<ShellEditSurface>(*view_, window_, [this](std::string_view text) {
    // An empty text puts the last counter back, so an edit message replaces it only for a while.
    // statusBar() is asked at each call because the field can move between the bars.
    statusBar()->SetItemText(CommandNumber(kCmdStatusText),
                             text.empty() ? counter_ : std::string(text));
  });
  editCommands_ = std::make_unique<EditCommands>(*editSurface_);
  archives_ = std::make_unique<ArchiveGui>(&window_, ThePictureList());
  duplicates_ = std::make_unique<DuplicateGui>(&window_, TheOptions(), ThePictureList());
  printing_ = std::make_unique<PrintGui>(&window_, *editSurface_, ThePictureList(), TheOptions());
  favorites_ = std::make_unique<FavoritesGui>(&window_, TheOptions(), ThePictureList(), ThePort());
  desktop_ = std::make_unique<DesktopAssociations>(ThePort(), ExecutablePath().value_or(""));
  optionsGui_ =
      std::make_unique<OptionsGui>(&window_, TheOptions(), desktop_.get(), ThePort(), [this] {
        // The view takes the new options first, and only then are the bars brought into line with
        // it.
        view_->core().OptionsChanged();
        Sync();
      });
  batchStage_ = std::make_unique<ShellBatchStage>(*view_);
  batch_ = std::make_unique<BatchGui>(&window_, TheOptions(), ThePictureList(), explorer_.get(),
                                      batchStage_.get());

  // The slide show shows its pictures in the view and hides the window's bars.
  slideShow_ = std::make_unique<SlideShowView>(*view_, *this, &window_);
  scanner_ = std::make_unique<ScanGui>(&window_, *editSurface_, TheOptions());

  Components parts;
  parts.panes.view = view_;
  parts.panes.slideShow = slideShow_.get();
  parts.panes.explorer = explorer_.get();
  parts.panes.tree = tree_;
  parts.panes.window = this;
  // Which object answers which group of commands. One object may stand for several owners: the
  // shell takes three and tells them apart in HandleCommand, the view takes two, and the edit
  // commands take four.
  CommandOwners& owners = parts.owners;
  owners[CommandOwner::kShell] = this;
  owners[CommandOwner::kPanes] = this;
  owners[CommandOwner::kSave] = this;
  owners[CommandOwner::kNavigation] = &navigation_;
  owners[CommandOwner::kView] = view_;
  owners[CommandOwner::kPages] = view_;
  owners[CommandOwner::kSlideShow] = slideShow_.get();
  owners[CommandOwner::kLayout] = &viewModeCommands_;
  for (CommandOwner edit : {CommandOwner::kOperations, CommandOwner::kTransforms,
                            CommandOwner::kUndo, CommandOwner::kClipboard})
    owners[edit] = editCommands_.get();
  owners[CommandOwner::kArchiveExtract] = archives_.get();
  owners[CommandOwner::kDuplicates] = duplicates_.get();
  owners[CommandOwner::kPrinting] = printing_.get();
  owners[CommandOwner::kFavorites] = favorites_.get();
  owners[CommandOwner::kOptionsDialog] = optionsGui_.get();
  owners[CommandOwner::kBatch] = batch_.get();
  owners[CommandOwner::kExplorer] = explorer_.get();
  owners[CommandOwner::kScanner] = scanner_.get();
  owners[CommandOwner::kToolbarExport] = &toolbarExport_;
  owners[CommandOwner::kHelp] = &helpContents_;
  parts.navigator = &navigation_;
  parts.idleTimer = &window_;
  parts.shutdown = this;
  // Made only when the table is complete; navigation and the shortcut map are started after it.
  connection_ = std::make_unique<FrameConnection>(TheMainFrame(), parts);
  StartNavigation();
  RebuildShortcutMap();

  // The menu's one line is asked for at each opening, so it can follow the pane's present state.
  // The secondary toolbar shows the menu while it is visible, else the bar with the counter field
  // does.
  connect(listPane_, &QWidget::customContextMenuRequested, this, [this] {
    PopupRequest request;
    request.kind = kMenuContext;
    MenuLine line;
    line.text = PaneOrientationItem();
    request.lines.push_back(line);
    Toolbar* bar = dock_->PaneVisible(kPaneSecondaryToolbar) ? bars_[2] : statusBar();
    PtrList<MenuItem> items;
    items.push_back(
        MakeHeading(PictureListPane::kPaneOrientationCommand, EscapeAmpersands(line.text)));
    bar->ShowMenu(listPane_, CommandNumber(kCmdContextMenu), std::move(items));
  });

  // The tree's one context command, "Refresh", comes back to the tree.
  tree_->contextMenu = [this](QPoint) {
    Toolbar* bar = dock_->PaneVisible(kPaneSecondaryToolbar) ? bars_[2] : statusBar();
    PtrList<MenuItem> items;
    items.push_back(MakeHeading(DirectoryTree::kRefreshCommand, "Refresh"));
    bar->ShowMenu(tree_, CommandNumber(kCmdContextMenu), std::move(items));
  };

  // The paste commands follow what the clipboard offers.
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Run once at once, since dataChanged reports only later changes and the clipboard may hold a
  // picture already.
  auto check = [] { TheMainFrame().clipboardHasBitmap = ClipboardHasPicture() ? 1 : 0; };
  check();
  clipboardWatch_ = connect(clipboard, &QClipboard::dataChanged, this, check);

  // The access keys of the menu bar, then of the secondary toolbar, wherever the focus is.
  qApp->installEventFilter(this);
}

// Gathers what the commands need to know in turn from the view, the edit state, the panes, the
// options and the explorer. It is worked out afresh at each call and nothing is kept.
CommandFacts Shell::Facts() const {
  CommandFacts facts;
  view_->FillFacts(facts);
  FillEditFacts(&facts);
  PaneVisibility p = Panes();
  facts.menuBarVisible = p.menuBar;
  facts.toolbarVisible = p.toolbar;
  facts.secondaryToolbarVisible = p.secondaryToolbar;
  facts.treeVisible = p.tree;
  facts.pictureListVisible = p.pictureList;
  facts.helpFileExists = TheOptions().helpAvailable != 0;
  facts.explorerStyle = explorer_->StyleCommand();
  return facts;
}

// True means the command was taken. False covers both an owner the shell does not stand for and a
// command it does not know.
bool Shell::HandleCommand(CommandOwner owner, CommandId command, uint32_t) {
  switch (owner) {
    case CommandOwner::kShell:
      if (command != kCmdExit) return false;
      // The close is queued, so it runs from the event loop after this command has returned, and
      // the window is not closed underneath its own command handler.
      QMetaObject::invokeMethod(
          &window_, [this] { window_.close(); }, Qt::QueuedConnection);
      return true;
    case CommandOwner::kPanes:
      TogglePane(CommandNumber(command));
      return true;
    case CommandOwner::kSave:
      return SaveCommand(command);
    default:
      return false;
  }
}

// Cuts the clipboard connection made in ConnectComponents, so that later clipboard changes no
// longer touch the main frame. The folder watch itself ends in DestroyPanes.
void Shell::CloseFolderWatch() {
  QObject::disconnect(clipboardWatch_);
}

// Three kinds of work are stopped separately: the loading behind the plain StopLoading, the view's
// own loading and the explorer's maker.
void Shell::StopWorkers() {
  StopLoading(true);
  view_->core().StopLoading(true);
  explorer_->maker().Stop();
}

uint32_t Shell::ExitLayout() {
  // Taken before the panes are hidden, because ComposeLayout reads their visibility; afterwards
  // the word would record both as hidden.
  uint32_t word = ComposeLayout();
  // The two panes a mode shows by its word start hidden; the word shows them again.
  dock_->ShowPane(kPanePictureList, false, false);
  dock_->ShowPane(kPaneDirectoryTree, false);
  return word;
}

void Shell::StorePanes(Options& options) {
  // A reference, so the one flag is set or cleared in place in the options and the other bits stay
  // as they are.
  uint32_t& flags = options.displayFlags;
  flags = listPane_->singleColumn() ? (flags | kDisplaySingleColumnList)
                                    : (flags & ~kDisplaySingleColumnList);
  options.dockLayout = dock_->SaveLayout();
}

void Shell::DestroyPanes() {
  // The frame lets go of the components first, then the view forgets its host, and only then is
  // the navigation state reset.
  connection_->Disconnect();
  view_->SetHost(nullptr);
  // The folder watch goes with the rest of the navigation's state.
  ResetNavigation();
}

// Brings up the window, then shows one of three things: the quick-start page, the target path, or
// nothing yet. The right half of the main pane is in front before the window appears.
void Shell::Start(const StartPlan& plan) {
  MainFrame& frame = TheMainFrame();
  Options& options = TheOptions();
  ShowMainHalf(frame.viewMode != ViewMode::Explorer);
  if (frame.viewMode == ViewMode::Explorer) explorer_->Show(true);
  uint32_t word = StartLayoutWord(frame.viewMode);
  // The placement first, so that a start in full screen keeps the window to return to.
  window_.RestorePlacement();
  window_.show();
  // The layout word is applied to a window that is already placed and shown, and the dock is laid
  // out again afterwards.
  ApplyLayout(word);
  dock_->Relayout();
  view_->SetAlignment(options.alignment);
  frame.introShown = 0;
  SyncBars();
  window_.setFocus();

  if (plan.showIntro) {
    TheNavigationModels().address.text = plan.target;
    frame.introShown = 1;
    // The keys as they are now: the settings file's overrides are in the table already.
    QuickStartText page = BuildQuickStart(TheCommandTable(), options);
    // Every start shows the next tip; nextTip is saved at exit.
    page.tip = TakeNextTip(OpenTips(TipsFilePath()), options.nextTip).value_or("");
    view_->ShowPage(PaintQuickStart(page, view_->font()));
    // Asks for the focus in the address field, but only while the toolbar shows. The count is
    // raised before Sync, which passes the models on to the controls.
    if (dock_->PaneVisible(kPaneToolbar)) TheNavigationModels().address.focusRequests++;
    Sync();
  } else if (!plan.target.empty()) {
    OpenPath(frame, plan.target);
  } else {
    Sync();
  }
  // Comes last, when the window and its first content are already in place.
  ShowTipsAtStartup(&window_, options);
}

void Shell::Sync() {
  MainFrame& frame = TheMainFrame();
  NavigationModels& models = TheNavigationModels();
  // The pane's visibility goes into the model before listPane_->Sync() runs.
  models.pane.visible = dock_->PaneVisible(kPanePictureList);
  controls_->Sync();
  listPane_->Sync();
  window_.setWindowTitle(Q(models.windowTitle));
  // The counter field lives in the menu bar while it shows, else in the toolbar.
  MoveStatusItem(frame.fullScreen != 0 || !dock_->PaneVisible(kPaneMenuBar));
  // Cleared after the field has moved, so the empty counter goes to the bar that holds it now.
  if (models.statusCleared) SetStatus("", "");
  // The buttons' states go into the toolbar's rows first; SyncBars then compares those rows with
  // the live items.
  ApplyNavigationButtons(rows_[1], models.buttons);
  SyncBars();
}

// Works out the wanted state in the rows, then touches only the items that differ, so calling it
// often costs little.
void Shell::SyncBars() {
  MainFrame& frame = TheMainFrame();
  BarVisibility state;
  state.explorerShown = frame.viewMode == ViewMode::Explorer;
  state.editMode = frame.editToolsEnabled != 0;
  state.pluginOperations = !CurrentFacts().pluginOperations.empty();
  state.fullScreen = frame.fullScreen != 0;
  ApplyAlignmentButtons(rows_[2], CurrentFacts().alignment);
  for (int b = 0; b < 3; b++) {
    ApplyBarVisibility(rows_[b], state);
    bool changed = false;
    for (const BarItem& row : rows_[b]) {
      // Text and combo items are left alone here. Their content comes from SetStatus and the
      // navigation controls, and the counter field may be sitting on another bar than its row.
      if (row.kind == BarItemKind::kText || row.kind == BarItemKind::kCombo) continue;
      // A separator without a number of its own cannot be looked up.
      if (row.kind == BarItemKind::kSeparator && row.command == 0) continue;
      MenuItem* item = bars_[b]->FindItem(row.command);
      if (!item) continue;
      if (item->Visible() != row.visible) {
        item->Set(kItemVisible, row.visible);
        changed = true;
      }
      if (item->Disabled() != row.disabled) {
        bars_[b]->SetEnabled(*item, !row.disabled);
      }
      if (item->Has(kItemPressed) != row.pressed) bars_[b]->SetPressed(row.command, row.pressed);
    }
    // Only a change of visibility moves other items, so the bar is laid out once at the end, and
    // not for enabling or pressing.
    if (changed) bars_[b]->LayoutBar();
  }
}

void Shell::ViewStatus(const StatusTexts& texts) {
  SetStatus(texts.counter, texts.info);
}

bool Shell::MenuBarShown() const {
  return dock_->PaneVisible(kPaneMenuBar);
}

// The counter goes to whichever bar holds its field, the info text always to the secondary
// toolbar. The stored counter is what edit mode's status line falls back on.
void Shell::SetStatus(const std::string& counter, const std::string& info) {
  counter_ = counter;
  info_ = info;
  statusBar()->SetItemText(CommandNumber(kCmdStatusText), counter);
  bars_[2]->SetItemText(CommandNumber(kCmdStatusText2), info);
}

void Shell::MoveStatusItem(bool toToolbar) {
  if (toToolbar == statusOnToolbar_) return;
  // Read before the flag changes, since statusBar() goes by the flag; the same call below then
  // gives the new bar. When the menu bar is hidden, for example, from is bars_[0] and to is
  // bars_[1].
  Toolbar* from = statusBar();
  std::unique_ptr<MenuItem> item = from->RemoveItem(CommandNumber(kCmdStatusText));
  statusOnToolbar_ = toToolbar;
  if (item) {
    Toolbar* to = statusBar();
    // At the end of the bar: after the Exit button, which a wide text must not push off.
    to->AddItem(std::move(item));
    to->LayoutBar();
  }
  from->LayoutBar();
}

void Shell::SetEditTools(bool on) {
  MainFrame& frame = TheMainFrame();
  // A repeated call with the same value stops here, so the remembered visibility of the secondary
  // toolbar is not worked out a second time.
  if ((frame.editToolsEnabled != 0) == on) return;
  frame.editToolsEnabled = on ? 1 : 0;
  std::optional<bool> secondary = SecondaryToolbarForEditMode(
      on, dock_->PaneVisible(kPaneSecondaryToolbar), &frame.secondaryBarWasVisible);
  // No value means the secondary toolbar stays as it is.
  if (secondary) dock_->ShowPane(kPaneSecondaryToolbar, *secondary);
  SyncBars();
}

void Shell::TogglePane(int paneId) {
  dock_->ShowPane(paneId, !dock_->PaneVisible(paneId));
  Sync();
}

// Picks the bar that will run the menu: the one the request names, or the one whose button asked
// for it while Message is building the menu.
void Shell::ShowPopup(const PopupRequest& request) {
  Toolbar* bar = request.underMenuBar ? bars_[0] : bars_[2];
  if (menuRequester_ && menuRequester_->isVisible()) bar = menuRequester_;
  if (!bar->isVisible()) {
    // The loop has no early exit, so the last visible bar wins: with the toolbar and menu bar both
    // showing it is bars_[0]. If none is visible, the first choice stays.
    for (Toolbar* other : {bars_[2], bars_[1], bars_[0]})
      if (other->isVisible()) bar = other;
  }
  bar->ShowMenu(&window_, request.kind, PopupItems(request));
}

bool Shell::Message(const UiMessage& m) {
  switch (m.message) {
    case kMsgCommand:
      // The choice is recorded before the command runs, so the command finds it in place.
      controls_->TakeChoice(m.id, m.code);
      // The code goes in the upper 16 bits and the item's number in the lower: id 5 with code 1
      // gives 0x00010005.
      RunCommand(static_cast<uint32_t>(m.code) << 16 | static_cast<uint16_t>(m.id));
      return true;
    case kMsgComboEnter:
      controls_->TakeEnter(m.id);
      RunCommand(MakeCommandParam(m.id == CommandNumber(kCmdAddressBar) ? kCmdOpenLocation
                                                                        : kCmdFolderComboEnter));
      return true;
    case kMsgBuildMenu:
      // Set only while BuildPopup runs, so that ShowPopup can use the bar that asked; a sender
      // that is not a Toolbar gives null. Left set, it would draw later popups to the wrong bar.
      menuRequester_ = qobject_cast<Toolbar*>(m.from.data());
      BuildPopup(m.id);
      menuRequester_ = nullptr;
      return true;
    default:
      return false;
  }
}

// Takes wheel turns that reach the window. With the left button held a mouse action may use the
// turn up; otherwise it goes to the explorer list or the picture canvas, whichever is in use.
void Shell::Wheel(QWheelEvent* event) {
  int delta = event->angleDelta().y();
  bool leftHeld = (event->buttons() & Qt::LeftButton) != 0;
  bool editMode = view_->core().state().mode == kEditMode;
  if (leftHeld && RunMouseAction(MouseEvent::kWheel, true, delta, editMode)) return;
  QWidget* to = TheMainFrame().viewMode == ViewMode::Explorer
                    ? static_cast<QWidget*>(explorer_->control())
                    : view_->canvas();
  // A turn the main pane itself let go comes back up here: it is not sent down again.
  if (!to || forwardingWheel_ || host_->isAncestorOf(window_.childAt(event->position().toPoint())))
    return;
  // sendEvent returns only after delivery, so the flag covers the whole trip. If the target
  // ignores the turn and it climbs back to the window, the check above stops it from going round
  // again.
  forwardingWheel_ = true;
  QCoreApplication::sendEvent(to, event);
  forwardingWheel_ = false;
}

// Describes the current page for saving. Every early return gives a source without an image, which
// SaveCommand takes as nothing to save.
SaveSource Shell::ShownPicture() const {
  SaveSource source;
  const ViewState& state = view_->core().state();
  // The pages held start at firstIndex, so picture 7 with a first index of 6 is in slot 1.
  int slot = state.currentIndex - state.firstIndex;
  if (slot < 0 || slot >= state.pageCount) return source;
  const PageSlot& page = state.pages[static_cast<size_t>(slot)];
  if (!page.ready || page.placeholder || !page.image() || !page.image()->dib) return source;
  source.image = page.image();
  // Shares the page's picture with the source, so the image stays alive while a dialog is open
  // even if the view moves on.
  source.keepAlive = page.picture;
  // The list is read for a name only when the folder loader is not running; until then the picture
  // can still be saved, but its source carries no name.
  if (!FolderLoaderRunning()) {
    const ListLevel& level = *ThePictureList().currentLevel;
    if (state.currentIndex >= 0 && state.currentIndex < level.PictureCount())
      source.name = std::string(level.pictures[static_cast<size_t>(state.currentIndex)]->fullName);
  }
  return source;
}

// The edited picture as it is now is on disk: leaving it asks nothing until it changes again.
void Shell::EditsSaved() {
  if (view_->InEditMode()) MarkHistorySaved(TheUndoHistory());
}

// True means the command was dealt with, even if the user cancelled the dialog; the edits count as
// saved only when the dialog reports success.
bool Shell::SaveCommand(CommandId command) {
  SaveSource source = ShownPicture();
  if (!source.image) return false;
  const std::string& folder = ThePictureList().folderPath;
  switch (command) {
    case kCmdSaveAs:
      if (RunSaveDialog(&window_, source, folder, false)) EditsSaved();
      return true;
    case kCmdSaveInPreviousFolder:
      if (RunSaveDialog(&window_, source, PreviousSaveFolder(TheOptions(), folder), true))
        EditsSaved();
      return true;
    case kCmdSetWallpaper:
      // Setting the wallpaper does not mark the edits as saved, so unsaved changes stay unsaved.
      SetAsWallpaper(source);
      return true;
    default:
      return false;
  }
}

}  // namespace glanc
