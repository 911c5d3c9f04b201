// Dialog 212 "Comparing files": compares the candidates of a search on a thread of its own
// and lists the duplicates as they are found, group by group in alternating colours. A
// double click opens a file in the viewer, the row's menu shows its folder in the desktop's
// file manager, and the selected files can be deleted.
#pragma once

#include <QDialog>

#include <atomic>
#include <string>
#include <vector>

#include "base/worker.h"
#include "tools/duplicate_compare.h"

class QPushButton;
class QTableView;
class QTimer;

namespace glanc {

class DuplicateRows;

// What a row leads to outside the dialog.
class DuplicateActions {
 public:
  virtual ~DuplicateActions() = default;
  virtual void OpenFile(const std::string& path) = 0;      // in the viewer
  virtual void ShowFolder(const std::string& folder) = 0;  // in the file manager
};

class DuplicateResultsDialog : public QDialog {
 public:
  using FindFn = decltype(&FindDuplicates);

  // Starts comparing at once; the dialog is modeless and deletes itself when it closes.
  // findGroups does the comparison (tests hold it up).
  DuplicateResultsDialog(QWidget* owner, std::vector<DuplicateFile> candidates,
                         DuplicateActions& actions, FindFn findGroups = FindDuplicates);
  ~DuplicateResultsDialog() override;

  bool comparing() const { return compare_.Running(); }
  // The files listed, in order.
  const std::vector<DuplicateFile>& rows() const;
  QTableView* table() const { return table_; }

  // "Delete selected files" after the confirmation.
  void DeleteSelected();

 protected:
  void reject() override;  // Cancel or Close, Escape and the close box

 private:
  void Found(std::vector<DuplicateFile> groups);
  void ShowRows();
  void Ended();
  void RowMenu(const QPoint& at);

  DuplicateActions& actions_;
  std::vector<DuplicateFile> input_;  // the candidates, the comparison's own once it runs
  DuplicateRows* model_;
  std::vector<DuplicateFile> pending_;  // found, not listed yet
  std::atomic<uint64_t> dealt_{0};
  bool cancelled_ = false;
  QTableView* table_;
  QPushButton* deleteButton_;
  QPushButton* closeButton_;
  QTimer* ticker_;
  int ticks_ = 0;
  Worker compare_;  // last: joined before the fields it uses go
};

}  // namespace glanc
