#include "print/gui/print_gui.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include "base/path.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/picture_loader.h"
#include "print/gui/print_layout_dialog.h"
#include "print/gui/print_run.h"
#include "process/edit_surface.h"
#include "settings/options.h"

namespace glanc {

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

bool ListPictureSource::SetEditPicture(const Image& picture) {
  if (!edit_) {
    edit_ = new Image;
    InitImage(edit_);
  }
  return CopyImage(edit_, &picture) != 0;
}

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
    if (list_.currentLevel != &list_.root && item.row < level.PictureCount() &&
        level.pictures[static_cast<size_t>(item.row)]->fullName == item.path)
      loaded = LoadPicture(list_, item.row, loader);
    else
      *why = "The picture is no longer in the list";
  }
  if (!loaded || loader.info.frame_count < 1 || !loader.info.frames[0].dib) {
    if (why->empty()) *why = loader.info.message[0] ? loader.info.message : "Error loading image";
    loader.Release();
    return false;
  }
  MoveImage(picture, &loader.info.frames[0]);
  loader.Release();
  return true;
}

std::vector<PrintItem> ItemsOfRange(const PictureList& list, int32_t first, int32_t last) {
  std::vector<PrintItem> items;
  const ListLevel& level = *list.currentLevel;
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
      item.path = std::string(e.fullName);
      item.row = i;
    }
    items.push_back(std::move(item));
  }
  return items;
}

PrintGui::PrintGui(QWidget* mainWindow, EditSurface& surface, PictureList& list, Options& options)
    : owner_(mainWindow), surface_(surface), list_(list), options_(options) {
  runLayoutDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
}

PrintGui::~PrintGui() = default;

bool PrintGui::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  if (command != kCmdPrint) return false;
  Print();
  return true;
}

void PrintGui::Print() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), owner_);
  const bool edit = surface_.InEditMode() && surface_.Picture() && surface_.Picture()->dib;
  const int32_t count = list_.currentLevel->PictureCount();
  if (edit || count < 1) {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  } else {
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
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
      first = printer->fromPage() - 1;
      last = printer->toPage() - 1;
    } else if (printer->printRange() == QPrinter::CurrentPage ||
               printer->printRange() == QPrinter::Selection) {
      first = last = std::clamp(CurrentFacts().viewIndex, 0, count - 1);
    }
    items = ItemsOfRange(list_, first, last);
  }
  PrintItems(std::move(printer), std::move(items));
}

bool PrintGui::PrintItems(std::unique_ptr<QPrinter> printer, std::vector<PrintItem> items) {
  if (items.empty()) return false;
  auto source = std::make_unique<ListPictureSource>(list_);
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
  printer->setFullPage(false);
  const PrinterMetrics metrics = MetricsOfPrinter(*printer, screenDpi);
  QtPageDevice probe(*printer, screenDpi);
  PrintJobSettings settings;
  settings.ditherOption = options_.printDither;
  const int dither = PrintDitherMethod(settings.ditherOption, metrics.bitsPerPixel,
                                       probe.GrayscaleToMonochrome(), first->bpp);
  PrintLayoutDialog layout(owner_, *first.get(), metrics, LayoutFromOptions(options_), dither);
  if (!runLayoutDialog(layout)) return false;
  StoreLayout(layout.layout(), options_);
  settings.layout = layout.layout();

  auto* run = new PrintRun(owner_, std::move(printer), std::move(source), std::move(items),
                           settings, screenDpi);
  run->finished = [this](const PrintJob& job) {
    if (jobFinished) jobFinished(job);
    if (!job.Report().empty())
      ShowMessage(ThePort(), job.Report(), "Print", MessageButtons::Ok, MessageIcon::Warning);
  };
  if (!run->Start()) {
    ShowMessage(ThePort(), "The printer cannot be opened", "Cannot print", MessageButtons::Ok,
                MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace glanc
