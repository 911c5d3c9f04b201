/*
 * Drives the Qt navigation widgets and checks them against the shared navigation models. Data goes
 * two ways: a test writes a model and calls Sync to bring the widget up to date, or acts on the
 * widget and calls TakeChoice or TakeEnter to bring the input back into the model. The list pane
 * instead sends a chosen picture to the view, and the open dialog runs modally while a timer
 * answers it. The picture list, options, command table and main frame are global, so the fixture
 * sets them up before each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListView>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/command_owners.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "app/shortcut_map.h"
#include "base/port.h"
#include "browse/gui/navigation_controls.h"
#include "browse/gui/open_file_dialog.h"
#include "browse/gui/picture_list_pane.h"
#include "browse/list_entry.h"
#include "browse/picture_list.h"
#include "settings/command_table.h"
#include "settings/options.h"
#include "support/fake_panes.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "ui/combo_field.h"
#include "ui/toolbar.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// Folder combo rows follow from SetUp: 0 is holidays, 1 is comic.cbz, and the pictures a.jpg to
// d.bmp are rows 2 to 5.
class NavigationWidgetsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetNavigation();
    CreateOptions();
    ResetCommandTable();
    RebuildShortcutMap();
    TheMainFrame().viewMode = ViewMode::Picture;
    Create(ThePictureList());
    UsePort(&fake);
    PictureList& list = ThePictureList();
    list.folderPath = "/pics";
    list.root.containers.push_back(MakeContainerEntry("holidays", "holidays", kFolderContainer));
    list.root.containers.push_back(MakeContainerEntry("comic.cbz", "comic.cbz", kArchiveContainer));
    list.root.folderCount = 1;
    for (const char* name : {"a.jpg", "b.png", "c.gif", "d.bmp"})
      list.root.pictures.push_back(MakePictureEntry(name, name));
    view.goTo = [this](int32_t step, int32_t index) { goTos.push_back({step, index}); };
    TheMainFrame().panes = Panes{.view = &view};
  }
  // The globals point at view and fake, which are members of this fixture, so they must let go
  // before it is destroyed.
  void TearDown() override {
    ResetNavigation();
    TheMainFrame().panes = Panes{};
    Create(ThePictureList());
    UsePort(nullptr);
  }

  FakePort fake;
  FakeView view;
  std::vector<std::pair<int32_t, int32_t>> goTos;
};

TEST_F(NavigationWidgetsTest, TheCombosShowTheModelsRowsOrTheirText) {
  Toolbar toolbar(nullptr, 30026);
  Toolbar secondary(nullptr, 30073);
  NavigationControls controls(&toolbar, &secondary);
  NavigationModels& models = TheNavigationModels();
  models.folderCombo.text = "Loading...";
  controls.Sync();
  EXPECT_EQ(controls.folders()->shownText(), "Loading...");

  // Six rows with row 3 selected and no text: two containers come first, so row 3 is picture 1,
  // b.png.
  models.folderCombo = {6, 3, ""};
  models.archiveCombo.text = "Not browsing archive";
  controls.Sync();
  EXPECT_EQ(controls.folders()->model().count, 6);
  EXPECT_EQ(controls.folders()->shownText(), "b.png");
  EXPECT_EQ(controls.folders()->RowText(0), "holidays");
  EXPECT_EQ(controls.folders()->RowIcon(0), &NavigationControls::FolderIcon());
  EXPECT_EQ(controls.folders()->RowIcon(1), &NavigationControls::ArchiveIcon());
  EXPECT_EQ(controls.folders()->RowIcon(2), nullptr);
  EXPECT_EQ(controls.archives()->shownText(), "Not browsing archive");

  // A redraw that changes nothing leaves an open list open; a change closes it.
  controls.folders()->OpenList();
  ASSERT_TRUE(controls.folders()->listOpen());
  controls.Sync();
  EXPECT_TRUE(controls.folders()->listOpen());
  models.folderCombo.selected = 4;
  controls.Sync();
  EXPECT_FALSE(controls.folders()->listOpen());
  EXPECT_EQ(controls.folders()->shownText(), "c.gif");

  // A row chosen in the list goes to the model before the command runs.
  controls.folders()->SelectFieldRow(5);
  controls.TakeChoice(controls.folders()->id(), kNotifyRowChosen);
  EXPECT_EQ(models.folderCombo.selected, 5);
}

TEST_F(NavigationWidgetsTest, TheAddressBarKeepsWhatIsTypedUntilItsModelChanges) {
  Toolbar toolbar(nullptr, 30026);
  Toolbar secondary(nullptr, 30073);
  NavigationControls controls(&toolbar, &secondary);
  NavigationModels& models = TheNavigationModels();
  models.address.text = "/pics";
  models.address.items = {"/pics", "/old"};
  controls.Sync();
  ComboField* address = controls.address();
  EXPECT_EQ(address->model().count, 2);
  EXPECT_EQ(address->RowText(1), "/old");
  EXPECT_EQ(address->shownText(), "/pics");

  // Text typed into the edit box is not in the model until Enter, so Sync has to tell a changed
  // model from a changed box.
  address->FocusField();
  ASSERT_NE(address->editBox(), nullptr);
  address->editBox()->setText("/typed/so/far");
  controls.Sync();  // a picture was shown meanwhile: nothing of the address bar changed
  EXPECT_EQ(address->editBox()->text(), "/typed/so/far");

  // Enter takes the typed text into the model.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(address->editBox(), &enter);
  controls.TakeEnter(address->id());
  EXPECT_EQ(models.address.text, "/typed/so/far");

  models.address.text = "/pics/new";
  controls.Sync();
  EXPECT_EQ(address->shownText(), "/pics/new");

  // A chosen recent folder becomes the text to open.
  address->SelectFieldRow(1);
  controls.TakeChoice(address->id(), kNotifyRowChosen);
  EXPECT_EQ(models.address.text, "/old");
}

TEST_F(NavigationWidgetsTest, ThePictureListPaneShowsTheLevelAndTakesItsKeys) {
  PictureListPane pane;
  pane.resize(200, 300);
  pane.show();
  PictureListPaneModel& model = TheNavigationModels().pane;
  // Four rows with row 2 selected. The pane lists pictures without the containers, so row 3 is
  // d.bmp here but b.png in the folder combo.
  model = {true, 4, 2, 2, true, true};
  pane.Sync();
  QAbstractItemModel* rows = pane.list()->model();
  ASSERT_EQ(rows->rowCount(), 4);
  EXPECT_EQ(rows->data(rows->index(3, 0)).toString(), "d.bmp");
  EXPECT_EQ(pane.list()->currentIndex().row(), 2);
  // Row 2 gets a colour of its own; row 1 returns no value, which leaves its colour to the view.
  EXPECT_EQ(rows->data(rows->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
  EXPECT_FALSE(rows->data(rows->index(1, 0), Qt::ForegroundRole).isValid());
  EXPECT_FALSE(pane.list()->isWrapping());
  EXPECT_EQ(pane.list()->gridSize().width(), 200 - 20);

  // The arrows move in the list; Enter shows the selected picture.
  pane.list()->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(pane.list(), &down);
  EXPECT_EQ(pane.list()->currentIndex().row(), 3);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(pane.list(), &enter);
  ASSERT_EQ(goTos.size(), 1u);
  // Step 0 goes with an absolute index: Down moved from row 2 to 3, and Enter asks for picture 3.
  EXPECT_EQ(goTos[0], (std::pair<int32_t, int32_t>{0, 3}));
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);

  // The one-item menu switches to columns of 100 with horizontal scrolling.
  EXPECT_STREQ(PaneOrientationItem(), "Horizontal scroll");
  // The item names the layout it would switch to, so its text flips once the command has changed
  // the display flag; Sync then applies the layout to the list.
  SendUiMessage(&pane, kMsgCommand, PictureListPane::kPaneOrientationCommand);
  pane.Sync();
  EXPECT_STREQ(PaneOrientationItem(), "Vertical scroll");
  EXPECT_TRUE(pane.list()->isWrapping());
  EXPECT_EQ(pane.list()->gridSize().width(), 100);
  EXPECT_EQ(TheOptions().displayFlags & kDisplaySingleColumnList, 0u);

  // Fewer rows after a delete.
  model.rows = 3;
  // Row 3 was current and no longer exists, so the row count and the selection change together
  // before Sync.
  model.selected = 1;
  pane.Sync();
  EXPECT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(pane.list()->currentIndex().row(), 1);
}

TEST_F(NavigationWidgetsTest, TheOpenDialogOffersTheFiltersWithoutLetterCase) {
  OpenDialogRequest request;
  request.filters = OpenDialogFilters(".JPG;.PNG", ".ZIP", "");
  QStringList filters = OpenDialogNameFilters(request);
  ASSERT_EQ(filters.size(), 3);
  // Each letter becomes a pair such as [jJ], so Shot.JPG and shot.jpg both match on a file system
  // that tells case apart.
  EXPECT_EQ(filters[0], "Picture files (*.[jJ][pP][gG] *.[pP][nN][gG])");
  EXPECT_EQ(filters[2], "All files (*)");

  test::TempFolder temp("open");
  const std::string folder = temp.path();
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // dialog looks for it.
  std::ofstream(folder + "/Shot.JPG") << "x";
  request.folder = folder;
  request.initialFile = folder + "/Shot.JPG";
  // Filter indexes in the request count from 1: 2 preselects filters[1], the archives, which the
  // poll records as 1.
  request.filterIndex = 2;
  int chosenAtOpen = -1;
  // RunOpenFileDialog returns when the dialog closes, so the answer has to come from a timer that
  // fires while the dialog is running.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, &filters, &chosenAtOpen] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    // The timer is still inside its own timeout signal, so it must not be deleted on the spot.
    poll->deleteLater();
    // The dialog may report the filter with or without its pattern part, so both forms are
    // compared.
    QString shown = dialog->selectedNameFilter();
    for (int i = 0; i < filters.size(); i++)
      if (filters[i] == shown || filters[i].startsWith(shown + " (")) chosenAtOpen = i;
    EXPECT_EQ(dialog->windowTitle(), "Select a file to open");
    dialog->selectNameFilter(filters[0]);
    // accept is protected in QFileDialog but public in QDialog; as it is virtual, the call still
    // runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  poll->start();
  int32_t index = 0;
  std::optional<std::string> path = RunOpenFileDialog(nullptr, request, &index);
  EXPECT_EQ(chosenAtOpen, 1);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder + "/Shot.JPG");
  EXPECT_EQ(index, 1);
}

}  // namespace
}  // namespace glanc
