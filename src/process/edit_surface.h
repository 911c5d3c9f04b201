// What edit mode needs of the picture view, filled once by the view when it is built: the
// current picture, the selection, the refreshes after a change, edit mode itself and the
// system clipboard. The operation runner, the transforms, undo and redo and the clipboard
// commands all work through this record only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// A packed device-independent bitmap as the clipboard carries it.
using DibBytes = std::vector<uint8_t>;

struct EditSurface {
  // The holder of the view's current picture (edit operations change it in place); null
  // when the view has none to offer.
  std::function<Image*()> picture;
  // The selection's two corners in picture pixels, rows counted from the top, in any order;
  // false when there is no selection.
  std::function<bool(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2)> selection;
  std::function<bool()> inEditMode;
  // The picture changed in place: lay the page out again keeping the scroll position where
  // it can.
  std::function<void()> pictureChanged;
  // Enters edit mode (select mode, one page); clears the undo history as that always does.
  std::function<void()> enterEditMode;
  // A pasted picture became the current one: it came from no file, the selection goes, the
  // zoom is 100 % and the page is laid out with the scroll position reset.
  std::function<void()> pictureReplaced;
  // The status line: "Working.." while an operation runs; "" puts the usual text back.
  std::function<void(std::string_view text)> status;
  // The window that owns the operation dialogs (a QWidget*, opaque to the core).
  std::function<void*()> dialogOwner;
  // The clipboard: read gives the packed bitmap it holds (false with the reason: "Cannot
  // open clipboard" or "Cannot get clipboard data"); write offers one (false with "Unable to
  // set clipboard data!").
  std::function<bool(DibBytes* dib, std::string* why)> readClipboard;
  std::function<bool(const uint8_t* dib, size_t size, std::string* why)> writeClipboard;
};

// The one surface, filled by the picture view.
EditSurface& TheEditSurface();

}  // namespace glanc
