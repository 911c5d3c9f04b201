/*
 * Prints pictures of the list, or the picture being edited, on a printer or into a PDF file. Print
 * and SaveAsPdf each turn the user's choice into a vector of items, and both paths meet in
 * PrintItems, which loads the first picture for the layout dialog and then hands printer, source
 * and items to a PrintRun. For a PDF, SavePdf lets the run write a temporary file and puts it in
 * place of the target from the callback called when the job finishes.
 */
#include "print/gui/print_gui.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/folder_loader.h"
#include "base/atomic_file.h"
#include "base/path.h"
#include "base/port.h"
#include "base/temporary_names.h"
#include "browse/picture_list.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/picture_loader.h"
#include "image/save_rules.h"
#include "print/gui/print_layout_dialog.h"
#include "print/gui/print_run.h"
#include "process/edit_surface.h"
#include "settings/options.h"

namespace glanc {

// Falls back to 96 both without a primary screen and when the screen reports less than one dot per
// inch, so the result is above zero.
int32_t ScreenDpi() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
  return dpi > 0 ? dpi : 96;
}

ListPictureSource::~ListPictureSource() {
  if (edit_) {
    FreeImage(edit_);
    delete edit_;
  }
}

// The Image is allocated on the first call and reused by later ones; the destructor frees its
// contents and then the struct.
bool ListPictureSource::SetEditPicture(const Image& picture) {
  if (!edit_) {
    edit_ = new Image;
    InitImage(edit_);
  }
  return CopyImage(edit_, &picture) != 0;
}

// The item itself says where its picture comes from: an empty path means the edit picture, a
// negative row a file on disk, and any other row a member of the archive level being browsed. On
// failure why holds a reason.
bool ListPictureSource::Load(const PrintItem& item, Image* picture, std::string* why) {
  if (item.path.empty()) {
    if (!edit_ || !edit_->dib || !CopyImage(picture, edit_)) {
      *why = "Cannot create bitmap";
      return false;
    }
    return true;
  }
  PictureLoader loader;
  bool loaded = false;
  if (item.row < 0) {
    loaded = loader.LoadFile(item.path) != 0;
  } else {
    // A member is reached through the archive level still browsed, at the same row.
    const ListLevel& level = *list_.currentLevel;
    // The list may have changed since the items were built. Level, row and name must all still
    // match, or another picture would be printed in this one's place.
    if (list_.currentLevel != &list_.root && item.row < level.PictureCount() &&
        level.pictures[static_cast<size_t>(item.row)]->fullName == item.path)
      loaded = LoadPicture(list_, item.row, loader);
    else
      *why = "The picture is no longer in the list";
  }
  if (!loaded || loader.info.frame_count < 1 || !loader.info.frames[0].dib) {
    // A reason set above is kept; otherwise the loader's own message is used, and the general text
    // only when that is empty.
    if (why->empty()) *why = loader.info.message[0] ? loader.info.message : "Error loading image";
    loader.Release();
    return false;
  }
  // Only the first frame is printed. It has to be moved out before Release lets go of what the
  // loader still holds.
  MoveImage(picture, &loader.info.frames[0]);
  loader.Release();
  return true;
}

std::vector<PrintItem> ItemsOfRange(const PictureList& list, int32_t first, int32_t last) {
  std::vector<PrintItem> items;
  const ListLevel& level = *list.currentLevel;
  // Both ends are row numbers counted from 0 and included. They are cut to the list: 2 to 9 in a
  // list of 5 gives rows 2, 3 and 4, and a range wholly outside gives no items.
  first = std::max(first, 0);
  last = std::min(last, level.PictureCount() - 1);
  const bool folder = list.currentLevel == &list.root;
  for (int32_t i = first; i <= last; i++) {
    const PictureEntry& e = *level.pictures[static_cast<size_t>(i)];
    PrintItem item;
    item.name = std::string(e.fullName);
    if (folder) {
      item.path = JoinPath(list.folderPath, e.fullName);
    } else {
      // A member has no path on disk, so its name in the archive stands in for one, and Load
      // compares it with the row's entry.
      item.path = std::string(e.fullName);
      item.row = i;
    }
    items.push_back(std::move(item));
  }
  return items;
}

PrintGui::PrintGui(QWidget* mainWindow, EditSurface& surface, PictureList& list, Options& options)
    : owner_(mainWindow), surface_(surface), list_(list), options_(options) {
  // Both dialogs are called through function members, so either can be replaced without touching
  // the printing code.
  runLayoutDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
  runPdfSaveDialog = [this](PdfSaveRequest& request) { return RunPdfSaveDialog(owner_, &request); };
}

PrintGui::~PrintGui() = default;

bool PrintGui::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  if (command == kCmdPrint) {
    Print();
    return true;
  }
  if (command == kCmdSaveAsPdf) {
    SaveAsPdf();
    return true;
  }
  return false;
}

int32_t PrintGui::ListPictures() const {
  // A list that is still being filled counts as empty, so no row of it is offered for printing; an
  // edit picture can be printed all the same.
  return FolderLoaderRunning() ? 0 : list_.currentLevel->PictureCount();
}

void PrintGui::Print() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), owner_);
  const bool edit = surface_.InEditMode() && surface_.Picture() && surface_.Picture()->dib;
  const int32_t count = ListPictures();
  if (edit || count < 1) {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  } else {
    // Pages in the dialog count from 1, rows from 0: viewIndex 2 in a list of 5 is page 3. The
    // clamp turns an index of -1 into page 1.
    const int32_t current = std::clamp(CurrentFacts().viewIndex, 0, count - 1) + 1;
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, count);
    dialog.setFromTo(current, current);
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(current, current);
  }
  if (!edit && count < 1) return;
  if (dialog.exec() != QDialog::Accepted) return;
  std::vector<PrintItem> items;
  if (edit) {
    items.push_back({.path = "", .name = "The picture"});
  } else {
    int32_t first = 0, last = count - 1;
    // Pages 2 to 4 become rows 1 to 3. When neither branch applies, first and last keep the whole
    // list.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
      first = printer->fromPage() - 1;
      last = printer->toPage() - 1;
    } else if (printer->printRange() == QPrinter::CurrentPage ||
               printer->printRange() == QPrinter::Selection) {
      first = last = std::clamp(CurrentFacts().viewIndex, 0, count - 1);
    }
    // The count was taken before the dialog ran; ItemsOfRange cuts the range again to the list as
    // it is now.
    items = ItemsOfRange(list_, first, last);
  }
  PrintItems(std::move(printer), std::move(items));
}

// True means the run has started, and done is called later from its finished handler. The early
// returns leave done uncalled, so the caller cleans up after a false return.
bool PrintGui::PrintItems(std::unique_ptr<QPrinter> printer, std::vector<PrintItem> items,
                          std::function<void(const PrintJob&)> done) {
  if (items.empty()) return false;
  auto source = std::make_unique<ListPictureSource>(list_);
  // Looking at the front item is enough, since an edit picture is put in as the only item.
  if (items.front().path.empty() && !source->SetEditPicture(*surface_.Picture())) {
    ShowMessage(ThePort(), "Cannot create bitmap", "Cannot print", MessageButtons::Ok,
                MessageIcon::Error);
    return false;
  }
  // The first picture of the range is what the layout is chosen on.
  OwnedImage first;
  std::string why;
  if (!source->Load(items.front(), first.get(), &why)) {
    ShowMessage(ThePort(), "Error loading image", "Cannot print", MessageButtons::Ok,
                MessageIcon::Error);
    return false;
  }
  const int32_t screenDpi = ScreenDpi();
  // Set before the metrics are taken, because it decides whether Qt measures from the printable
  // area or from the paper's edge.
  printer->setFullPage(false);
  const PrinterMetrics metrics = MetricsOfPrinter(*printer, screenDpi);
  QtPageDevice probe(*printer, screenDpi);
  PrintJobSettings settings;
  settings.ditherOption = options_.printDither;
  // This result, worked out for the first picture's depth, is for the dialog only; the settings
  // given to the run carry the option itself.
  const int dither = PrintDitherMethod(settings.ditherOption, metrics.bitsPerPixel,
                                       probe.GrayscaleToMonochrome(), first->bpp);
  PrintLayoutDialog layout(owner_, *first.get(), metrics, LayoutFromOptions(options_), dither);
  if (!runLayoutDialog(layout)) return false;
  // Reached only after the dialog was accepted, so cancelling leaves the remembered layout as it
  // was.
  StoreLayout(layout.layout(), options_);
  settings.layout = layout.layout();

  auto* run = new PrintRun(owner_, std::move(printer), std::move(source), std::move(items),
                           settings, screenDpi);
  run->finished = [this, done = std::move(done)](const PrintJob& job) {
    // The caller's done goes first, so a PDF is already in place or its temporary removed before
    // the report is shown.
    if (done) done(job);
    if (jobFinished) jobFinished(job);
    if (!job.Report().empty())
      ShowMessage(ThePort(), job.Report(), "Print", MessageButtons::Ok, MessageIcon::Warning);
  };
  const bool toFile = run->printerWritesFile();
  if (!run->Start()) {
    ShowMessage(ThePort(), toFile ? "The file cannot be written" : "The printer cannot be opened",
                "Cannot print", MessageButtons::Ok, MessageIcon::Error);
    return false;
  }
  return true;
}

void PrintGui::SaveAsPdf() {
  const bool edit = surface_.InEditMode() && surface_.Picture() && surface_.Picture()->dib;
  const int32_t count = ListPictures();
  if (!edit && count < 1) return;
  // -1 gets past the check above only with an edit picture, and the item choice below then never
  // uses it.
  const int32_t current = count > 0 ? std::clamp(CurrentFacts().viewIndex, 0, count - 1) : -1;
  PdfSaveRequest request;
  const std::string shown =
      current >= 0 ? std::string(list_.currentLevel->pictures[size_t(current)]->fullName) : "";
  request.name = InitialSaveName(list_.folderPath, shown.empty() ? "Glancerly" : shown, false);
  // Zero keeps the box for all pictures out of the dialog while a picture is being edited.
  request.listPictures = edit ? 0 : count;
  if (!runPdfSaveDialog(request) || request.path.empty()) return;
  // The folder is remembered as soon as a path is chosen, even if the layout dialog is cancelled
  // afterwards.
  RememberSaveFolder(options_, request.path, false);
  std::vector<PrintItem> items;
  if (edit)
    items.push_back({.path = "", .name = "The picture"});
  else if (request.allPictures)
    items = ItemsOfRange(list_, 0, count - 1);
  else
    items = ItemsOfRange(list_, current, current);
  SavePdf(request.path, std::move(items));
}

namespace {

// Replaces target with the whole of written, which is removed.
bool ReplaceWith(const std::string& written, const std::string& target) {
  std::ifstream in(written, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AtomicFileWriter out;
  const bool ok = in.is_open() && !in.bad() && out.Open(target) && out.Write(bytes) && out.Commit();
  // Removed whether or not the replacement worked, so no temporary stays behind in the user's
  // folder.
  unlink(written.c_str());
  return ok;
}

}  // namespace

bool PrintGui::SavePdf(const std::string& path, std::vector<PrintItem> items) {
  // Qt's writer fills a file of its own; a hidden temporary beside the target keeps the
  // target whole until the document is.
  const std::string folder(ParentPart(path).value_or("."));
  // For "/d/a.pdf" the pattern is "/d/.a.pdf-XXXXXX". mkstemp replaces the six X in place, so from
  // here on part is the real name.
  std::string part = JoinPath(folder, "." + std::string(NamePart(path)) + "-XXXXXX");
  const int fd = mkstemp(part.data());
  if (fd < 0) {
    ShowMessage(ThePort(), "Cannot write " + std::string(NamePart(path)), "Save as PDF",
                MessageButtons::Ok, MessageIcon::Error);
    return false;
  }
  // Only the reserved name is needed; Qt opens the file again by that name.
  close(fd);
  // The slot is given back on both ways out: in done once the job has finished, or at the end of
  // this method when nothing started.
  const int slot = KeepTemporaryName(part);
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(part));
  // A PDF page has no edge a printer cannot reach.
  printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // The names and the slot are captured by value because the callback can outlive this call.
  auto done = [part, path, slot](const PrintJob& job) {
    // A cancelled or failed job, or one without a single page, leaves the target untouched and
    // only loses its temporary.
    const bool whole = !job.Cancelled() && !job.Failed() && job.PagesPrinted() > 0;
    bool written = false;
    if (whole)
      written = ReplaceWith(part, path);
    else
      unlink(part.c_str());
    ForgetTemporaryName(slot);
    // Covers only a complete document that could not be put in place; trouble during the job is
    // shown from its report in PrintItems.
    if (whole && !written)
      ShowMessage(ThePort(), "Cannot write " + std::string(NamePart(path)), "Save as PDF",
                  MessageButtons::Ok, MessageIcon::Error);
  };
  if (PrintItems(std::move(printer), std::move(items), done)) return true;
  // Nothing was started: the dialog was cancelled or the first picture did not load.
  unlink(part.c_str());
  ForgetTemporaryName(slot);
  return false;
}

}  // namespace glanc
