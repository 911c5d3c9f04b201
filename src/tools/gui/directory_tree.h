// The "Directory Tree" pane: the folders of the Linux namespace (Home, Desktop, Pictures, "/",
// the mounted volumes) as a tree drawn by the toolkit over the FolderTree model. Selecting a
// folder opens it; when the browsed folder changes elsewhere the tree expands down to it and
// selects it; volumes show up and go as they are mounted; the levels open inside an archive
// of it show below it, and choosing one of
// them (or the folder) goes back up to it. Expand buttons come from a worker that tests, folder by
// folder, whether there are sub-folders at all. The arrows and paging keys move in the tree; every
// other key goes to the program's shortcuts.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/panes.h"
#include "base/worker.h"
#include "tools/folder_tree.h"
#include "ui/window_classes.h"

class QScrollBar;

namespace glanc {

class DirectoryTree final : public ToolkitWindow, public TreePane {
 public:
  // The command of the context menu's one item, "Refresh".
  static constexpr int kRefreshCommand = 8008;

  explicit DirectoryTree(QWidget* parent = nullptr);
  ~DirectoryTree() override;

  // Expands down to folder and selects it without opening it again.
  void Select(std::string_view folder) override;
  // Shows the levels open below folder and selects the deepest. While the tree is hidden
  // another folder waits for the tree to be shown.
  void ShowLevels(std::string_view folder, const std::vector<OpenLevel>& levels) override;
  // Every item again, then the folder selected before.
  void Refresh();
  // The mounted volumes now (the mount table changed): their top items follow, the rest of
  // the tree stays as it is.
  void UpdateVolumes(const std::vector<std::string>& volumes);

  const FolderTree& model() const { return tree_; }
  const FolderNode* selected() const { return selected_; }
  const std::string& path() const { return path_; }
  // The row under a point; -1 below the last.
  int RowAt(QPoint point) const;
  QRect RowRect(int row) const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const FolderNode* RowNode(int row) const;
  // Whether the sub-folder tests asked so far have all come back.
  bool Tested() const;

  // Asked to show the context menu at a point of the tree.
  std::function<void(QPoint)> contextMenu;
  // The folder to open when the user selects one; OpenPath by default.
  std::function<void(const std::string&)> open;
  // Goes up that many open levels when the user selects one above the current one (or the
  // folder they lie in); LeaveLevels by default.
  std::function<void(int)> leave;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void FillOnce();
  // Reveals path_ with levels_ below it; the deepest node (null: path_ is in no top item).
  FolderNode* Place();
  void Rebuild();
  void ChooseRow(int row, bool open);
  void Toggle(FolderNode* node);
  void ShowRow(int row);
  void ShowSelected();
  void TestSubfolders();
  void SyncBar();
  int RowHeight() const;

  FolderTree tree_;
  std::vector<FolderRow> rows_;
  FolderNode* selected_ = nullptr;
  std::string path_;                 // the folder last selected or opened
  std::vector<ArchiveStep> levels_;  // open below path_
  bool filled_ = false;
  int top_ = 0;  // first row in view
  QScrollBar* bar_ = nullptr;
  Worker tester_;
  int mountTable_ = -1;  // /proc/self/mountinfo, which signals a change of the mounts
  std::atomic<int> testsOut_{0};
  // Lives as long as the tree: answers posted after it went find it gone.
  std::shared_ptr<std::atomic<DirectoryTree*>> self_;
};

}  // namespace glanc
