#include "view/page_slot.h"

#include <atomic>
#include <cstring>

#include "image/image.h"

namespace glanc {
namespace {

// White with a one-pixel black frame; no text without a painter that has fonts.
int PlainErrorPage(Image* image, const std::string&, const std::string&, ErrorIcon) {
  if (!CreateImage(image, kErrorPageWidth, kErrorPageHeight, 24)) return 0;
  for (int32_t y = 0; y < kErrorPageHeight; y++) {
    uint8_t* row = RowAt(image, y);
    std::memset(row, 255, size_t(kErrorPageWidth) * 3);
    if (y == 0 || y == kErrorPageHeight - 1) {
      std::memset(row, 0, size_t(kErrorPageWidth) * 3);
    } else {
      std::memset(row, 0, 3);
      std::memset(row + (kErrorPageWidth - 1) * 3, 0, 3);
    }
  }
  return 1;
}

std::atomic<ErrorPagePainter> g_painter{PlainErrorPage};

}  // namespace

void SetErrorPagePainter(ErrorPagePainter painter) {
  g_painter.store(painter ? painter : PlainErrorPage);
}

SharedPicture MakeErrorPage(const std::string& title, const std::string& message, ErrorIcon icon) {
  auto page = std::make_shared<LoadedPicture>();
  page->placeholder = 1;
  page->title = title;
  page->message = message;
  // A page that cannot even be drawn stays without pixels and is drawn black.
  if (!g_painter.load()(page->image.get(), title, message, icon)) page->image.Reset();
  return page;
}

void ClearPage(PageSlot& page) {
  page = PageSlot{};
}

}  // namespace glanc
