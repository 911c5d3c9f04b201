#include "browse/gui/open_file_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace glanc {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The filter's index; Qt hands back the whole filter or, with its details hidden, only the
// description (by version).
int FilterIndex(const QStringList& filters, const QString& selected) {
  for (int i = 0; i < filters.size(); i++) {
    const QString& f = filters[i];
    if (f == selected || f.left(f.lastIndexOf(" (")) == selected) return i;
  }
  return -1;
}

}  // namespace

QStringList OpenDialogNameFilters(const OpenDialogRequest& request) {
  QStringList filters;
  for (const DialogFilter& f : request.filters)
    filters << Q(f.description) + " (" + Q(CaseInsensitivePatterns(f.patterns)) + ")";
  return filters;
}

std::optional<std::string> RunOpenFileDialog(QWidget* parent, const OpenDialogRequest& request,
                                             int32_t* filterIndex) {
  QFileDialog dialog(parent, Q(request.title), Q(request.folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The patterns are in bracket form for case; the descriptions say what they are.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList filters = OpenDialogNameFilters(request);
  dialog.setNameFilters(filters);
  int32_t index = request.filterIndex;
  if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
  if (!request.initialFile.empty()) dialog.selectFile(Q(request.initialFile));
  bool ok = dialog.exec() == QDialog::Accepted;
  int chosen = FilterIndex(filters, dialog.selectedNameFilter());
  if (filterIndex && chosen >= 0) *filterIndex = chosen + 1;
  if (!ok || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace glanc
