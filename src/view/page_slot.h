// One page of the picture view: the decoded picture it shows and the size it is drawn at.
// The page loader decodes into its own slots and hands each finished picture over whole;
// the picture itself is shared, not copied, so a page the loader keeps for reuse and the
// page on screen hold the same block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/owned_image.h"
#include "image/plugins/glanc_plugin.h"
#include "process/resampler.h"

namespace glanc {

struct PictureEntry;

constexpr int kPageSlots = 5;  // up to four pages and one spare
constexpr int kMaxPages = 4;

// What one load produced: the picture (or an error page in its place) and what the file
// said about itself. Never changed once handed over.
struct LoadedPicture {
  OwnedImage image;
  int32_t fileWidth = 0;  // as the file stores them, for the list entry
  int32_t fileHeight = 0;
  int32_t fileBpp = 0;
  int32_t placeholder = 0;  // 1 for an error page: drawn at its own size, never zoomed
  // 1 for a quick, smaller picture shown until the full one is decoded (a reduced decode,
  // the early passes of an interlaced file): it stands for a picture of fileWidth x
  // fileHeight and is laid out and zoomed as that one will be.
  int32_t preview = 0;
  std::string title;  // of an error page
  std::string message;
  std::string damage;  // why part of the picture is missing (its file was cut short, ...)
};

using SharedPicture = std::shared_ptr<const LoadedPicture>;

// The width and height of the error page.
constexpr int32_t kErrorPageWidth = 300;
constexpr int32_t kErrorPageHeight = 150;

enum class ErrorIcon : int32_t { kError = 0, kInformation = 1 };

// Draws an error page of kErrorPageWidth x kErrorPageHeight into image (24 bits): white
// with a black frame, the icon at the top left, the title centred 30 pixels from the top
// and the message word-wrapped and centred from 60 pixels. The window layer puts in one
// that draws text; the plain one draws the frame alone. May run on the loader thread.
using ErrorPagePainter = int (*)(Image* image, const std::string& title, const std::string& message,
                                 ErrorIcon icon);
void SetErrorPagePainter(ErrorPagePainter painter);

// An error page as a loaded picture.
SharedPicture MakeErrorPage(const std::string& title, const std::string& message, ErrorIcon icon);

// A page of the view.
struct PageSlot {
  const PictureEntry* entry = nullptr;  // the list entry shown; null = empty
  int32_t listIndex = -1;
  int32_t displayWidth = 0;  // screen pixels after zoom and fit
  int32_t displayHeight = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t placeholder = 0;
  int32_t ready = 0;
  // Tables for this display size; null when it equals the image size or they could not be
  // built (the page is then drawn by the plain stretch).
  std::unique_ptr<ZoomTables> zoomTables;
  int32_t tablesKernel = -1;  // the kernel the tables were built with
  SharedPicture picture;

  const Image* image() const { return picture ? picture->image.get() : nullptr; }
  bool preview() const { return picture && picture->preview; }
};

// Empties a page and frees what it holds alone.
void ClearPage(PageSlot& page);

}  // namespace glanc
