/*
 * Passes each request of the editing code on to the picture view's ViewCore, to the view's window
 * or to the clipboard functions. The object holds just a reference to the view, so the view must
 * outlive it, and the picture and selection are looked up anew on every call.
 */
#include "view/gui/picture_edit_surface.h"

#include "process/gui/qt_clipboard.h"
#include "view/gui/picture_view.h"
#include "view/view_geometry.h"

namespace glanc {

Image* PictureEditSurface::Picture() {
  return view_.core().EditablePicture();
}

// Without a selection the four outputs stay untouched, so a caller may read them after true alone.
bool PictureEditSurface::Selection(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const {
  Corners c;
  if (!SelectionInImage(view_.core().state(), &c)) return false;
  *x1 = c.x1;
  *y1 = c.y1;
  *x2 = c.x2;
  *y2 = c.y2;
  return true;
}

bool PictureEditSurface::InEditMode() const {
  return view_.InEditMode();
}

const Image* PictureEditSurface::ShownPicture() const {
  return view_.core().ShownPicture();
}

void PictureEditSurface::PictureChanged() {
  view_.core().PictureEdited();
}

void PictureEditSurface::EnterEditMode() {
  view_.core().EnterEditMode();
}

void PictureEditSurface::PictureReplaced() {
  view_.core().PictureReplaced();
}

void PictureEditSurface::Status(std::string_view text) {
  view_.core().SetInfoText(text);
}

void* PictureEditSurface::DialogOwner() {
  return view_.window();
}

bool PictureEditSurface::ReadClipboard(DibBytes* dib, std::string* why) {
  return ReadClipboardDib(dib, why);
}

bool PictureEditSurface::WriteClipboard(const uint8_t* dib, size_t size, std::string* why) {
  return WriteClipboardDib(dib, size, why);
}

}  // namespace glanc
