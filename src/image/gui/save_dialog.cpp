/*
 * Runs the save dialog and carries an encoder's settings through it: saved strings go into a
 * shared block, each page starts from that block, and the chosen page writes back into it before
 * the strings are stored and the picture is saved. An encoder's index in the codec table is also
 * its place in the filter list; the saved type index is one higher. The pages are created under
 * the dialog's page area while the rows hold plain pointers to them, so DestroyEncoderPages has to
 * run before the dialog is gone.
 */
#include "image/gui/save_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QWidget>

#include <cstring>
#include <set>
#include <vector>

#include "base/path.h"
#include "base/port.h"
#include "image/codec_table.h"
#include "image/gui/option_pages.h"
#include "image/save.h"
#include "image/save_rules.h"
#include "settings/options.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Null for a type without a page, which makes showType hide the last page and show none.
QWidget* PageOf(int encoder) {
  const CodecEntry* row = EncoderAt(encoder);
  return row ? static_cast<QWidget*>(row->page) : nullptr;
}

}  // namespace

bool AskOverwrite(const std::string& path) {
  QFileInfo info(Q(path));
  if (!info.exists() || info.isDir()) return true;
  std::string text = "Overwrite " + std::string(NamePart(path)) + " ?";
  return ShowMessage(ThePort(), text, "File already exists", MessageButtons::OkCancel,
                     MessageIcon::Question) == MessageAnswer::Ok;
}

void FillSettingsBlock(char (*block)[kSettingSize], std::string_view shortName) {
  EncoderStrings strings = GetEncoderSettings(TheOptions(), shortName);
  // Clearing the whole block keeps out the strings of the encoder handled before, and supplies the
  // terminator for strings cut to kSettingSize - 1 bytes.
  std::memset(block, 0, kSettingCount * kSettingSize);
  for (int i = 0; i < kSettingCount; i++) {
    const std::string& s = strings[static_cast<size_t>(i)];
    std::memcpy(block[i], s.data(), std::min(s.size(), size_t{kSettingSize - 1}));
  }
}

EncoderStrings SettingsBlockStrings(const char (*block)[kSettingSize]) {
  EncoderStrings strings;
  for (int i = 0; i < kSettingCount; i++)
    strings[static_cast<size_t>(i)] = std::string(block[i], strnlen(block[i], kSettingSize));
  return strings;
}

void CommitEncoderPage(void* page) {
  if (!page) return;
  auto* widget = static_cast<QWidget*>(page);
  SendUiMessage(widget, kMsgCommand, kPageCommit);
  // A plug-in's page cannot know our message; it takes the commit as a plain event.
  QEvent commit(static_cast<QEvent::Type>(kPageCommitEvent));
  // sendEvent returns after the page has handled the event, so the caller can read the block at
  // once.
  QCoreApplication::sendEvent(widget, &commit);
}

void DestroyEncoderPages() {
  std::set<void*> deleted;
  for (int i = 0; i < EncoderCount(); i++) {
    CodecEntry* row = EncoderAt(i);
    if (!row || !row->page) continue;
    if (row->DestroyPage) {
      row->DestroyPage();
    } else if (deleted.insert(row->page).second) {
      delete static_cast<QWidget*>(row->page);
    }
    row->page = nullptr;
  }
}

QStringList SaveDialogFilters() {
  QStringList filters;
  for (int i = 0; i < EncoderCount(); i++) {
    const CodecEntry* row = EncoderAt(i);
    // Qt takes the patterns from the parentheses, separated by spaces: "*.jpg;*.jpeg" becomes
    // "*.jpg *.jpeg".
    QString patterns = Q(row->extensions).replace(';', ' ').trimmed();
    filters << Q(row->short_name) + " - " + Q(row->description) + " (" + patterns + ")";
  }
  return filters;
}

bool RunSaveDialog(QWidget* parent, const SaveSource& source, const std::string& folder,
                   bool remember) {
  if (!source.image || !source.image->dib || EncoderCount() == 0) return false;
  Options& options = TheOptions();
  QStringList filters = SaveDialogFilters();
  int typeIndex = options.saveTypeIndex;
  // The saved index counts from 1 and may not fit the present encoder list: with 6 filters, 0 and
  // 7 both become 1.
  if (typeIndex < 1 || typeIndex > filters.size()) typeIndex = 1;

  QFileDialog dialog(parent, "Save file as");
  // Qt's own dialog has the grid layout that the page area is added to; a native one would not
  // show it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The final path is known only after SavePathFor, so AskOverwrite puts the question instead of
  // the dialog.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters[typeIndex - 1]);
  if (!folder.empty()) dialog.setDirectory(Q(folder));
  dialog.selectFile(Q(InitialSaveName(folder, source.name, source.fromClipboard)));

  auto* area = new QWidget(&dialog);
  area->setObjectName("195");
  area->setFixedSize(kPageAreaWidth, kPageAreaHeight);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(area, grid->rowCount(), 0, 1, grid->columnCount());

  // Each page is made from its row's saved strings in the one shared block.
  char block[kSettingCount][kSettingSize] = {};
  for (int i = 0; i < EncoderCount(); i++) {
    CodecEntry* row = EncoderAt(i);
    if (!row->CreatePage) continue;
    FillSettingsBlock(block, row->short_name);
    row->page = row->CreatePage(area, block);
  }
  QWidget* shown = nullptr;
  auto showType = [&](int index) {
    QWidget* page = PageOf(index - 1);
    // The PNM types share one page, so changing between them leaves it in place.
    if (page == shown) return;
    if (shown) shown->hide();
    shown = page;
    if (shown) {
      shown->setGeometry(0, 0, kPageAreaWidth, kPageAreaHeight);
      shown->show();
    }
  };
  showType(typeIndex);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    int index = static_cast<int>(filters.indexOf(filter)) + 1;
    if (index < 1) return;
    typeIndex = index;
    showType(index);
  });

  bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Read once more from the dialog itself; indexOf gives -1 for an unknown filter, which makes 0
  // here, and typeIndex then stays.
  int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (chosen >= 1) typeIndex = chosen;
  int encoder = typeIndex - 1;
  CodecEntry* row = EncoderAt(encoder);
  if (confirmed && row && row->page) {
    // The block holds the last page's start strings: the chosen row's go in first, so a page
    // that writes fewer than three keeps its own in the others.
    FillSettingsBlock(block, row->short_name);
    CommitEncoderPage(row->page);
    StoreEncoderSettings(options, row->short_name, SettingsBlockStrings(block));
  }
  // The type is kept after a cancel too, and the pages go before the early returns below, while
  // the dialog still exists.
  options.saveTypeIndex = static_cast<int16_t>(typeIndex);
  DestroyEncoderPages();
  if (!confirmed || !row) return false;

  std::string typed = dialog.selectedFiles().first().toStdString();
  // Comes before the overwrite question, so declining there does not undo the remembered folder.
  RememberSaveFolder(options, typed, remember);
  std::string path = SavePathFor(typed, *row);
  if (!AskOverwrite(path)) return false;

  SaveContext context;
  // A shallow description of the shown picture: the context shares its block, never frees it.
  context.info.width = source.image->width;
  context.info.height = source.image->height;
  context.info.file_bpp = source.image->bpp;
  context.info.dpi_x = source.dpiX;
  context.info.dpi_y = source.dpiY;
  context.info.page_count = 1;
  context.info.frames = const_cast<Image*>(source.image);
  context.info.frame_count = 1;
  // Has to follow StoreEncoderSettings above, so that the encoder works with the values just
  // confirmed.
  LoadSavedSettings(&context, options, row->short_name);
  if (!SaveImage(encoder, &context, path)) {
    ShowMessage(ThePort(), SaveFailureText(context, "\n"), "Error saving", MessageButtons::Ok,
                MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace glanc
