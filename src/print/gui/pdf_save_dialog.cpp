/*
 * Asks where to write a PDF and fills the request with the final path and whether every picture of
 * the list is wanted. The request's path and allPictures change only after the dialog is accepted,
 * and the overwrite question comes last, so a false return can still leave them changed.
 */
#include "print/gui/pdf_save_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

#include "base/path.h"
#include "image/gui/save_dialog.h"

namespace glanc {

std::string PdfPathFor(const std::string& typed) {
  if (ExtensionPart(NamePart(typed)).empty()) return typed + ".pdf";
  return typed;
}

bool RunPdfSaveDialog(QWidget* parent, PdfSaveRequest* request) {
  QFileDialog dialog(parent, "Save as PDF");
  // The check box is put into the grid of Qt's own dialog, which a native one does not offer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Qt would ask about the name as typed; AskOverwrite asks about the final one, so "plan" is
  // checked as "plan.pdf".
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("PDF - Portable Document Format (*.pdf)");
  dialog.selectFile(QString::fromStdString(request->name));
  QCheckBox* all = nullptr;
  if (request->listPictures > 1) {
    all = new QCheckBox(
        QString("All %1 pictures of the list, one a page").arg(request->listPictures), &dialog);
    all->setObjectName("allPictures");
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(all, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request->path = PdfPathFor(dialog.selectedFiles().first().toStdString());
  request->allPictures = all && all->isChecked();
  return AskOverwrite(request->path);
}

}  // namespace glanc
