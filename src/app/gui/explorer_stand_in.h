// What the main pane shows in Explorer mode until the explorer list with its thumbnails is
// built: the rows of the current level (after a ".." row when there is a parent), entered by
// a double click or Enter.
#pragma once

#include <QAbstractListModel>
#include <QListView>

#include "app/panes.h"

namespace glanc {

class ExplorerRows : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void Reset();

 private:
  int rows_ = 0;
};

class ExplorerStandIn : public QListView, public ExplorerPane {
 public:
  explicit ExplorerStandIn(QWidget* parent = nullptr);
  // The rows again with row selected (-1 none), or none.
  void Refresh(int32_t levelRow) override;
  void Select(int32_t levelRow) override;
  void Clear() override;
  void Focus() override { setFocus(); }
  bool HasFocus() const override { return hasFocus(); }
  // The stand-in deletes nothing.
  bool DeleteSelection() override { return false; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activate(int row);
  ExplorerRows* rows_;
};

}  // namespace glanc
