#include "app/gui/shell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QWheelEvent>

#include "app/dispatch.h"
#include "app/layout_word.h"
#include "browse/gui/navigation_controls.h"
#include "browse/gui/picture_list_pane.h"
#include "image/codec_table.h"
#include "settings/settings_file.h"
#include "shell_fixture.h"
#include "tools/gui/duplicate_search_dialog.h"
#include "tools/gui/explorer_list.h"
#include "ui/combo_field.h"
#include "ui/dock_manager.h"
#include "ui/list_control.h"
#include "ui/popup_model.h"
#include "ui/ui_message.h"
#include "ui/window_classes.h"
#include "view/gui/picture_view.h"

namespace glanc {
namespace {

using ShellTest = ShellFixture;

// Runs one round of events after the command, so that posted work is done before the caller
// checks. Slower effects, such as a picture being loaded, still need ProcessUntil.
void Command(CommandId command) {
  RunCommand(MakeCommandParam(command, kShortcutNotify));
  QCoreApplication::processEvents();
}

// False for a hidden item and for one the bar does not have, so a false result alone does not show
// that the item exists.
bool Visible(Toolbar* bar, CommandId command) {
  const MenuItem* item = bar->FindItem(CommandNumber(command));
  return item && item->Visible();
}

// The whole screen, not the area that panels leave free, because a full screen window covers both.
QRect ScreenRect() {
  return QGuiApplication::primaryScreen()->geometry();
}

TEST_F(ShellTest, BuildsTheBarsAndPanesOfTheMainWindow) {
  Shell& shell = Build();
  DockManager* dock = shell.dock();
  EXPECT_EQ(shell.mainHost()->objectName(), "PARENTDBLDC113");
  EXPECT_EQ(dock->paneClient(kPaneMain), shell.mainHost());
  EXPECT_EQ(dock->paneClient(kPaneMenuBar), shell.menuBar());
  EXPECT_EQ(dock->paneClient(kPaneToolbar), shell.toolbar());
  EXPECT_EQ(dock->paneClient(kPaneSecondaryToolbar), shell.secondaryToolbar());
  EXPECT_EQ(dock->paneClient(kPanePictureList), shell.pictureListPane());
  EXPECT_EQ(FindPane(dock->tree(), kPaneDirectoryTree)->caption, "Directory Tree");
  EXPECT_EQ(FindPane(dock->tree(), kPanePictureList)->caption, "Picture List");

  // The bars as their rows say, with the visibility rules of Picture mode.
  ASSERT_NE(shell.menuBar()->FindItem(11), nullptr);
  EXPECT_EQ(shell.menuBar()->FindItem(11)->text, "&File");
  EXPECT_FALSE(Visible(shell.menuBar(), kCmdModeMenu));
  EXPECT_FALSE(Visible(shell.menuBar(), kCmdSortMenu));
  EXPECT_TRUE(Visible(shell.toolbar(), kCmdNextFile));
  EXPECT_FALSE(Visible(shell.toolbar(), kCmdExit));
  EXPECT_FALSE(Visible(shell.secondaryToolbar(), kCmdStopEdit));
  const MenuItem* address = shell.toolbar()->FindItem(CommandNumber(kCmdAddressBar));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->kind, kItemWindow);
  EXPECT_EQ(address->window->width(), 350);
  EXPECT_NE(shell.secondaryToolbar()->FindItem(CommandNumber(kCmdArchiveCombo)), nullptr);
  EXPECT_EQ(StatusText(), std::string(39, ' ') + "Ready");
  // In a framed window the status text lives in the menu bar; full screen, which hides that bar,
  // moves it to the toolbar.
  EXPECT_EQ(shell.statusBar(), shell.menuBar());
  // The page buttons start disabled.
  EXPECT_TRUE(shell.toolbar()->FindItem(CommandNumber(kCmdFirstFile))->Disabled());
  EXPECT_TRUE(shell.images().Valid());
}

// The counter field shows where a bar shows: in the toolbar while the menu bar is hidden.
TEST_F(ShellTest, TheCounterMovesToTheToolbarWhileTheMenuBarIsHidden) {
  Shell& shell = Build();
  shell.SetStatus("File 2 of 5", "");
  Command(kCmdMenuBar);
  EXPECT_FALSE(shell.Panes().menuBar);
  EXPECT_EQ(shell.statusBar(), shell.toolbar());
  EXPECT_EQ(StatusText(), "File 2 of 5");
  EXPECT_EQ(shell.menuBar()->FindItem(CommandNumber(kCmdStatusText)), nullptr);
  Command(kCmdMenuBar);
  EXPECT_EQ(shell.statusBar(), shell.menuBar());
  EXPECT_EQ(StatusText(), "File 2 of 5");
  EXPECT_EQ(shell.toolbar()->FindItem(CommandNumber(kCmdStatusText)), nullptr);
}

TEST_F(ShellTest, TheStartLayoutWordDecidesThePanesAndIsComposedBack) {
  // 0x4000 stands for the toolbar and 0x8000 for the secondary toolbar, so 0xC000 shows both and
  // leaves the tree and the picture list closed.
  TheOptions().pictureLayout = 0xC000 | kViewFitWidth;
  Shell& shell = Build();
  PaneVisibility panes = shell.Panes();
  EXPECT_TRUE(panes.menuBar);
  EXPECT_TRUE(panes.toolbar);
  EXPECT_TRUE(panes.secondaryToolbar);
  EXPECT_FALSE(panes.tree);
  EXPECT_FALSE(panes.pictureList);
  // The view took its fit bit from the word.
  EXPECT_EQ(shell.ComposeLayout(), 0xC000u | kViewFitWidth);

  Command(kCmdDirectoryTree);
  Command(kCmdSecondaryToolbar);
  // Showing the tree adds 0x4 and hiding the secondary toolbar takes 0x8000 away: 0xC000 becomes
  // 0x4004. The fit bit of the view is not touched by the panes.
  EXPECT_EQ(shell.ComposeLayout(), 0x4004u | kViewFitWidth);
  EXPECT_TRUE(CurrentFacts().treeVisible);
  EXPECT_FALSE(CurrentFacts().secondaryToolbarVisible);

  // A word replaces the whole layout: 0x100 opens the picture list and closes the toolbar and the
  // tree, as their bits are missing. The menu bar does not depend on these bits and stays.
  shell.ApplyLayout(0x100);
  EXPECT_TRUE(shell.Panes().pictureList);
  EXPECT_FALSE(shell.Panes().toolbar);
  EXPECT_FALSE(shell.Panes().tree);
  EXPECT_TRUE(shell.Panes().menuBar);
}

TEST_F(ShellTest, FullScreenCoversTheScreenAndComesBackToTheWindow) {
  Shell& shell = Build();
  ProcessFor(50);
  QRect before = window->geometry();
  EXPECT_EQ(before, QRect(20, 30, 700, 500));
  // Full screen is a state of the same native window: changing the flags would make a new
  // one, which loses the activation and comes back to full screen again without end.
  WId native = window->winId();
  Qt::WindowFlags flags = window->windowFlags();

  Command(kCmdFullScreen);
  MainFrame& frame = TheMainFrame();
  EXPECT_EQ(frame.fullScreen, 1);
  EXPECT_EQ(TheOptions().displayFlags & kDisplayFullScreen, kDisplayFullScreen);
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_EQ(window->winId(), native);
  EXPECT_EQ(window->windowFlags(), flags);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), ScreenRect());
  EXPECT_EQ(frame.windowedRect, (WindowRect{20, 30, 720, 530}));
  EXPECT_FALSE(shell.Panes().menuBar);
  EXPECT_TRUE(Visible(shell.toolbar(), kCmdExit));
  EXPECT_EQ(shell.statusBar(), shell.toolbar());
  EXPECT_NE(shell.toolbar()->FindItem(CommandNumber(kCmdStatusText)), nullptr);
  EXPECT_EQ(shell.menuBar()->FindItem(CommandNumber(kCmdStatusText)), nullptr);
  // The docked bars reach the right edge of the screen.
  ProcessFor(20);
  EXPECT_EQ(shell.toolbar()->mapTo(window.get(), QPoint(shell.toolbar()->width(), 0)).x(),
            ScreenRect().width());
  EXPECT_EQ(shell.ComposeLayout() & kLayoutFullScreen, kLayoutFullScreen);

  // The same word again changes nothing.
  shell.ApplyLayout(shell.ComposeLayout());
  ProcessFor(20);
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_EQ(window->geometry(), ScreenRect());
  EXPECT_EQ(frame.windowedRect, (WindowRect{20, 30, 720, 530}));

  Command(kCmdFullScreen);
  EXPECT_EQ(frame.fullScreen, 0);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(window->winId(), native);
  EXPECT_EQ(window->windowFlags(), flags);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), before);
  EXPECT_TRUE(shell.Panes().menuBar);
  EXPECT_FALSE(Visible(shell.toolbar(), kCmdExit));
  EXPECT_EQ(shell.statusBar(), shell.menuBar());
  EXPECT_EQ(shell.toolbar()->FindItem(CommandNumber(kCmdStatusText)), nullptr);
}

TEST_F(ShellTest, LeavingFullScreenBringsAnOffScreenRectangleBackInside) {
  Shell& shell = Build();
  // 0xC001 is the layout 0xC000 with the full screen bit 1 added, so the next ApplyLayout with
  // 0xC000 leaves full screen and keeps the same bars.
  shell.ApplyLayout(0xC001);
  QRect screen = ScreenRect();
  // The window kept from before full screen lies beyond the right and bottom edges.
  TheMainFrame().windowedRect = {screen.right() + 500, screen.bottom() + 400, screen.right() + 1100,
                                 screen.bottom() + 800};
  shell.ApplyLayout(0xC000);
  QRect g = window->geometry();
  EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
  // 1100 - 500 = 600 and 800 - 400 = 400: the rectangle is moved inside but not made smaller,
  // which works as long as the screen is at least that large.
  EXPECT_EQ(g.size(), QSize(600, 400));
}

TEST_F(ShellTest, AChangeOfTheScreensFitsTheWindowAgain) {
  Shell& shell = Build();
  QRect screen = ScreenRect();
  window->setGeometry(screen.right() + 100, 40, 600, 400);  // its screen went away
  // Called by hand in place of a real change of the screens. A window that fits nowhere on the
  // screen is moved and keeps its size.
  shell.Refit();
  EXPECT_TRUE(screen.contains(window->geometry()));
  EXPECT_EQ(window->geometry().size(), QSize(600, 400));
  QRect fitted = window->geometry();
  shell.Refit();  // already inside: it stays
  EXPECT_EQ(window->geometry(), fitted);

  // In full screen the window covers its monitor again.
  shell.ApplyLayout(0xC001);
  // This small rectangle does lie inside the screen, so merely fitting it would leave it alone. In
  // full screen Refit has to widen it to the whole screen.
  window->setGeometry(0, 0, 300, 200);
  shell.Refit();
  EXPECT_EQ(window->geometry(), screen);
}

TEST_F(ShellTest, InFullScreenLeavingTheProgramMinimizesIt) {
  Shell& shell = Build();
  shell.ApplicationActive(true);
  shell.ApplicationActive(false);
  EXPECT_FALSE(window->isMinimized());  // a framed window stays
  shell.ApplicationActive(true);
  shell.ApplyLayout(0xC001);
  ProcessFor(20);
  // A moment without activation (a window manager re-stacking the window) is no leaving.
  shell.ApplicationActive(false);
  shell.ApplicationActive(true);
  ProcessFor(400);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isFullScreen());

  shell.ApplicationActive(false);
  ProcessFor(400);
  EXPECT_TRUE(window->isMinimized());
  // Once minimized, further reports of the same loss change nothing.
  shell.ApplicationActive(false);
  ProcessFor(400);
  EXPECT_TRUE(window->isMinimized());
  shell.ApplicationActive(true);
  ProcessFor(20);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_EQ(window->geometry(), ScreenRect());
  // Back and active: it stays, it does not minimize again by itself.
  ProcessFor(400);
  EXPECT_FALSE(window->isMinimized());

  // Out of full screen a pending loss is forgotten.
  shell.ApplicationActive(false);
  shell.ApplyLayout(0xC000);
  ProcessFor(400);
  EXPECT_FALSE(window->isMinimized());
}

TEST_F(ShellTest, AltWithALetterOpensTheMenuOfThatLetterWhereverTheFocusIs) {
  Shell& shell = Build();
  window->show();
  window->activateWindow();
  // The result is not checked: if the window does not become active within two seconds, the key is
  // still delivered through the fallback below.
  ProcessUntil([&] { return window->isActiveWindow(); }, 2000);
  shell.view()->setFocus();
  QWidget* focus = QApplication::focusWidget();
  if (!focus) focus = window.get();  // no focus at all: the key goes to the window
  // Sent to the widget with the focus and not to the menu bar, so the menu opens only if the shell
  // catches the key on its way.
  QKeyEvent altV(QEvent::KeyPress, Qt::Key_V, Qt::AltModifier);
  QCoreApplication::sendEvent(focus, &altV);
  EXPECT_TRUE(shell.menuBar()->menuMode());
  EXPECT_TRUE(SharedPopupModel().shown);
  // Closed before the next key, so that menuMode can be true afterwards only if the second letter
  // opened a menu.
  shell.menuBar()->CloseMenu(false);
  // A letter no heading has goes nowhere.
  QKeyEvent altJ(QEvent::KeyPress, Qt::Key_J, Qt::AltModifier);
  QCoreApplication::sendEvent(focus, &altJ);
  EXPECT_FALSE(shell.menuBar()->menuMode());
}

// The key that closes a menu is the menu's: Escape closing the picture list's context menu
// does not also reach the window, where it would switch to Explorer.
TEST_F(ShellTest, EscapeClosingAContextMenuGoesNoFurther) {
  Shell& shell = Build();
  window->show();
  window->activateWindow();
  ProcessUntil([&] { return window->isActiveWindow(); }, 2000);
  shell.ApplyLayout(shell.ComposeLayout() | kLayoutPictureList);
  ProcessFor(20);
  auto* list = shell.pictureListPane()->findChild<QAbstractItemView*>();
  ASSERT_NE(list, nullptr);
  const QPoint at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &press);
  ProcessFor(20);
  ASSERT_TRUE(SharedPopupModel().shown);
  // The pane floats in a window of its own: the keyboard stays with its list.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &escape);
  ProcessFor(20);
  EXPECT_FALSE(SharedPopupModel().shown);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);
  // With the menu closed, Escape in the list is the program's again: Explorer.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &again);
  ProcessFor(20);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
}

TEST_F(ShellTest, ExplorerViewSwapsTheMainPaneAndTheBarItems) {
  Shell& shell = Build();
  auto* stack = static_cast<QStackedLayout*>(shell.mainHost()->layout());
  EXPECT_EQ(stack->currentWidget(), shell.view());
  Command(kCmdExplorerView);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  EXPECT_EQ(stack->currentWidget(), shell.explorer()->control());
  EXPECT_TRUE(Visible(shell.menuBar(), kCmdModeMenu));
  EXPECT_FALSE(Visible(shell.toolbar(), kCmdNextFile));
  // Explorer mode's own panes: toolbar and tree.
  EXPECT_TRUE(shell.Panes().tree);
  EXPECT_FALSE(shell.Panes().secondaryToolbar);
  EXPECT_EQ(window->windowTitle(), "Glancerly");

  // Esc in Picture mode is the same command.
  Command(kCmdExplorerView);
  EXPECT_EQ(stack->currentWidget(), shell.view());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &esc);
  ProcessUntil([] { return TheMainFrame().viewMode == ViewMode::Explorer; }, 2000);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
}

TEST_F(ShellTest, OpeningAFolderFillsTheControlsAndTheViewShowsItsPictures) {
  pictures.Picture("a.png", 40, 30, qRgb(255, 0, 0));
  pictures.Picture("b.png", 50, 20, qRgb(0, 0, 255));
  pictures.Picture("c.bmp", 60, 10, qRgb(0, 255, 0));
  Shell& shell = Build(ViewMode::Picture, pictures.root());
  // Everything below needs the folder read and the first picture shown, so the test stops here if
  // that does not happen in time.
  ASSERT_TRUE(WaitForPicture("a.png"));
  EXPECT_EQ(window->windowTitle(), "a.png");
  EXPECT_EQ(StatusText(), "File 1 of 3");
  // On file 1 of 3 there is nothing before it, so the button for the first file is disabled while
  // the one for the next is enabled. On file 2 the first one is enabled too.
  EXPECT_EQ(shell.toolbar()->FindItem(CommandNumber(kCmdFirstFile))->Disabled(), true);
  EXPECT_EQ(shell.toolbar()->FindItem(CommandNumber(kCmdNextFile))->Disabled(), false);

  Command(kCmdNextFile);
  ASSERT_TRUE(WaitForPicture("b.png"));
  EXPECT_EQ(StatusText(), "File 2 of 3");
  EXPECT_FALSE(shell.toolbar()->FindItem(CommandNumber(kCmdFirstFile))->Disabled());

  // The picture list pane shows the level's pictures with the current one selected.
  Command(kCmdPictureList);
  ASSERT_TRUE(shell.Panes().pictureList);
  QAbstractItemModel* rows = shell.pictureListPane()->list()->model();
  EXPECT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(rows->data(rows->index(2, 0)).toString(), "c.bmp");
  // Rows count from 0, so b.png, file 2 of 3, is row 1.
  EXPECT_EQ(shell.pictureListPane()->list()->currentIndex().row(), 1);
  // The current row has green text. The picture b.png itself is blue, so the colour marks the row
  // and is not taken from the file.
  EXPECT_EQ(rows->data(rows->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
}

// A path typed in the address bar while the explorer is shown: the file becomes the current
// picture, the list has the keys again, and T shows that file. A file handed over from
// outside goes to the picture view at once.
TEST_F(ShellTest, AFileOpenedInExplorerIsTheCurrentPictureAndTheListKeepsTheKeys) {
  std::filesystem::create_directories(pictures.Path("first"));
  pictures.Picture("first/a.png", 40, 30, qRgb(255, 0, 0));
  pictures.Picture("autumn.png", 40, 30, qRgb(255, 128, 0));
  std::string winter = pictures.Picture("winter.png", 30, 40, qRgb(0, 0, 255));
  Shell& shell = Build(ViewMode::Explorer, pictures.Path("first"));
  window->show();
  window->activateWindow();
  ProcessUntil([&] { return window->isActiveWindow(); }, 2000);
  ASSERT_TRUE(ProcessUntil([] { return ThePictureList().folderPath.ends_with("/first"); }));
  ProcessUntil([] { return !FolderLoaderRunning(); });

  ComboField* address = shell.controls()->address();
  address->FocusField();
  ASSERT_NE(address->editBox(), nullptr);
  address->editBox()->setText(QString::fromStdString(winter));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(address->editBox(), &enter);
  ASSERT_TRUE(ProcessUntil(
      [&] { return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.root(); }));
  ProcessFor(20);
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  EXPECT_EQ(QApplication::focusWidget(), shell.explorer()->control());
  EXPECT_EQ(shell.controls()->folders()->shownText(), "winter.png");
  ListControl* list = shell.explorer()->control();
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{list->focusItem()});
  EXPECT_EQ(shell.explorer()->RowText(list->focusItem(), 0), "winter.png");

  // T reaches the list, not the address field, and shows the opened file.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t");
  QCoreApplication::sendEvent(focus, &t);
  ASSERT_TRUE(WaitForPicture("winter.png"));
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);
  EXPECT_EQ(StatusText(), "File 2 of 2");
  EXPECT_EQ(TheNavigationModels().address.text, pictures.root());

  // Handed over while the explorer is shown: the picture view shows the file.
  Command(kCmdExplorerView);
  ASSERT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  OpenPath(TheMainFrame(), pictures.Path("first/a.png"));  // where a hand-over ends
  ASSERT_TRUE(WaitForPicture("a.png"));
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);
  QWidget* viewFocus = QApplication::focusWidget();
  EXPECT_TRUE(viewFocus == shell.view() || shell.view()->isAncestorOf(viewFocus));

  // A folder chosen in the folder combo while the explorer is shown: the list has the keys.
  Command(kCmdGoUp);
  ASSERT_TRUE(ProcessUntil(
      [&] { return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.root(); }));
  Command(kCmdExplorerView);
  ASSERT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  ComboField* folders = shell.controls()->folders();
  folders->setFocus();
  folders->OpenList();
  ASSERT_TRUE(folders->listOpen());
  QKeyEvent f(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, "f");
  QCoreApplication::sendEvent(folders, &f);
  QCoreApplication::sendEvent(folders, &enter);
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.Path("first");
  }));
  ProcessFor(20);
  // The list was a window of its own: what the main window gives the keys to when active.
  EXPECT_EQ(window->focusWidget(), shell.explorer()->control());
}

TEST_F(ShellTest, TheWheelWithTheLeftButtonHeldRunsItsMouseShortcutOverTheBars) {
  pictures.Picture("w.png", 80, 60, qRgb(9, 9, 9));
  Shell& shell = Build(ViewMode::Picture, pictures.root());
  ASSERT_TRUE(WaitForPicture("w.png"));
  // The steps below are relative to this value: one turn goes from 100 to 90 and the opposite one
  // back to 100.
  ASSERT_EQ(CurrentFacts().zoom, 100);
  // Over the toolbar, which leaves the wheel to the main window.
  QPointF at = shell.toolbar()->mapTo(window.get(), QPoint(5, 5));
  // A delta of 120 is one notch of a common wheel, positive when turned away from the user. The
  // event goes to the window itself, with the position over the toolbar.
  auto turn = [&](int delta, Qt::MouseButtons buttons) {
    QWheelEvent wheel(at, window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), buttons,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &wheel);
    QCoreApplication::processEvents();
  };
  turn(120, Qt::LeftButton);  // "Zoom out" by default
  EXPECT_EQ(CurrentFacts().zoom, 90);
  turn(-120, Qt::LeftButton);  // "Zoom in"
  EXPECT_EQ(CurrentFacts().zoom, 100);
  // Without a shortcut for it the turn is the view's, which scrolls and never zooms.
  TheOptions().mouseLeftWheelUp = 0;
  // A shortcut of 0 means none. The option is changed after the shell was built and still counts,
  // so it is looked up when the wheel turns.
  turn(120, Qt::LeftButton);
  turn(120, Qt::NoButton);
  EXPECT_EQ(CurrentFacts().zoom, 100);
}

TEST_F(ShellTest, MenuRequestsOpenTheSharedPopupUnderTheirBar) {
  Shell& shell = Build();
  window->show();
  // The request a bar makes to have a menu opened: 11 is the item with the text "&File", and the
  // menu bar is named as the sender.
  SendUiMessage(window.get(), kMsgBuildMenu, 11, 0, shell.menuBar());
  PopupModel& popup = SharedPopupModel();
  ASSERT_TRUE(popup.shown);
  // items is a pointer and may be null, so it is tested before it is followed.
  ASSERT_TRUE(popup.items && !popup.items->empty());
  EXPECT_EQ(ShownText(*(*popup.items)[0]), "Open file");
  EXPECT_EQ((*popup.items)[0]->keyText, "Ctrl+O");
  shell.menuBar()->CloseMenu(false);
  EXPECT_FALSE(popup.shown);

  // The context menu opens beside the cursor, from a bar that is shown.
  Command(kCmdContextMenu);
  EXPECT_TRUE(popup.shown);
  shell.secondaryToolbar()->CloseMenu(false);
}

TEST_F(ShellTest, EditModeShowsItsGroupAndTheSecondaryToolbarOnlyWhileNeeded) {
  TheOptions().pictureLayout = 0x4000;  // the secondary toolbar hidden
  Shell& shell = Build();
  ASSERT_FALSE(shell.Panes().secondaryToolbar);
  // The layout word hid the bar, so edit mode shows it just for its own time and has to hide it
  // again afterwards.
  shell.SetEditTools(true);
  EXPECT_TRUE(shell.Panes().secondaryToolbar);
  EXPECT_TRUE(Visible(shell.secondaryToolbar(), kCmdStopEdit));
  shell.SetEditTools(false);
  EXPECT_FALSE(shell.Panes().secondaryToolbar);
  EXPECT_FALSE(Visible(shell.secondaryToolbar(), kCmdStopEdit));

  // Shown by the user before: it stays when edit mode ends.
  Command(kCmdSecondaryToolbar);
  // This time the bar was visible when edit mode began. Its state at that moment decides what
  // happens at the end, so it stays.
  shell.SetEditTools(true);
  shell.SetEditTools(false);
  EXPECT_TRUE(shell.Panes().secondaryToolbar);
}

TEST_F(ShellTest, TheClipboardDecidesWhetherAPictureCanBePasted) {
  Build();
  QGuiApplication::clipboard()->setText("words");
  // Waiting for a value that should not change is not possible, so the events get a moment to run
  // and the flag must still be 0.
  ProcessFor(10);
  EXPECT_EQ(TheMainFrame().clipboardHasBitmap, 0);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  ProcessUntil([] { return TheMainFrame().clipboardHasBitmap == 1; }, 2000);
  EXPECT_EQ(TheMainFrame().clipboardHasBitmap, 1);
  // The clipboard belongs to the whole process; an image left in it would reach the tests that
  // follow.
  QGuiApplication::clipboard()->clear();
}

// Copy outside edit mode puts the picture shown on the clipboard, as it does in edit mode.
TEST_F(ShellTest, CopyPutsTheShownPictureOnTheClipboardOutsideEditMode) {
  pictures.Picture("a.png", 40, 30, qRgb(255, 0, 0));
  pictures.Picture("b.png", 50, 20, qRgb(0, 0, 255));
  Build(ViewMode::Picture, pictures.root());
  ASSERT_TRUE(WaitForPicture("a.png"));
  Command(kCmdNextFile);
  ASSERT_TRUE(WaitForPicture("b.png"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (CommandId before : {kCmdNone, kCmdEditImage}) {
    clipboard->clear();
    ProcessFor(10);
    if (before != kCmdNone) Command(before);
    Command(kCmdCopy);
    ProcessFor(10);
    QImage copied = clipboard->image();
    EXPECT_EQ(copied.size(), QSize(50, 20)) << CommandNumber(before);
    if (!copied.isNull()) {
      EXPECT_EQ(copied.pixelColor(10, 10), QColor(0, 0, 255));
    }
  }
  clipboard->clear();
}

TEST_F(ShellTest, ClosingStoresTheLayoutAndTheNextStartRestoresIt) {
  pictures.Picture("one.png", 30, 30, qRgb(10, 20, 30));
  Shell& shell = Build(ViewMode::Picture, pictures.root());
  ASSERT_TRUE(WaitForPicture("one.png"));
  Command(kCmdDirectoryTree);
  Command(kCmdFullScreen);
  ASSERT_TRUE(shell.Panes().tree);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(TheMainFrame().shutdownDone);
  window.reset();

  // What the next start reads.
  FreshProgram(program);
  ASSERT_TRUE(LoadSettings(TheMainFrame().recentFolders, TheMainFrame().recentArchives));
  Options& o = TheOptions();
  EXPECT_EQ(o.startMode, 2);
  EXPECT_EQ(o.pictureLayout & (kLayoutTree | kLayoutToolbar), kLayoutTree | kLayoutToolbar);
  EXPECT_EQ(o.displayFlags & kDisplayFullScreen, kDisplayFullScreen);
  // Closed in full screen: the window from before it is kept, shown normally.
  EXPECT_EQ(o.windowLeft, 20);
  EXPECT_EQ(o.windowRight, 720);
  EXPECT_EQ(o.windowShowState, 0);
  ASSERT_FALSE(TheMainFrame().recentFolders.empty());
  EXPECT_EQ(TheMainFrame().recentFolders.front()->path, pictures.root());
  EXPECT_EQ(TheMainFrame().recentFolders.front()->lastFile, "one.png");
  EXPECT_FALSE(o.dockLayout.empty());

  window = std::make_unique<MainWindow>(TheMainFrame(), o, nullptr);
  Shell& next = window->BuildShell();
  StartPlan plan =
      PlanStart("", o.startMode, o.generalFlags & ~kOptShowIntro, TheMainFrame().recentFolders, "");
  TheMainFrame().viewMode = plan.viewMode;
  next.Start(plan);
  ProcessFor(20);
  EXPECT_TRUE(next.Panes().tree);
  EXPECT_EQ(TheMainFrame().fullScreen, 1);
  EXPECT_EQ(window->geometry(), ScreenRect());
  ASSERT_TRUE(WaitForPicture("one.png"));
  // Leaving full screen goes back to the window saved before it.
  Command(kCmdFullScreen);
  EXPECT_EQ(window->geometry(), QRect(20, 30, 700, 500));
}

TEST_F(ShellTest, TheIntroShowsTheTargetInTheAddressBarWithoutOpeningIt) {
  pictures.Picture("x.png", 10, 10, qRgb(1, 2, 3));
  window = std::make_unique<MainWindow>(TheMainFrame(), TheOptions(), nullptr);
  Shell& shell = window->BuildShell();
  StartPlan plan;
  plan.viewMode = ViewMode::Picture;
  plan.target = pictures.root();
  plan.showIntro = true;
  shell.Start(plan);
  ProcessFor(50);
  EXPECT_EQ(TheMainFrame().introShown, 1);
  // The quick-start page, drawn at its own size, not an error page.
  const PageSlot& page = shell.view()->core().state().pages[0];
  ASSERT_NE(page.picture, nullptr);
  EXPECT_EQ(page.picture->title, "Glancerly 4.2");
  EXPECT_EQ(page.picture->message, "");
  EXPECT_GT(page.imageWidth, kErrorPageWidth);
  EXPECT_GT(page.imageHeight, kErrorPageHeight);
  EXPECT_EQ(page.imageHeight, page.image()->height);
  EXPECT_EQ(ThePictureList().folderPath, "");
  EXPECT_EQ(TheNavigationModels().address.text, pictures.root());
  EXPECT_EQ(shell.controls()->address()->shownText().toStdString(), pictures.root());
}

TEST_F(ShellTest, SearchDuplicateFilesOpensItsDialogOnTheBrowsedFolder) {
  pictures.Picture("a.png", 40, 30, qRgb(255, 0, 0));
  Build(ViewMode::Picture, pictures.root());
  ASSERT_TRUE(WaitForPicture("a.png"));
  std::vector<std::string> listed;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<DuplicateSearchDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    listed = dialog->folders();
    dialog->close();
  });
  Command(kCmdSearchDuplicates);
  EXPECT_EQ(listed, std::vector<std::string>{pictures.root()});
}

// Batch convert started in Explorer mode: for the command's duration the view is the main
// pane, in edit mode, and while the chain is chosen it shows the first input (b.png, added
// first); afterwards it holds the picture it held before, edit mode ends and the explorer
// comes back. GLANC_BATCH_SCREENSHOTS names a folder for a picture of the window meanwhile
// (run the test through tests/support/run_on_xvfb.sh for a real one).
TEST_F(ShellTest, BatchConvertWorksInTheViewInEditModeAndGivesTheExplorerBack) {
  pictures.Picture("a.png", 40, 30, qRgb(255, 0, 0));
  pictures.Picture("b.png", 160, 90, qRgb(0, 0, 255));
  pictures.Picture("c.png", 60, 10, qRgb(0, 255, 0));
  Shell& shell = Build(ViewMode::Explorer, pictures.root());
  ASSERT_TRUE(ProcessUntil(
      [] { return !FolderLoaderRunning() && ThePictureList().currentLevel->PictureCount() == 3; }));
  TheOptions().batchFolder = pictures.Path("out");
  const ViewCore& view = shell.view()->core();
  std::string during;
  bool done = false;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (clock.elapsed() > 20000) {  // what was waited for never came: the dialog goes
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    if (modal->objectName() == "201") {
      auto* available = modal->findChild<QListWidget*>("1105");
      available->item(1)->setSelected(true);
      modal->findChild<QPushButton*>("1106")->click();  // b first
      modal->findChild<QPushButton*>("1099")->click();  // then the others
      modal->findChild<QComboBox*>("1103")->setCurrentIndex(FindEncoder("PNG"));
      modal->findChild<QPushButton*>("1104")->click();
    } else if (modal->objectName() == "202" && view.state().currentIndex == 1 &&
               CurrentFacts().validPicture) {
      during = std::string(TheMainFrame().viewMode == ViewMode::Picture ? "view" : "explorer") +
               (shell.view()->InEditMode() ? ", edit" : "") + ", " +
               TheNavigationModels().windowTitle;
      const QByteArray folder = qgetenv("GLANC_BATCH_SCREENSHOTS");
      if (!folder.isEmpty() && QGuiApplication::platformName() == "xcb") {
        modal->move(window->frameGeometry().right() + 10, 30);  // beside the view, not over it
        ProcessFor(500);
        QProcess::execute("import", {"-window", "root", QString(folder) + "/batch_step2.png"});
      }
      modal->findChild<QPushButton*>("2")->click();
      done = true;
    }
  });
  poll.start(20);
  Command(kCmdBatchConvert);
  poll.stop();
  EXPECT_TRUE(done);
  EXPECT_EQ(during, "view, edit, b.png");
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  EXPECT_FALSE(shell.view()->InEditMode());
  // The picture leaving the explorer showed, the folder's first, before the chain was chosen.
  EXPECT_EQ(view.state().currentIndex, 0);
}

}  // namespace
}  // namespace glanc
