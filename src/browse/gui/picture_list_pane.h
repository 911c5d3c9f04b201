// The picture list pane: the pictures of the current level, one row each, the current one
// in green; one column with vertical scrolling, or columns 100 wide with horizontal
// scrolling. A double click or Enter shows the row's picture; the arrows and paging keys move
// in the list and every other key takes the program's key path.
#pragma once

#include <QAbstractListModel>
#include <QWidget>

class QListView;

namespace glanc {

// The rows as the list view asks for them: the model's row count, each picture's name.
class PictureRows : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void Reset(int rows, int current);
  void SetCurrent(int current);

 private:
  int rows_ = 0;
  int current_ = -1;
};

class PictureListPane : public QWidget {
 public:
  explicit PictureListPane(QWidget* parent = nullptr);

  // Draws what the pane's model says: row count, selection, the current row, the form; a
  // pending scroll request is carried out once.
  void Sync();
  QListView* list() const { return list_; }
  bool singleColumn() const { return singleColumn_; }

  // A right-button click on the list is reported as the widget's customContextMenuRequested;
  // the owner shows the one-item menu, whose command comes back as kPaneOrientationCommand
  // to this widget.
  static constexpr int kPaneOrientationCommand = 1;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyForm();
  void SelectionMoved();

  QListView* list_;
  PictureRows* rows_;
  bool singleColumn_ = false;
  bool formApplied_ = false;
  bool syncing_ = false;
};

}  // namespace glanc
