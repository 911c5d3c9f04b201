/*
 * Keeps three combo boxes and the shared navigation models in step, in both directions. Sync
 * copies the models into the fields and row counts, while the static row callbacks supply the row
 * texts and icons when a combo asks for them. TakeChoice and TakeEnter carry the user's input back
 * to the models. The drawn copies held here let Sync tell a real change from a plain redraw, so an
 * open list or half-typed text survives.
 */
#include "browse/gui/navigation_controls.h"

#include <QPainter>

#include "app/folder_loader.h"
#include "app/navigation.h"
#include "browse/picture_list.h"
#include "settings/command_table.h"
#include "ui/combo_field.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

constexpr int kIconSize = 16;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Later fills cover earlier ones: the dark tab and body go first, then the yellow face one pixel
// inside the body, which leaves a dark outline.
QPixmap MakeFolderIcon() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.fillRect(1, 3, 6, 2, QColor(128, 128, 0));
  p.fillRect(1, 4, 14, 10, QColor(128, 128, 0));
  p.fillRect(2, 5, 12, 8, QColor(255, 255, 0));
  p.fillRect(2, 5, 12, 1, Qt::white);
  return pixmap;
}

QPixmap MakeArchiveIcon() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A bound stack of pages: three coloured covers and a strap.
  const QColor covers[] = {QColor(128, 0, 128), QColor(0, 128, 128), QColor(0, 0, 128)};
  for (int i = 0; i < 3; i++) {
    p.fillRect(2, 2 + 4 * i, 12, 4, Qt::black);
    p.fillRect(3, 3 + 4 * i, 10, 2, covers[i]);
  }
  p.fillRect(7, 1, 2, 14, QColor(192, 192, 192));
  p.fillRect(6, 6, 4, 3, QColor(255, 255, 0));
  return pixmap;
}

}  // namespace

// Built on the first call, since a QPixmap needs the running GUI application, and kept for the
// process, so LevelRow can hand out its address.
const QPixmap& NavigationControls::FolderIcon() {
  static const QPixmap icon = MakeFolderIcon();
  return icon;
}

const QPixmap& NavigationControls::ArchiveIcon() {
  static const QPixmap icon = MakeArchiveIcon();
  return icon;
}

NavigationControls::NavigationControls(QWidget* toolbar, QWidget* secondary) {
  // The address combo gets this object as its callback data and AddressRow casts it back, so the
  // object must stay at its address while the combo asks for rows.
  address_ = new ComboField(AddressRow, this, true, toolbar, CommandNumber(kCmdAddressBar), 0, 0,
                            350, 230);
  folders_ = new ComboField(FolderRow, this, false, toolbar, CommandNumber(kCmdFolderCombo), 0, 0,
                            200, 230);
  archives_ = new ComboField(ArchiveRow, this, false, secondary, CommandNumber(kCmdArchiveCombo), 0,
                             0, 200, 210);
  folders_->SetIconWidth(kIconSize + 2);
  archives_->SetIconWidth(kIconSize + 2);
}

QWidget* NavigationControls::ComboWindow(int command) const {
  if (command == address_->id()) return address_;
  if (command == folders_->id()) return folders_;
  if (command == archives_->id()) return archives_;
  return nullptr;
}

void NavigationControls::AddressRow(void* data, int row, std::string* text, const QPixmap**) {
  auto* self = static_cast<NavigationControls*>(data);
  // A row outside the drawn items leaves the text untouched.
  if (row >= 0 && static_cast<size_t>(row) < self->addressItems_.size())
    *text = self->addressItems_[static_cast<size_t>(row)];
}

void NavigationControls::LevelRow(int level, int row, std::string* text, const QPixmap** icon) {
  // While the loader scans, the list is its own: the combos show their text meanwhile.
  if (FolderLoaderRunning()) return;
  RowInfo info = RowText(ThePictureList(), level, row);
  *text = std::string(info.name);
  if (info.isFolder)
    *icon = &FolderIcon();
  else if (info.isArchive)
    *icon = &ArchiveIcon();
}

void NavigationControls::FolderRow(void*, int row, std::string* text, const QPixmap** icon) {
  LevelRow(kFolderComboLevel, row, text, icon);
}

void NavigationControls::ArchiveRow(void*, int row, std::string* text, const QPixmap** icon) {
  LevelRow(kArchiveComboLevel, row, text, icon);
}

void NavigationControls::SyncCombo(ComboField* combo, const ComboBoxModel& model) {
  // An open list stays open through redraws that change nothing of it (a picture shown
  // while the user picks a row).
  ComboBoxModel& drawn = combo == folders_ ? drawnFolders_ : drawnArchives_;
  // Compared before drawn is overwritten below. A running loader makes this false, so an open list
  // is closed while the rows are not available.
  bool same = model.rows == drawn.rows && model.selected == drawn.selected &&
              model.text == drawn.text && !FolderLoaderRunning();
  drawn = model;
  if (combo->listOpen()) {
    if (same) return;
    combo->CloseList();
  }
  combo->SetRowCount(FolderLoaderRunning() ? 0 : model.rows);
  // A text in the model wins over the selected row. With no text, row 3 is shown as selected,
  // while -1 empties the field.
  if (!model.text.empty() || model.selected < 0)
    combo->SetFieldText(Q(model.text));
  else
    combo->SelectFieldRow(model.selected);
}

void NavigationControls::Sync() {
  const NavigationModels& models = TheNavigationModels();
  const AddressBarModel& a = models.address;
  // The flag forces the first draw even when the models are still empty and equal to the initial
  // members.
  if (!addressDrawn_ || a.items != addressItems_ || a.text != addressText_) {
    addressDrawn_ = true;
    addressItems_ = a.items;
    addressText_ = a.text;
    if (address_->listOpen()) address_->CloseList();
    address_->SetRowCount(static_cast<int>(addressItems_.size()));
    address_->SetFieldText(Q(addressText_));
  }
  // The request is a counter, so each new value is acted on once; one that arrives while the bar
  // is hidden is used up without moving the focus.
  if (a.focusRequests != focusRequests_) {
    focusRequests_ = a.focusRequests;
    if (address_->isVisible()) address_->FocusField();
  }
  SyncCombo(folders_, models.folderCombo);
  SyncCombo(archives_, models.archiveCombo);
}

void NavigationControls::TakeChoice(int comboId, int code) {
  if (code != kNotifyRowChosen) return;
  if (comboId == address_->id()) {
    // The row's folder becomes the text to open; what was drawn is kept as the model's.
    std::string text = address_->shownText().toStdString();
    SetAddressText(text);
    // Kept equal to the model's text, so that the next Sync sees no difference and leaves the
    // field alone.
    addressText_ = text;
  } else if (comboId == folders_->id()) {
    SetComboSelection(kFolderComboLevel, folders_->selectedRow());
  } else if (comboId == archives_->id()) {
    SetComboSelection(kArchiveComboLevel, archives_->selectedRow());
  }
}

void NavigationControls::TakeEnter(int comboId) {
  if (comboId != address_->id()) return;
  std::string text = address_->shownText().toStdString();
  SetAddressText(text);
  addressText_ = text;
}

}  // namespace glanc
