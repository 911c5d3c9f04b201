/*
 * Drives a list control that shows the current level of the shared picture list: a parent row if
 * there is one, then containers, then pictures. The control asks for texts, icons and decisions
 * through the static Notify. Thumbnails travel in a loop: DisplayData meets an empty slot and
 * starts a timer, RequestThumbnails hands the maker jobs for the rows in view, and TakeThumbnail
 * stores what is posted back. batch_ marks the requests, so results from before a change are
 * dropped, while slotsGeneration_ and slotsLevel_ tell which list the slots belong to. While the
 * folder loader runs, rows have no text and edits are refused.
 */
#include "tools/gui/explorer_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/key_handler.h"
#include "app/main_frame.h"
#include "app/menus.h"
#include "app/navigation.h"
#include "base/key_code.h"
#include "base/path.h"
#include "base/port.h"
#include "base/size_text.h"
#include "base/text.h"
#include "browse/picture_list.h"
#include "image/picture_loader.h"
#include "platform/paths.h"
#include "process/resample_kernels.h"
#include "settings/options.h"
#include "tools/explorer_files.h"
#include "ui/list_control.h"
#include "ui/paint.h"

namespace glanc {
namespace {

// The values index the vectors built by IconList, so both must keep the same order. Index 0 is an
// empty pixmap.
enum ExplorerIcon { kNoIcon = 0, kFolderIcon = 1, kArchiveIcon = 2, kPictureIcon = 3 };

std::vector<QPixmap> IconList(int size) {
  QStyle* style = QApplication::style();
  return {QPixmap(), style->standardIcon(QStyle::SP_DirIcon).pixmap(size, size),
          ArchivePixmap(size), style->standardIcon(QStyle::SP_FileIcon).pixmap(size, size)};
}

int LayoutOfCommand(CommandId command) {
  switch (command) {
    case kCmdListDetails:
      return kListDetails;
    case kCmdListList:
      return kListList;
    case kCmdListTiles:
      return kListTiles;
    case kCmdListLargeIcons:
      return kListLargeIcons;
    default:
      return kListThumbnails;
  }
}

// The range test needs the sort commands to be numbered without foreign commands between name and
// random; the two directions are compared one by one.
bool IsSortNews(CommandId command) {
  uint16_t n = CommandNumber(command);
  return (n >= CommandNumber(kCmdSortByName) && n <= CommandNumber(kCmdSortRandom)) ||
         command == kCmdSortAscending || command == kCmdSortDescending;
}

// Called after a sort, a delete or the rename of a picture. There may be no view pane.
void TellListChanged() {
  MainFrame& frame = TheMainFrame();
  frame.listChanged = 1;
  if (ViewPane* view = frame.panes.view) view->DropPictures();
}

void ModelsChanged() {
  if (WindowPane* window = TheMainFrame().panes.window) window->ModelsChanged();
}

// The disk path of the archive the current level lies in and, for an archive inside
// archives, the member paths of the archives between, outermost first. "" when the level
// lies in no archive of the folder.
std::string ArchiveFileOf(const PictureList& list, std::vector<std::string>* inner) {
  std::vector<const ListLevel*> archives;  // innermost first
  for (const ListLevel* level = list.currentLevel; level && level != &list.root;
       level = level->parent)
    if (level->isArchive) archives.push_back(level);
  if (archives.empty()) return {};
  const ListLevel* outer = archives.back();
  // Only an archive lying directly in the root level is a file on disk, and its name comes from
  // the owner entry. Returning here leaves inner untouched, so callers must look at the returned
  // path first.
  if (outer->parent != &list.root || !outer->ownerEntry) return {};
  inner->clear();
  // Skips the outermost archive and walks inwards. For c.zip in b.zip in a.zip, archives holds c,
  // b, a; i takes 1 and 0, so inner becomes b.zip, c.zip and the returned path ends in a.zip.
  for (size_t i = archives.size() - 1; i-- > 0;) {
    if (!archives[i]->ownerEntry) return {};
    inner->emplace_back(archives[i]->ownerEntry->fullName);
  }
  return JoinPath(list.folderPath, outer->ownerEntry->fullName);
}

}  // namespace

// self_ is a shared cell holding this pointer. Posted thumbnail results keep the cell alive and
// look into it, so they can arrive after the list is gone.
ExplorerList::ExplorerList(QWidget* parent, PictureList& list, Options& options)
    : list_(list), options_(options), self_(std::make_shared<std::atomic<ExplorerList*>>(this)) {
  control_ = new ListControl(parent, 1);
  control_->setObjectName(QStringLiteral("ExplorerList"));
  control_->notify = &ExplorerList::Notify;
  control_->owner = this;
  // The column numbers are a contract with RowText, SortByColumn, ApplySortMark and the order of
  // kColumnCaptionBits.
  control_->AddColumn(0, kColumnIcon | kColumnStretch | kColumnThumbnail, 300, "Name");
  control_->AddColumn(1, kColumnRight, 120, "Dimension");
  control_->AddColumn(2, kColumnRight, 80, "Size");
  control_->AddColumn(3, kColumnRight, 130, "Date");
  control_->smallIcons = IconList(16);
  control_->largeIcons = IconList(32);
  cacheHome_ = CacheHome();
  // With a single shot of zero length, the many cells of one paint lead to one RequestThumbnails,
  // run once control is back in the event loop.
  requestTimer_.setSingleShot(true);
  requestTimer_.setInterval(0);
  connect(&requestTimer_, &QTimer::timeout, this, [this] { RequestThumbnails(); });
  SetLayout(options_.explorerListStyle);
}

// The cell is emptied first, so results already posted find no owner. The control belongs to its
// parent widget and may live on, so it must not call back into this object.
ExplorerList::~ExplorerList() {
  self_->store(nullptr);
  maker_.Stop();
  if (control_) control_->notify = nullptr;
}

// The new folder reaches the maker with the next ConfigureMaker, which compares it with the one in
// use.
void ExplorerList::SetCacheHome(std::string folder) {
  maker_.Stop();
  cacheHome_ = std::move(folder);
}

// --- the pane ---

void ExplorerList::Show(bool on) {
  if (!on) {
    shown_ = false;
    control_->EnableTooltip(false);
    maker_.Stop();
    return;
  }
  // True on each change from hidden to shown, not just the first time. Showing a pane that is
  // already visible only renews the sort mark and the focus.
  bool first = !shown_;
  shown_ = true;
  if (first) {
    SetLayout(options_.explorerListStyle);
    // currentRow is not read while the loader runs; Refresh then shows no rows at all.
    Refresh(FolderLoaderRunning() ? -1 : list_.currentLevel->currentRow);
  }
  ApplySortMark();
  Focus();
}

// Three numberings meet here: explorer rows count the parent row, level rows do not, and pictures
// start after the containers. With a parent row and 3 containers, explorer row 4 is level row 3
// and picture 0, while row 2 gives -2. Callers must therefore test for a negative result, not for
// -1.
int32_t ExplorerList::PictureOfRow(int32_t row) const {
  int32_t levelRow = LevelRowOfExplorerRow(list_, row);
  return levelRow < 0 ? -1 : levelRow - list_.currentLevel->ContainerCount();
}

int32_t ExplorerList::RowOfPicture(int32_t picture) const {
  return picture + list_.currentLevel->ContainerCount() + (list_.hasParent ? 1 : 0);
}

// Takes a level row: with a parent row, level row 0 selects explorer row 1. A negative or too
// large row clears the selection.
void ExplorerList::Select(int32_t levelRow) {
  if (FolderLoaderRunning()) return;
  int32_t row = levelRow < 0 ? -1 : levelRow + (list_.hasParent ? 1 : 0);
  if (row < 0 || row >= control_->itemCount()) {
    control_->ClearSelection();
    return;
  }
  control_->SelectOnly(row, false);
}

void ExplorerList::Refresh(int32_t levelRow) {
  // Comes before the slots move: results under way carry picture numbers of the old order and
  // would land on the wrong entries.
  NewBatch();
  // The same entries (after a sort, a delete or a rename) keep their thumbnails; a new
  // level or scan frees them, and their slots go.
  if (list_.generation.load() != slotsGeneration_ || list_.currentLevel != slotsLevel_)
    AdoptLevel();
  else
    slots_.Follow(list_);
  control_->SetItemCount(FolderLoaderRunning() ? 0 : ExplorerRowCount(list_));
  Select(levelRow);
}

void ExplorerList::Clear() {
  NewBatch();
  slots_.Clear();
  // With no level remembered, the next Refresh adopts the current level even if the generation is
  // unchanged.
  slotsLevel_ = nullptr;
  control_->SetItemCount(0);
}

void ExplorerList::Focus() {
  control_->setFocus(Qt::OtherFocusReason);
}

bool ExplorerList::HasFocus() const {
  return control_->hasFocus();
}

// Returns picture numbers, not rows. Containers and the parent row are skipped because their level
// rows lie below the container count.
std::vector<int32_t> ExplorerList::SelectedPictures() const {
  std::vector<int32_t> pictures;
  if (!shown_ || !list_.currentLevel) return pictures;
  const auto containers = static_cast<int32_t>(list_.currentLevel->containers.size());
  for (int item : control_->SelectedItems()) {
    const int32_t row = LevelRowOfExplorerRow(list_, item);
    if (row >= containers) pictures.push_back(row - containers);
  }
  return pictures;
}

// False means that deleting is not possible here, during a load or inside an archive. An empty
// selection or a delete that removed nothing still counts as handled.
bool ExplorerList::DeleteSelection() {
  if (FolderLoaderRunning() || list_.browsingArchive) return false;
  std::vector<int> rows = control_->SelectedItems();
  if (rows.empty()) return true;
  NewBatch();
  DeleteOutcome out =
      DeleteExplorerRows(list_, std::vector<int32_t>(rows.begin(), rows.end()), ThePort());
  if (out.removed == 0) return true;
  // The entries left are the same: the refresh below lets the thumbnails follow them.
  list_.generation++;
  // Without this copy Refresh would take the list for a new one and throw the thumbnails away.
  slotsGeneration_ = list_.generation.load();
  TellListChanged();
  RefreshListControls();
  int32_t count = control_->itemCount();
  // Selects the row that moved up into the gap, or the last one. With firstRow 8 and 8 rows left,
  // min(8, 7) gives row 7.
  if (count > 0) control_->SelectOnly(std::min(out.firstRow, count - 1), false);
  ModelsChanged();
  return true;
}

// Has to run before the entries are reordered, since a row number means nothing afterwards.
// HandleCommand looks the remembered entry up again to find its new row.
void ExplorerList::BeforeSort() {
  int32_t focus = control_->focusItem();
  sortFocus_ = focus >= 0 && focus < control_->itemCount() ? ExplorerEntry(list_, focus) : nullptr;
}

// --- commands ---

bool ExplorerList::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  switch (command) {
    case kCmdListDetails:
    case kCmdListList:
    case kCmdListTiles:
    case kCmdListLargeIcons:
    case kCmdListThumbnails:
      SetLayout(LayoutOfCommand(command));
      return true;
    case kCmdShowFileName:
      ToggleCaption(kCaptionFileName);
      return true;
    case kCmdShowFileSize:
      ToggleCaption(kCaptionFileSize);
      return true;
    case kCmdShowFileTime:
      ToggleCaption(kCaptionFileTime);
      return true;
    case kCmdShowImageSize:
      ToggleCaption(kCaptionImageSize);
      return true;
    case kCmdThumbnails80:
      SetThumbnailSize(80, 80);
      return true;
    case kCmdThumbnails120:
      SetThumbnailSize(120, 120);
      return true;
    case kCmdThumbnails160:
      SetThumbnailSize(160, 160);
      return true;
    case kCmdThumbnailsCustom:
      CustomSizeDialog();
      return true;
    default:
      break;
  }
  if (!IsSortNews(command) || FolderLoaderRunning()) return false;
  // The pictures are sorted already: the thumbnails follow their entries, the focused
  // entry stays selected where it went.
  const ListEntry* focused = sortFocus_;
  sortFocus_ = nullptr;
  TellListChanged();
  RefreshListControls();
  if (focused) control_->SelectOnly(ExplorerRowOfEntry(list_, focused), false);
  ApplySortMark();
  ModelsChanged();
  return true;
}

// The inverse of LayoutOfCommand; a new layout must be added to both.
CommandId ExplorerList::StyleCommand() const {
  switch (layout_) {
    case kListDetails:
      return kCmdListDetails;
    case kListList:
      return kCmdListList;
    case kListTiles:
      return kCmdListTiles;
    case kListLargeIcons:
      return kCmdListLargeIcons;
    default:
      return kCmdListThumbnails;
  }
}

void ExplorerList::ApplyCaptions() {
  for (int c = 0; c < 4; c++)
    control_->ShowColumn(c, (options_.thumbnailCaptions & kColumnCaptionBits[c]) == 0);
}

// Accepts 0, 1, 2 and 4; 3 and every other number fall back to thumbnails, so an odd stored
// setting still gives a usable list. The focused row is read before the switch and selected again
// after it, which reduces a multiple selection to that row.
void ExplorerList::SetLayout(int number) {
  int focus = control_->focusItem();
  bool hadItems = control_->itemCount() > 0;
  if (number < 0 || (number > 2 && number != 4)) {
    layout_ = kListThumbnails;
    ApplyCaptions();
    control_->SetListLayout(kListThumbnails, options_.thumbnailWidth, options_.thumbnailHeight);
    // The maker still holds the size the present thumbnails were made for. If it differs from the
    // options, they no longer fit the cells.
    if (maker_.settings().width != options_.thumbnailWidth ||
        maker_.settings().height != options_.thumbnailHeight)
      slots_.Clear();
    control_->EnableTooltip(true);
  } else {
    layout_ = number;
    control_->EnableTooltip(false);
    // The caption bits do not count in these layouts: column 1 gets the opposite flag of the other
    // three.
    for (int c = 0; c < 4; c++) control_->ShowColumn(c, c == 1);
    control_->SetListLayout(number, options_.thumbnailWidth, options_.thumbnailHeight);
  }
  options_.explorerListStyle = layout_;
  if (hadItems) control_->SelectOnly(focus, false);
  ApplySortMark();
}

// In the other layouts the bit is only stored and takes effect when thumbnails are shown again.
void ExplorerList::ToggleCaption(uint32_t bit) {
  options_.thumbnailCaptions ^= bit;
  if (layout_ == kListThumbnails) SetLayout(kListThumbnails);
}

void ExplorerList::SetThumbnailSize(int32_t width, int32_t height) {
  maker_.Stop();
  options_.thumbnailWidth = width;
  options_.thumbnailHeight = height;
  // SetLayout clears the slots only for a new width or height. The custom dialog can change the
  // method alone, so they are cleared here in any case.
  slots_.Clear();
  NewBatch();
  SetLayout(kListThumbnails);
}

// Returns the message to show, or an empty string on success; the two outputs are written only
// then. Both texts are parsed before either range is checked, so width "20" with height "x"
// complains about the number. 50 and 500 themselves are accepted.
std::string ExplorerList::CheckThumbnailSize(const std::string& width, const std::string& height,
                                             int32_t* outWidth, int32_t* outHeight) {
  int32_t values[2] = {0, 0};
  const std::string* fields[2] = {&width, &height};
  for (int i = 0; i < 2; i++) {
    // At most 7 characters are read, so "12345678" is taken as 1234567 and then fails the range
    // check.
    std::optional<int32_t> value = ParseInt32(std::string_view(*fields[i]).substr(0, 7));
    if (!value) return "Please enter valid number";
    values[i] = *value;
  }
  for (int32_t v : values)
    if (v < 50 || v > 500) return "Width and height should be between 50-500";
  *outWidth = values[0];
  *outHeight = values[1];
  return {};
}

void ExplorerList::CustomSizeDialog() {
  QDialog dialog(control_->window());
  dialog.setWindowTitle(QStringLiteral("Set thumbnail size"));
  auto* form = new QFormLayout(&dialog);
  auto* width = new QLineEdit(QString::number(options_.thumbnailWidth), &dialog);
  auto* height = new QLineEdit(QString::number(options_.thumbnailHeight), &dialog);
  width->setMaxLength(7);
  height->setMaxLength(7);
  auto* method = new QComboBox(&dialog);
  for (int k = 0; k < kKernelCount; k++) method->addItem(QString::fromUtf8(KernelAt(k).name));
  // The stored method may lie outside the kernel table, so it is clamped to a valid index.
  method->setCurrentIndex(std::clamp<int>(options_.thumbnailMethod, 0, kKernelCount - 1));
  form->addRow(QStringLiteral("Width"), width);
  form->addRow(QStringLiteral("Height"), height);
  form->addRow(QStringLiteral("Method"), method);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  int32_t w = 0, h = 0;
  // On bad input the dialog stays open. w and h hold usable values only after accept, which is why
  // they are read below the exec test.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    std::string problem =
        CheckThumbnailSize(width->text().toStdString(), height->text().toStdString(), &w, &h);
    if (!problem.empty()) {
      ShowMessage(ThePort(), problem, "Error", MessageButtons::Ok, MessageIcon::Error);
      width->setFocus();
      return;
    }
    dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) return;
  // Goes through the options because SetThumbnailSize takes no method; ConfigureMaker reads it
  // from there.
  options_.thumbnailMethod = static_cast<int16_t>(method->currentIndex());
  SetThumbnailSize(w, h);
}

// A click on the column already sorted by flips the direction, a click on another one sends that
// column's sort command. Sorted by name ascending, column 0 sends kCmdSortDescending and column 2
// kCmdSortBySize. Column 1 has no sort order and is ignored.
void ExplorerList::SortByColumn(int column) {
  int32_t kind = column == 0   ? kSortByName
                 : column == 2 ? kSortBySize
                 : column == 3 ? kSortByDate
                               : 0;
  if (kind == 0) return;
  uint32_t current = options_.sortOrder & ~kSortDescending;
  bool descending = (options_.sortOrder & kSortDescending) != 0;
  CommandId command = kind == kSortByName   ? kCmdSortByName
                      : kind == kSortBySize ? kCmdSortBySize
                                            : kCmdSortByDate;
  if (static_cast<int32_t>(current) == kind)
    command = descending ? kCmdSortAscending : kCmdSortDescending;
  RunCommand(MakeCommandParam(command));
}

void ExplorerList::ApplySortMark() {
  uint32_t kind = options_.sortOrder & ~kSortDescending;
  // Orders without a column of their own, such as random, give -1.
  int column = kind == kSortByName ? 0 : kind == kSortBySize ? 2 : kind == kSortByDate ? 3 : -1;
  control_->SetSortMark(column, (options_.sortOrder & kSortDescending) == 0);
}

// --- what the control asks ---

int ExplorerList::Notify(void* self, ListNotify& record, int code) {
  auto* list = static_cast<ExplorerList*>(self);
  switch (code) {
    case kListDisplayData:
      return list->DisplayData(record);
    case kListEnter:
    case kListDoubleClick:
      list->Activate(record.item);
      return 0;
    case kListTooltipText:
      if (list->layout_ != kListThumbnails) return 0;
      record.text = list->Tooltip(record.item);
      return record.text.empty() ? 0 : 1;
    case kListHeaderClick:
      list->SortByColumn(record.column);
      return 0;
    case kListBeginEdit:
      return list->EditAllowed(record.item, record.column) ? 1 : 0;
    case kListEndEdit:
      return list->Rename(record.item, record.text) ? 1 : 0;
    case kListRightClick:
      BuildPopup(kMenuExplorer);
      return 0;
    case kListKey:
      return list->Key(record) ? 1 : 0;
    default:
      return 0;
  }
}

std::string ExplorerList::RowText(int32_t row, int column) const {
  if (FolderLoaderRunning()) return {};
  if (list_.hasParent && row == 0) return column == 0 ? ".." : "";
  int32_t levelRow = LevelRowOfExplorerRow(list_, row);
  const ListLevel& level = *list_.currentLevel;
  const ListEntry* entry = RowEntry(level, levelRow);
  if (!entry) return {};
  bool container = levelRow < level.ContainerCount();
  switch (column) {
    case 0:
      return std::string(entry->name);
    case 1: {
      if (container) return {};
      const auto* picture = static_cast<const PictureEntry*>(entry);
      // Width 0 stands for a size not known yet. TakeThumbnail can fill it in later, and the text
      // then reads like 640x480x24.
      if (picture->width == 0) return {};
      std::string text = IntText(picture->width) + "x" + IntText(picture->height);
      // A size from another program's thumbnail may come without a depth.
      return picture->bpp == 0 ? text : text + "x" + IntText(picture->bpp);
    }
    case 2:
      // Folders show no size, archives do.
      return level.IsFolderRow(levelRow) ? std::string() : FormatSize(entry->size);
    case 3:
      return FormatDate(entry->modified);
    default:
      return {};
  }
}

int ExplorerList::DisplayData(ListNotify& record) {
  if (FolderLoaderRunning()) return 0;
  int32_t row = record.item;
  record.text = RowText(row, record.column);
  if (list_.hasParent && row == 0) {
    record.icon = kFolderIcon;
    return 1;
  }
  int32_t levelRow = LevelRowOfExplorerRow(list_, row);
  const ListLevel& level = *list_.currentLevel;
  const ListEntry* entry = RowEntry(level, levelRow);
  if (!entry) return 0;
  if (level.IsFolderRow(levelRow)) {
    record.icon = kFolderIcon;
    return 1;
  }
  if (levelRow < level.ContainerCount()) {
    record.icon = kArchiveIcon;
    return 1;
  }
  record.icon = kPictureIcon;
  if (record.flags & kColumnThumbnail) {
    bool held = false;
    // The record only borrows the pixels; the slot keeps owning them. Whether to ask for a
    // thumbnail depends on held and not on the returned image, so a slot can be taken without
    // having anything to draw.
    if (const Image* thumb = slots_.Find(levelRow - level.ContainerCount(), entry, &held)) {
      record.thumbnail = thumb->dib;
      record.thumbnailBytes = thumb->block_size;
    }
    if (!held && !requestTimer_.isActive()) requestTimer_.start();
  }
  return 1;
}

void ExplorerList::Activate(int32_t row) {
  if (FolderLoaderRunning() || row < 0 || row >= control_->itemCount()) return;
  if (list_.hasParent && row == 0) {
    RunCommand(MakeCommandParam(kCmdGoUp));
    return;
  }
  EnterRow(0, LevelRowOfExplorerRow(list_, row), false);
}

// Only names in the root level of a real folder can be edited, since a rename changes a file on
// disk. The parent row has no entry of its own to rename.
bool ExplorerList::EditAllowed(int32_t row, int column) const {
  return column == 0 && !FolderLoaderRunning() && !list_.browsingArchive &&
         list_.currentLevel == &list_.root && !(list_.hasParent && row == 0) &&
         ExplorerEntry(list_, row) != nullptr;
}

bool ExplorerList::Rename(int32_t row, const std::string& text) {
  // Asked again at the end of the edit, because a load may have begun while the editor was open.
  if (!EditAllowed(row, 0)) return false;
  // Fetched before the rename, as the row may have another entry object afterwards. slots_.Rename
  // gets both, so the thumbnail can stay with the file.
  const ListEntry* before = ExplorerEntry(list_, row);
  bool picture = PictureOfRow(row) >= 0;
  NewBatch();
  if (!RenameExplorerFile(list_, row, text, ThePort())) return false;
  slots_.Rename(before, ExplorerEntry(list_, row));
  if (picture) TellListChanged();
  control_->RedrawItems();
  ModelsChanged();
  return true;
}

std::string ExplorerList::Tooltip(int32_t row) const {
  if (FolderLoaderRunning() || (list_.hasParent && row == 0)) return {};
  return ExplorerTooltip(list_, row);
}

// The order decides who wins: F2 comes before the shortcuts, Backspace after them. False leaves
// the key to the control.
bool ExplorerList::Key(const ListNotify& record) {
  const KeyEvent& key = record.key;
  if (key.message == KeyMessage::kKeyDown && key.modifiers == 0 && key.key == kVkF2) {
    control_->BeginEdit(control_->focusItem(), 0);
    return true;
  }
  if (HandleKey(KeySource::kMainWindow, key) != KeyResult::kDefault) return true;
  // Backspace goes up a level unless a shortcut has it.
  if (key.message == KeyMessage::kKeyDown && key.modifiers == 0 && key.key == kVkBackspace &&
      list_.hasParent && !FolderLoaderRunning()) {
    RunCommand(MakeCommandParam(kCmdGoUp));
    return true;
  }
  return false;
}

// --- thumbnails ---

void ExplorerList::NewBatch() {
  batch_++;
  maker_.Cancel();
}

// Returns how many pictures in view have a thumbnail and, if asked, how many are in view at all.
// The visible range includes its last row and may cover containers, which are not counted.
int32_t ExplorerList::ThumbnailsInView(int32_t* pictures) const {
  int32_t made = 0, seen = 0;
  ItemRange shown = VisibleItems(control_->geometry());
  const ListLevel& level = *list_.currentLevel;
  for (int row = shown.first; row <= shown.last; row++) {
    int32_t picture = PictureOfRow(row);
    if (picture < 0 || picture >= level.PictureCount()) continue;
    seen++;
    if (slots_.Find(picture, level.pictures[static_cast<size_t>(picture)].get())) made++;
  }
  if (pictures) *pictures = seen;
  return made;
}

void ExplorerList::ConfigureMaker() {
  ThumbnailSettings settings;
  settings.width = options_.thumbnailWidth;
  settings.height = options_.thumbnailHeight;
  settings.kernel = std::clamp<int>(options_.thumbnailMethod, 0, kKernelCount - 1);
  settings.cacheHome = cacheHome_;
  const ThumbnailSettings& now = maker_.settings();
  // The maker is set up again only if it has no threads or a setting differs, so calling this
  // before each request is cheap.
  if (maker_.Threads() == 0 || now.width != settings.width || now.height != settings.height ||
      now.kernel != settings.kernel || now.cacheHome != settings.cacheHome) {
    std::shared_ptr<std::atomic<ExplorerList*>> self = self_;
    PictureList* list = &list_;
    maker_.Configure(
        settings,
        [list](const ThumbnailJob& job, PictureLoader& loader) {
          // A private copy of the entry: the list's own may go while this runs.
          std::unique_ptr<PictureEntry> entry =
              MakePictureEntry(job.memberName, job.memberFullName);
          if (!entry || !list->archives) return false;
          // The worker sees only what the job carries, so the fields describing the member are
          // copied over by hand.
          entry->memberId = job.memberId;
          entry->size = job.size;
          entry->modified = job.modified;
          return list->archives->LoadMember(*list, *entry, loader);
        },
        [self](ThumbnailDone done) {
          // The posted call runs later. It holds the shared cell instead of this, and finds null
          // there once the list is destroyed.
          auto shared = std::make_shared<ThumbnailDone>(std::move(done));
          ThePort().Post([self, shared] {
            if (ExplorerList* owner = self->load()) owner->TakeThumbnail(std::move(*shared));
          });
        });
  }
}

// Copies whatever the worker needs, so the job holds no pointer into the list. In the root the
// path names the picture itself; below it, path is the outermost archive and the member fields say
// what to load from it. The picture number must be valid, as it is not checked here.
ThumbnailJob ExplorerList::JobOf(int32_t picture) const {
  const PictureEntry* entry = list_.currentLevel->pictures[static_cast<size_t>(picture)].get();
  ThumbnailJob job;
  job.picture = picture;
  if (list_.currentLevel != &list_.root) {
    job.member = true;
    job.path = ArchiveFileOf(list_, &job.innerArchives);
    job.memberName = std::string(entry->name);
    job.memberFullName = std::string(entry->fullName);
    job.memberId = entry->memberId;
  } else {
    job.path = JoinPath(list_.folderPath, entry->fullName);
  }
  job.size = entry->size;
  job.modified = entry->modified;
  return job;
}

// Both callers start a new batch first; otherwise results for the old level could fill the slots
// of the new one.
void ExplorerList::AdoptLevel() {
  slots_.Clear();
  slotsGeneration_ = list_.generation.load();
  slotsLevel_ = list_.currentLevel;
}

// Makes a thumbnail from an image that is already decoded, even while the pane is hidden. The
// caller's entry may stem from an earlier list, so it is only compared as a pointer until it
// proves to be the one at this position.
void ExplorerList::StoreViewedThumbnail(int32_t picture, const PictureEntry* entry,
                                        std::shared_ptr<const Image> image) {
  if (FolderLoaderRunning() || !image || !image->dib || !list_.currentLevel) return;
  const ListLevel& level = *list_.currentLevel;
  if (picture < 0 || picture >= level.PictureCount() ||
      level.pictures[static_cast<size_t>(picture)].get() != entry)
    return;
  if (list_.generation.load() != slotsGeneration_ || list_.currentLevel != slotsLevel_) {
    // Results on their way belong to the list before.
    NewBatch();
    AdoptLevel();
  }
  bool held = false;
  slots_.Find(picture, entry, &held);
  if (held) return;
  ThumbnailJob job = JobOf(picture);
  job.shown = std::move(image);
  job.shownWidth = entry->width;
  job.shownHeight = entry->height;
  job.shownBpp = entry->bpp;
  ConfigureMaker();
  maker_.AddShown(std::move(job), batch_);
}

void ExplorerList::RequestThumbnails() {
  if (!shown_ || layout_ != kListThumbnails || FolderLoaderRunning()) return;
  const ListLevel& level = *list_.currentLevel;
  int32_t count = level.PictureCount();
  if (count == 0) return;
  ItemRange shown = VisibleItems(control_->geometry());
  if (shown.last < shown.first) return;
  // Turns visible rows into picture numbers. With a parent row and 3 containers firstRow is 4:
  // rows 2 to 9 give pictures 0 to 5, and rows 0 to 3 give last = -1, so no picture is in view.
  int32_t firstRow = RowOfPicture(0);
  int32_t first = std::max(shown.first - firstRow, 0);
  int32_t last = shown.last - firstRow;
  if (last < 0) return;
  ConfigureMaker();
  std::vector<ThumbnailJob> jobs;
  for (int32_t picture : ThumbnailOrder(first, last, count)) {
    bool held = false;
    slots_.Find(picture, level.pictures[static_cast<size_t>(picture)].get(), &held);
    if (!held) jobs.push_back(JobOf(picture));
  }
  if (!jobs.empty()) maker_.Request(std::move(jobs), batch_);
}

void ExplorerList::TakeThumbnail(ThumbnailDone done) {
  // The batch test comes first because done.picture is a position that only has meaning within its
  // own batch.
  if (done.batch != batch_ || FolderLoaderRunning()) return;
  ListLevel& level = *list_.currentLevel;
  if (done.picture < 0 || done.picture >= level.PictureCount()) return;
  PictureEntry* entry = level.pictures[static_cast<size_t>(done.picture)].get();
  // A result without a size leaves the known dimensions alone.
  if (done.width > 0) {
    entry->width = done.width;
    entry->height = done.height;
    entry->bpp = done.bpp;
  }
  slots_.Store(done.picture, entry, std::move(done.thumbnail));
  control_->RedrawItem(RowOfPicture(done.picture));
}

}  // namespace glanc
