// Dialog 211 "Search for duplicate files": the folder list, the two check boxes kept in the
// settings, and the scan that collects the candidates on a thread of its own. The dialog
// ends with OK once a scan finished; Cancel during a scan only stops the scan.
#pragma once

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <string>
#include <vector>

#include "base/worker.h"
#include "tools/duplicate_scan.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTimer;

namespace glanc {

struct Options;

class DuplicateSearchDialog : public QDialog {
 public:
  using CollectFn = decltype(&CollectCandidates);

  // The list starts with browsedFolder (when there is one), which is also where typed
  // relative folders start from; the check boxes start from options and go back there when
  // a scan starts. collect does the scan (tests hold it up).
  DuplicateSearchDialog(QWidget* owner, const std::string& browsedFolder, Options& options,
                        CollectFn collect = CollectCandidates);
  ~DuplicateSearchDialog() override;

  // The candidates of the finished scan; the dialog keeps none.
  std::vector<DuplicateFile> TakeCandidates() { return std::move(candidates_); }

  const std::vector<std::string>& folders() const { return folders_; }
  bool scanning() const { return scan_.Running(); }
  // What the title counts while a scan runs.
  uint64_t filesSeen() const { return filesSeen_.load(); }

  // Adds a folder typed or chosen; "Please enter directory name!" for an empty one.
  void AddFolder(const QString& text);
  void Proceed();

 protected:
  void reject() override;  // Cancel, Escape and the close box

 private:
  void Browse();
  void RemoveSelected();
  void RemoveAll();
  void ShowFolders();
  void SetEditing(bool editing);
  void ShowCount();
  void ScanEnded(bool finished);

  Options& options_;
  CollectFn collect_;
  std::string base_;
  std::vector<std::string> folders_;
  std::vector<DuplicateFile> candidates_;
  std::atomic<uint64_t> filesSeen_{0};
  QString title_;
  QListWidget* list_;
  QLineEdit* edit_;
  QCheckBox* subfolders_;
  QCheckBox* picturesOnly_;
  QTimer* counter_;
  Worker scan_;  // last: joined before the fields it uses go
};

}  // namespace glanc
