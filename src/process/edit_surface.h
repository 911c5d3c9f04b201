// What edit mode needs of the picture view and its window: the current picture, the
// selection, the refreshes after a change, edit mode itself, the status line, the dialogs'
// owner and the system clipboard. The operation runner, the transforms, undo and redo and
// the clipboard commands all work through this interface only; the GUI implements it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// A packed device-independent bitmap as the clipboard carries it.
using DibBytes = std::vector<uint8_t>;

class EditSurface {
 public:
  virtual ~EditSurface() = default;
  // The holder of the view's current picture (edit operations change it in place); null
  // when the view has none to offer.
  virtual Image* Picture() = 0;
  // The selection's two corners in picture pixels, rows counted from the top, in any order;
  // false when there is no selection.
  virtual bool Selection(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const = 0;
  virtual bool InEditMode() const = 0;
  // The picture the view shows (its current page) in any mode, left as it is; null when no
  // picture is ready.
  virtual const Image* ShownPicture() const = 0;
  // The picture changed in place: lay the page out again keeping the scroll position where
  // it can.
  virtual void PictureChanged() = 0;
  // Enters edit mode (select mode, one page); clears the undo history as that always does.
  virtual void EnterEditMode() = 0;
  // A pasted picture became the current one: it came from no file, the selection goes, the
  // zoom is 100 % and the page is laid out with the scroll position reset.
  virtual void PictureReplaced() = 0;
  // The status line: "Working.." while an operation runs; "" puts the usual text back.
  virtual void Status(std::string_view text) = 0;
  // The window that owns the operation dialogs (a QWidget*, opaque to the core).
  virtual void* DialogOwner() = 0;
  // The clipboard: read gives the packed bitmap it holds (false with the reason: "Cannot
  // open clipboard" or "Cannot get clipboard data"); write offers one (false with "Unable to
  // set clipboard data!").
  virtual bool ReadClipboard(DibBytes* dib, std::string* why) = 0;
  virtual bool WriteClipboard(const uint8_t* dib, size_t size, std::string* why) = 0;
};

}  // namespace glanc
