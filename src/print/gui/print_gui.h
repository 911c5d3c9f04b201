// "Print": the system print dialog (the page range of the picture list, or none in edit
// mode), "Adjust print output" over the first picture, then the job with its "Printing"
// window. Pictures are loaded through the picture list when their page comes. "Save as
// PDF..." runs the same layout and job on Qt's PDF writer after a save dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/gui/pdf_save_dialog.h"
#include "print/print_job.h"
#include "settings/command_owners.h"

class QPrinter;

namespace glanc {

class EditSurface;
struct Options;
struct PictureList;

// Loads the items the list gave: a file of the folder by its path, an archive member by
// its row while that row still holds the same member; an item without a path is the
// edit-mode picture, copied when the job was made.
class ListPictureSource final : public PrintPictureSource {
 public:
  explicit ListPictureSource(PictureList& list) : list_(list) {}
  ~ListPictureSource() override;
  // The edit-mode picture, copied.
  bool SetEditPicture(const Image& picture);
  bool Load(const PrintItem& item, Image* picture, std::string* why) override;

 private:
  PictureList& list_;
  Image* edit_ = nullptr;
};

// The pictures of rows [first, last] of the list's current level (0-based), copied.
std::vector<PrintItem> ItemsOfRange(const PictureList& list, int32_t first, int32_t last);

class PrintGui final : public CommandHandler {
 public:
  PrintGui(QWidget* mainWindow, EditSurface& surface, PictureList& list, Options& options);
  ~PrintGui() override;
  PrintGui(const PrintGui&) = delete;
  PrintGui& operator=(const PrintGui&) = delete;
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

  // The command, from the print dialog on.
  void Print();
  // After the print dialog: the layout dialog over the first picture, then the job on
  // printer. False when nothing was printed (a cancelled dialog, the first picture not
  // loading). done, when given, is told the job's end before the report is shown.
  bool PrintItems(std::unique_ptr<QPrinter> printer, std::vector<PrintItem> items,
                  std::function<void(const PrintJob&)> done = {});

  // "Save as PDF...": the edit-mode picture, else the current picture or every picture of
  // the list, through the same layout dialog and job as printing.
  void SaveAsPdf();
  // After the save dialog: the job on Qt's PDF writer. The document goes to a temporary
  // file beside path and replaces path only when it is whole: a cancelled or failed save
  // leaves what was there.
  bool SavePdf(const std::string& path, std::vector<PrintItem> items);

  // What the last job reported (for the tests); a report is also shown to the user.
  std::function<void(const PrintJob&)> jobFinished;
  // The layout dialog is run by this; tests replace it (true: OK).
  std::function<bool(QDialog&)> runLayoutDialog;
  // The PDF save dialog is run by this; tests replace it (true: a file was chosen).
  std::function<bool(PdfSaveRequest&)> runPdfSaveDialog;

 private:
  // The pictures of the list's current level; none while the folder loader fills the list,
  // which is the loader's until it is joined (the edit-mode picture can still be printed).
  int32_t ListPictures() const;

  QPointer<QWidget> owner_;
  EditSurface& surface_;
  PictureList& list_;
  Options& options_;
};

int32_t ScreenDpi();

}  // namespace glanc
