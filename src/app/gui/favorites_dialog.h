// Dialog 149 "Organize favorites" over FavoritesEditor: the list with its in-place edit
// field, Delete, OK and Cancel; and FavoritesGui, the owner of "Add to favorites" and
// "Organize favorites".
#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>
#include <string_view>

#include "settings/command_owners.h"
#include "app/favorites_editor.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace glanc {

class Port;
struct PictureList;

class FavoritesDialog : public QDialog {
 public:
  FavoritesDialog(QWidget* parent, FavoritesEditor& editor, Port& port);

  // Opens the edit field over the cell, holding its text selected.
  void BeginEdit(FavoriteCell cell);
  // Stores the field's text in the cell and hides the field; false when it was refused
  // (the message was shown and the old text stays). True when nothing was being edited.
  bool EndEdit();
  bool editing() const;
  std::optional<FavoriteCell> editedCell() const { return edited_; }

  QTableWidget* table() const { return table_; }
  QLineEdit* editField() const { return field_; }
  QPushButton* deleteButton() const { return delete_; }

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  void FillRow(int row);
  void DeleteSelected();
  void MoveEdit(FavoriteMove move);

  FavoritesEditor& editor_;
  Port& port_;
  QTableWidget* table_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* delete_ = nullptr;
  std::optional<FavoriteCell> edited_;
  bool ending_ = false;
  bool addedOpened_ = false;
};

// Runs the dialog on the favourites of options; on OK they are replaced by what the user
// kept and marked changed. With a folder it first refuses, with a message, a list that is
// full.
bool EditFavorites(QWidget* owner, Options& options, std::optional<std::string_view> folder,
                   Port& port);

// "Add to favorites" (with the folder browsed now) and "Organize favorites".
class FavoritesGui final : public CommandHandler {
 public:
  FavoritesGui(QWidget* mainWindow, Options& options, const PictureList& list, Port& port);
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

 private:
  QPointer<QWidget> owner_;
  Options& options_;
  const PictureList& list_;
  Port& port_;
};

}  // namespace glanc
