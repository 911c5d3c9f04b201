// Dialogs 211 and 212 of the duplicate search on Qt's offscreen platform: the folder list
// and its messages, a scan stopped and one finished, the comparison's rows and colours, its
// end with and without groups, and deleting rows.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>

#include "settings/command_owners.h"
#include "base/port.h"
#include "base/size_text.h"
#include "browse/picture_list.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "tools/dup_tree.h"
#include "tools/gui/duplicate_gui.h"
#include "tools/gui/duplicate_results_dialog.h"
#include "tools/gui/duplicate_search_dialog.h"

namespace glanc {
namespace {

// Runs the event loop until done() holds; false when it never does.
template <class Done>
bool Until(Done done) {
  // Each turn that is not done sleeps 1 ms, so a condition that never holds fails after some 20
  // seconds or more instead of hanging the run.
  for (int i = 0; i < 20000 && !done(); i++) {
    QCoreApplication::sendPostedEvents();
    // Objects released with deleteLater() need this explicit delivery, as no exec() loop runs here
    // and processEvents() alone would leave them alive. Tests that wait for a QPointer to become
    // null depend on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!done()) QThread::msleep(1);
  }
  return done();
}

// A scan and a comparison that wait for their stop before they run, so that Cancel
// certainly comes while they are going.
void WaitForStop(std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  // The predicate is false for good and nobody notifies, so only a stop request ends the wait. The
  // overload that takes a stop token exists only on condition_variable_any. Without a stop request
  // this blocks forever.
  wake.wait(lock, stop, [] { return false; });
}
// Takes the place of the dialog's own scan function. The real CollectCandidates() then runs with a
// stop already requested, so the test sees its true behaviour when stopped.
bool CollectOnceStopped(const DuplicateScan& scan, std::stop_token stop,
                        std::vector<DuplicateFile>& candidates, std::atomic<uint64_t>* seen) {
  WaitForStop(stop);
  return CollectCandidates(scan, stop, candidates, seen);
}
// The same for the comparison: FindDuplicates() starts with its stop already requested.
bool FindOnceStopped(std::vector<DuplicateFile> candidates, const DuplicateCompare& compare,
                     std::stop_token stop, std::vector<DuplicateFile>& results) {
  WaitForStop(stop);
  return FindDuplicates(std::move(candidates), compare, stop, results);
}

// Keeps the paths in place of opening anything, so a test can check what a double click asked for.
struct RecordedActions final : DuplicateActions {
  std::vector<std::string> opened, shown;
  void OpenFile(const std::string& path) override { opened.push_back(path); }
  void ShowFolder(const std::string& folder) override { shown.push_back(folder); }
};

class DuplicateDialogs : public testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    // Messages go to the fake port from here on, so no message box waits for a user. It records
    // what was shown and replies with the queued answers.
    UsePort(&fake);
  }
  // The fake is a member of the fixture and is about to be destroyed, so the global pointer to it
  // is cleared first.
  void TearDown() override { UsePort(nullptr); }

  std::vector<std::string> Listed(DuplicateSearchDialog& d) {
    std::vector<std::string> rows;
    auto* list = d.findChild<QListWidget*>("1105");
    for (int i = 0; i < list->count(); i++) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  std::vector<DuplicateFile> Candidates(const std::string& folder) {
    DuplicateScan scan;
    scan.folders = {folder};
    scan.subfolders = true;
    std::vector<DuplicateFile> candidates;
    // An empty stop token can never be stopped, so the scan runs to its end on the calling thread.
    CollectCandidates(scan, {}, candidates);
    return candidates;
  }

  FakePort fake;
  DupTree tree;
  RecordedActions actions;
};

// Widgets are found by object name, which is the control number as text. In the search dialog 1106
// adds a folder, 1107 removes the selected ones, 1100 empties the list, 1104 starts the scan and 2
// cancels. In the results dialog 1107 deletes files and 2 closes. An unknown number gives null.
QPushButton* Button(QWidget& w, const char* id) {
  return w.findChild<QPushButton*>(id);
}

TEST_F(DuplicateDialogs, SearchDialogListsTheBrowsedFolderAndTheStoredBoxes) {
  Options& options = TheOptions();
  // One box is set and the other cleared, so the test shows that each follows its own flag.
  options.generalFlags =
      (options.generalFlags | kOptDuplicateSubfolders) & ~kOptDuplicatePicturesOnly;
  // The folder is passed with a slash at its end and must be listed without it.
  DuplicateSearchDialog d(nullptr, tree.root() + "/", options);
  EXPECT_EQ(d.objectName(), "211");
  EXPECT_EQ(d.windowTitle(), "Search for duplicate files");
  EXPECT_EQ(Listed(d), std::vector<std::string>{tree.root()});
  EXPECT_TRUE(d.findChild<QCheckBox*>("1126")->isChecked());
  EXPECT_FALSE(d.findChild<QCheckBox*>("1127")->isChecked());
  EXPECT_TRUE(Button(d, "1104")->isDefault());
}

TEST_F(DuplicateDialogs, SearchDialogKeepsItsFolderList) {
  DuplicateSearchDialog d(nullptr, "/base", TheOptions());
  auto* edit = d.findChild<QLineEdit*>("1101");
  auto* list = d.findChild<QListWidget*>("1105");
  // The edit is still empty, so this click only brings up the message.
  Button(d, "1106")->click();
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Please enter directory name!");
  EXPECT_EQ(fake.shown[0].caption, "Error");
  // A relative name is taken from the browsed folder: "pics" becomes /base/pics. "/base/pics/" and
  // "/base/./pics" are the same folder and add no row. /base/pics may stand beside /base while no
  // scan has started.
  for (const char* text : {"pics", "/base/pics/", "/other", "/base/./pics", "/pics2"}) {
    edit->setText(text);
    Button(d, "1106")->click();
  }
  EXPECT_EQ(Listed(d), (std::vector<std::string>{"/base", "/base/pics", "/other", "/pics2"}));
  // Rows 1 and 3 are /base/pics and /pics2. Both must go in one click, though removing one shifts
  // the rows after it.
  list->item(1)->setSelected(true);
  list->item(3)->setSelected(true);
  Button(d, "1107")->click();
  EXPECT_EQ(Listed(d), (std::vector<std::string>{"/base", "/other"}));
  Button(d, "1100")->click();
  EXPECT_TRUE(Listed(d).empty());
  // With an empty list the start button gives a message and no scan begins.
  Button(d, "1104")->click();
  ASSERT_EQ(fake.shown.size(), 2u);
  EXPECT_EQ(fake.shown[1].text, "Empty input list");
  EXPECT_EQ(fake.shown[1].caption, "Error");
  EXPECT_FALSE(d.scanning());
}

TEST_F(DuplicateDialogs, AFinishedScanEndsTheDialogAndStoresTheBoxes) {
  tree.File("pics/a.jpg", "same");
  tree.File("pics/sub/b.jpg", "same");
  tree.File("pics/sub/c.txt", "same");
  Options& options = TheOptions();
  // Both flags start cleared, so finding them set at the end shows that the dialog stored them.
  options.generalFlags &= ~(kOptDuplicateSubfolders | kOptDuplicatePicturesOnly);
  DuplicateSearchDialog d(nullptr, tree.Path("pics/sub"), options);
  d.findChild<QLineEdit*>("1101")->setText(QString::fromStdString(tree.Path("pics")));
  Button(d, "1106")->click();
  d.findChild<QCheckBox*>("1126")->setChecked(true);
  d.findChild<QCheckBox*>("1127")->setChecked(true);
  d.show();
  Button(d, "1104")->click();
  // The scan ends the dialog by itself when it finishes; no further click is needed.
  ASSERT_TRUE(Until([&] { return d.result() == QDialog::Accepted; }));
  // With sub-folders searched, pics already covers pics/sub. Keeping both would bring b.jpg in
  // twice.
  EXPECT_EQ(Listed(d), std::vector<std::string>{tree.Path("pics")});  // the nested one went
  EXPECT_EQ(options.generalFlags & (kOptDuplicateSubfolders | kOptDuplicatePicturesOnly),
            kOptDuplicateSubfolders | kOptDuplicatePicturesOnly);
  std::vector<DuplicateFile> candidates = d.TakeCandidates();
  // c.txt has the same contents but is left out by the pictures-only box.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].path, tree.Path("pics/a.jpg"));
  EXPECT_EQ(candidates[1].path, tree.Path("pics/sub/b.jpg"));
}

TEST_F(DuplicateDialogs, CancelDuringTheScanKeepsTheDialogOpenAndEnabled) {
  tree.File("a", "same");
  tree.File("b", "same");
  DuplicateSearchDialog d(nullptr, tree.root(), TheOptions(), CollectOnceStopped);
  d.show();
  Button(d, "1104")->click();
  // The click has returned while the scan is still waiting for its stop, so the dialog can be
  // checked in its busy state without a race.
  ASSERT_TRUE(d.scanning());
  EXPECT_FALSE(Button(d, "1104")->isEnabled());
  EXPECT_FALSE(Button(d, "1106")->isEnabled());
  EXPECT_FALSE(d.findChild<QListWidget*>("1105")->isEnabled());
  EXPECT_FALSE(d.findChild<QLineEdit*>("1101")->isEnabled());
  EXPECT_TRUE(Button(d, "2")->isEnabled());
  // During a scan this button only requests the stop. The dialog must stay open and give its
  // controls back once the scan has ended.
  Button(d, "2")->click();
  ASSERT_TRUE(Until([&] { return !d.scanning(); }));
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.windowTitle(), "Search for duplicate files");
  for (const char* id : {"1104", "1106", "1102", "1107", "1100", "2"})
    EXPECT_TRUE(Button(d, id)->isEnabled()) << id;
  EXPECT_TRUE(d.findChild<QListWidget*>("1105")->isEnabled());
  EXPECT_TRUE(d.findChild<QCheckBox*>("1126")->isEnabled());
  // A stopped scan must not leave a partial list behind.
  EXPECT_TRUE(d.TakeCandidates().empty());
  EXPECT_TRUE(fake.shown.empty());
  // Cancel again, with no scan going, ends the dialog.
  Button(d, "2")->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(DuplicateDialogs, ResultsListTwoGroupsInTheirColours) {
  tree.File("x/a", "first group");
  tree.File("y/b", "first group");
  tree.File("y/c", "second group, longer");
  tree.File("x/d", "second group, longer");
  tree.File("x/e", "alone");
  // The dialog has no parent and deletes itself after closing. The QPointer turns null at that
  // moment, which the end of the test waits for.
  QPointer<DuplicateResultsDialog> d =
      new DuplicateResultsDialog(nullptr, Candidates(tree.root()), actions);
  d->show();
  ASSERT_TRUE(Until([&] { return !d->comparing(); }));
  EXPECT_EQ(d->objectName(), "212");
  // The title counts the files of both groups, the first of each included. x/e has no twin and is
  // not counted.
  EXPECT_EQ(d->windowTitle(), "4 duplicate found");
  EXPECT_EQ(Button(*d, "2")->text(), "Close");
  QAbstractItemModel* model = d->table()->model();
  ASSERT_EQ(model->rowCount(), 4);
  ASSERT_EQ(model->columnCount(), 3);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Directory");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "File name");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "File size");
  auto text = [&](int row, int column) {
    return model->data(model->index(row, column)).toString().toStdString();
  };
  auto colour = [&](int row) {
    return model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>();
  };
  EXPECT_EQ(text(0, 0), tree.Path("x"));
  EXPECT_EQ(text(0, 1), "a");
  // "first group" is 11 bytes long.
  EXPECT_EQ(text(0, 2), FormatSize(11));
  EXPECT_EQ(text(1, 0), tree.Path("y"));
  EXPECT_EQ(text(1, 1), "b");
  // Files in a group come in path order, so x/d stands before y/c although it was created later.
  EXPECT_EQ(text(2, 1), "d");
  EXPECT_EQ(text(3, 1), "c");
  EXPECT_EQ(colour(0), colour(1));
  EXPECT_EQ(colour(2), colour(3));
  EXPECT_NE(colour(0), colour(2));
  EXPECT_EQ(colour(0), QColor(0xFF, 0xFF, 0xFF));  // group 1
  EXPECT_EQ(colour(2), QColor(0xCC, 0xEC, 0xFF));  // group 2
  EXPECT_TRUE(model->data(model->index(0, 2), Qt::TextAlignmentRole).value<int>() & Qt::AlignRight);
  // The signal is sent directly in place of mouse events. Row 2 is x/d, and the action gets the
  // full path whichever column was clicked.
  emit d->table()->doubleClicked(model->index(2, 1));
  EXPECT_EQ(actions.opened, std::vector<std::string>{tree.Path("x/d")});
  EXPECT_TRUE(fake.shown.empty());
  Button(*d, "2")->click();
  ASSERT_TRUE(Until([&] { return d.isNull(); }));
}

TEST_F(DuplicateDialogs, NothingFoundIsSaidAndTheDialogCloses) {
  // Both files are 3 bytes long, so their size alone cannot tell them apart and the contents have
  // to be compared.
  tree.File("a", "one");
  tree.File("b", "two");
  QPointer<DuplicateResultsDialog> d =
      new DuplicateResultsDialog(nullptr, Candidates(tree.root()), actions);
  d->show();
  // The dialog closes without a click. Waiting for it to be gone comes first, as the message is
  // shown on the way there.
  ASSERT_TRUE(Until([&] { return d.isNull(); }));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "No duplicate found");
  EXPECT_EQ(fake.shown[0].caption, "Result");
}

TEST_F(DuplicateDialogs, ClosingDuringTheComparisonWithNothingFoundClosesSilently) {
  // The files are equal, so a comparison run to its end would find a group. Stopped before it
  // began, it finds none, and the user who closed the dialog gets no "No duplicate found" message.
  tree.File("a", "same");
  tree.File("b", "same");
  QPointer<DuplicateResultsDialog> d =
      new DuplicateResultsDialog(nullptr, Candidates(tree.root()), actions, FindOnceStopped);
  d->show();
  ASSERT_TRUE(d->comparing());
  d->close();  // the close box: only asks the comparison to stop
  ASSERT_TRUE(Until([&] { return d.isNull(); }));
  EXPECT_TRUE(fake.shown.empty());
}

TEST_F(DuplicateDialogs, DeletesTheSelectedFilesAfterTheConfirmation) {
  for (const char* name : {"a", "b", "c"}) tree.File(name, "same");
  QPointer<DuplicateResultsDialog> d =
      new DuplicateResultsDialog(nullptr, Candidates(tree.root()), actions);
  d->show();
  ASSERT_TRUE(Until([&] { return !d->comparing(); }));
  Button(*d, "1107")->click();  // nothing selected: nothing asked
  EXPECT_TRUE(fake.shown.empty());

  d->table()->selectRow(1);
  // Cancel must leave all three rows in place; the question is the only message.
  fake.answers = {MessageAnswer::Cancel};
  Button(*d, "1107")->click();
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Delete 1 file ?");
  EXPECT_EQ(fake.shown[0].caption, "Confirm");
  EXPECT_EQ(fake.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(d->rows().size(), 3u);

  d->table()->selectAll();
  // Takes the first row out of the full selection, leaving b and c. The Rows flag widens the
  // change to the whole row; without it only the cell in column 0 would be deselected.
  d->table()->selectionModel()->select(d->table()->model()->index(0, 0),
                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  fake.answers = {MessageAnswer::Ok};
  Button(*d, "1107")->click();
  ASSERT_EQ(fake.shown.size(), 2u);
  EXPECT_EQ(fake.shown[1].text, "Delete 2 files ?");
  // The row of a stays, although no duplicate of it is left.
  ASSERT_EQ(d->rows().size(), 1u);
  EXPECT_EQ(d->rows()[0].path, tree.Path("a"));
  EXPECT_EQ(access(tree.Path("a").c_str(), F_OK), 0);
  EXPECT_NE(access(tree.Path("b").c_str(), F_OK), 0);
  EXPECT_NE(access(tree.Path("c").c_str(), F_OK), 0);
  d->close();
  ASSERT_TRUE(Until([&] { return d.isNull(); }));
}

TEST_F(DuplicateDialogs, AFailedDeleteKeepsItsRowAndSaysWhy) {
  tree.File("open/a", "same");
  tree.File("locked/b", "same");
  tree.File("open/c", "same");
  // Another user does the deleting, so open must be writable for everyone and locked for no one.
  // Both modes are set after the files exist.
  chmod(tree.Path("open").c_str(), 0777);
  chmod(tree.Path("locked").c_str(), 0555);
  QPointer<DuplicateResultsDialog> d =
      new DuplicateResultsDialog(nullptr, Candidates(tree.root()), actions);
  // The comparison starts when the dialog is constructed, so it finishes here without show().
  ASSERT_TRUE(Until([&] { return !d->comparing(); }));
  ASSERT_EQ(d->rows().size(), 3u);
  d->table()->selectAll();
  fake.answers = {MessageAnswer::Ok};
  {
    // The change of user lasts for the inner block only, so the checks and the cleanup of the tree
    // run as the original user.
    AsOtherUser other;  // root would delete in the read-only folder
    Button(*d, "1107")->click();
  }
  // One failure does not stop the rest: open/a and open/c are deleted and lose their rows, and
  // only locked/b remains.
  ASSERT_EQ(d->rows().size(), 1u);
  EXPECT_EQ(d->rows()[0].path, tree.Path("locked/b"));
  EXPECT_EQ(access(tree.Path("locked/b").c_str(), F_OK), 0);
  // The first message is the confirmation, the second the error.
  ASSERT_EQ(fake.shown.size(), 2u);
  EXPECT_EQ(fake.shown[1].caption, "Error");
  EXPECT_NE(fake.shown[1].text.find(tree.Path("locked/b") + ": Permission denied"),
            std::string::npos)
      << fake.shown[1].text;
  d->close();
  ASSERT_TRUE(Until([&] { return d.isNull(); }));
}

TEST_F(DuplicateDialogs, TheCommandOpensTheSearchOnTheBrowsedFolder) {
  QWidget main;
  PictureList list;
  list.folderPath = tree.root();
  std::vector<std::string> listed;
  {
    DuplicateGui gui(&main, TheOptions(), list);
    // This has to be queued before the command, which blocks in the modal dialog's own event loop.
    // The timer fires inside that loop, reads the folders and closes the dialog so that
    // HandleCommand() can return.
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<DuplicateSearchDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      // The folders are copied out while the dialog still exists, since the check below runs after
      // it has closed.
      listed = d->folders();
      d->close();
    });
    EXPECT_TRUE(gui.HandleCommand(CommandOwner::kDuplicates, kCmdSearchDuplicates, 0));
  }
  EXPECT_EQ(listed, std::vector<std::string>{tree.root()});
}

}  // namespace
}  // namespace glanc
